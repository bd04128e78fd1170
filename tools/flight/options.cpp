#include "options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "HostKeys.h"
#include "HostWorld.h"

namespace flight {

namespace {

// A number as people write one: decimal digits with an optional sign, point and exponent. strtod alone
// also takes hexadecimal ("0x10" would be 16), "inf", "nan" and leading blanks.
bool Decimal(const std::string &s) {
    size_t i = 0;
    auto digits = [&] {
        const size_t from = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
        return i - from;
    };
    auto sign = [&] {
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    };
    sign();
    size_t mantissa = digits();
    if (i < s.size() && s[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        sign();
        if (digits() == 0) return false;
    }
    return i == s.size();
}

// A decimal number that a double holds (1e999 does not).
bool Number(const std::string &s, double &d) {
    if (!Decimal(s)) return false;
    d = std::strtod(s.c_str(), nullptr);
    return std::isfinite(d);
}

// "T:REST" with T a time of at least 0.
bool TimedEntry(const std::string &s, double &t, std::string &rest) {
    size_t colon = s.find(':');
    if (colon == std::string::npos || !Number(s.substr(0, colon), t) || t < 0) return false;
    rest = s.substr(colon + 1);
    return true;
}

// The run's frame (dt times the time acceleration), its end and its frame count within the bounds.
bool RunBounded(const Options &opt, std::string &error) {
    const double frame = opt.dt * opt.timeAccel;
    const std::string limit = NumberText(kMaxSimTime) + " s (about 317 years)";
    if (!(frame <= kMaxSimTime)) {
        error = "a frame of --dt " + NumberText(opt.dt) + " s at --time-accel " + NumberText(opt.timeAccel) +
                " lasts " + NumberText(frame) + " s, more than " + limit;
    } else if (opt.until > kMaxSimTime) {
        error = "--until " + NumberText(opt.until) + " s is later than " + limit;
    } else if (!(opt.until / frame <= kMaxFrames)) {
        char frames[80];
        std::snprintf(frames, sizeof frames, " takes %.3g frames, more than %.0f", opt.until / frame,
                      kMaxFrames);
        error = "reaching --until " + NumberText(opt.until) + " s in frames of " + NumberText(frame) + " s" +
                frames + "; raise --dt or --time-accel, or lower --until";
    } else {
        return true;
    }
    return false;
}

// A key or an answer timed after the end of the run would never be delivered: the latest is checked
// (entries are in time order).
bool ScriptWithinRun(const Options &opt, std::string &error) {
    if (opt.script.empty() || opt.script.back().time <= opt.until) return true;
    error = opt.script.back().Given() + " is timed after the end of the run (--until " +
            NumberText(opt.until) + " s)";
    return false;
}

// Script entries stay in time order, entries of one time in the order given.
void Insert(std::vector<ScriptEntry> &entries, const ScriptEntry &e) {
    entries.insert(
        std::upper_bound(entries.begin(), entries.end(), e,
                         [](const ScriptEntry &a, const ScriptEntry &b) { return a.time < b.time; }),
        e);
}

// A number option: its value is checked as it is read, so that the first bad argument is the one
// reported. `positive`: above 0, else at least 0.
void AddNumber(CLI::App &app, const char *name, double &out, bool positive, const char *allowed) {
    app.add_option_function<std::string>(
           name,
           [&out, name, positive, allowed](const std::string &v) {
               double d = 0;
               if (!Number(v, d))
                   throw CLI::ValidationError(std::string("option ") + name + ": malformed number \"" + v +
                                              "\"");
               if (positive ? !(d > 0) : !(d >= 0))
                   throw CLI::ValidationError(std::string("option ") + name + ": " + v +
                                              " is out of range (allowed: " + allowed + ")");
               out = d;
           })
        ->trigger_on_parse();
}

// The arguments as CLI11 (2.1, as Debian ships it) is to read them. It reads three forms otherwise than
// this command line always has: it takes the argument after an option as its value even when that is
// an option itself ("--dump --until 0"), it reads "--until=" as "--until" with the value still to come,
// and it takes "--sound=true" for "--sound". An option whose value is missing ends the arguments it is
// given (CLI11 then reports the value missing, after anything wrong before it); so does a flag given a
// value, the fault being named in `fault`; an empty value given with "=" is passed on its own.
std::vector<std::string> ArgumentsFor(const CLI::App &app, int argc, char **argv, std::string &fault) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--") {
            args.insert(args.end(), argv + i, argv + argc);
            break;
        }
        args.push_back(arg);
        if (arg.size() < 2 || arg[0] != '-') continue;
        const size_t eq = arg.find('=');
        const std::string name = arg.substr(0, eq);
        const CLI::Option *option = app.get_option_no_throw(name);
        if (option == nullptr) continue;              // an unknown option: CLI11 keeps it for the report
        if (option->get_items_expected_max() == 0) {  // a flag
            if (eq == std::string::npos) continue;
            args.pop_back();
            fault = "option " + name + " takes no value";
            break;
        }
        if (eq == std::string::npos) {
            // The value is the next argument unless that is an option itself.
            if (i + 1 < argc && std::string(argv[i + 1]).rfind("--", 0) != 0) {
                args.push_back(argv[++i]);
                continue;
            }
            break;
        }
        if (eq + 1 == arg.size()) {
            args.back() = name;
            args.emplace_back();
        }
    }
    return args;
}

// The first option CLI11 did not know, if any. It keeps the "--" that ends the options among them.
bool UnknownOption(const CLI::App &app, std::string &error) {
    for (const std::string &arg : app.remaining()) {
        if (arg == "--") continue;
        error = "unknown option " + arg.substr(0, arg.find('='));
        return true;
    }
    return false;
}

}  // namespace

std::string NumberText(double d) { return vhost::ShortestNumberText(d, 6); }

std::string ScriptEntry::Time() const { return NumberText(time); }

std::string Usage() {
    std::string text =
        "usage: flight [options] [SCENARIO]\n"
        "  --root DIR           host root (Modules/, Config/, Meshes/, Scenarios/); default: the build's\n"
        "  --dt S               frame length in seconds (default 0.1)\n"
        "  --until T            run until simulation time T seconds (default 600); the last frame\n"
        "                       is cut short where T is no whole number of frames\n"
        "  --key T:KEY          deliver KEY at time T (KEY like V, Shift+E, Ctrl+P, SUBTRACT)\n"
        "  --type T:TEXT        answer the open input box with TEXT at time T\n"
        "  --focus NAME         give the focus to vessel NAME after loading\n"
        "  --sound              the sound plug-in is loaded\n"
        "  --graphics-client    a graphics client is loaded\n"
        "  --time-accel F       time acceleration (a frame advances dt * F)\n"
        "  --dump FILE          write the world state as JSON at the end\n"
        "  --save FILE          save the scenario at the end\n"
        "  --record FILE        write a CSV time series of the focus vessel\n"
        "SCENARIO is a file from the current directory, else a name under the host root's Scenarios/,\n"
        "folders and all (Reference/vireo4_two), else a path under the host root; \".scn\" may be left\n"
        "out; without one, Default. A run takes at most 1e8 frames, and neither T nor a frame (dt * F)\n"
        "may exceed 1e10 s.\n"
        "Keys and answers are delivered each at its own time (a frame ends there), those of one time\n"
        "in the order given. An answer that finds no open box stops the run; a box refused, replaced\n"
        "before an answer was accepted, or left open at the end is an error. Outputs are not empty and\n"
        "name no file twice; a run that fails writes no --dump and no --save. Ctrl-C (SIGINT) or SIGTERM\n"
        "ends the frame in progress and the run as a failed one (exit 130 or 143).\n"
        "KEY names, in any case, after an optional Shift+ and/or Ctrl+ (there is no Alt):\n ";
    size_t column = 1;
    for (const vhost::KeyName &k : vhost::KeyNames()) {
        const std::string name = std::string(" ") + k.name;
        if (column + name.size() > 100) {
            text += "\n ";
            column = 1;
        }
        text += name;
        column += name.size();
    }
    return text + "\n";
}

bool ParseOptions(int argc, char **argv, Options &opt, std::string &error) {
    CLI::App app{"flight"};
    app.set_help_flag();
    app.allow_extras();
    app.add_flag("-h,--help", opt.help);
    app.add_flag("--sound", opt.sound);
    app.add_flag("--graphics-client", opt.graphicsClient);
    // Every option may be given again; the last value holds. An empty one would read as not given.
    const std::pair<const char *, std::string *> texts[] = {{"--root", &opt.root},
                                                            {"--focus", &opt.focus},
                                                            {"--dump", &opt.dump},
                                                            {"--save", &opt.save},
                                                            {"--record", &opt.record}};
    for (const auto &[name, field] : texts)
        app.add_option(name, *field)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    AddNumber(app, "--dt", opt.dt, true, "more than 0 s");
    AddNumber(app, "--until", opt.until, false, "0 to 1e+10 s");
    AddNumber(app, "--time-accel", opt.timeAccel, true, "more than 0");
    app.add_option_function<std::string>(
           "--key",
           [&opt](const std::string &v) {
               ScriptEntry k{};
               k.isKey = true;
               if (!TimedEntry(v, k.time, k.text))
                   throw CLI::ValidationError("malformed --key entry \"" + v +
                                              "\" (expected T:KEY, e.g. 10:V or 5:Shift+E)");
               std::string why;
               if (!vhost::ReadKeyName(k.text, k.key, k.shift, k.ctrl, why))
                   throw CLI::ValidationError("--key " + v + ": " + why);
               Insert(opt.script, k);
           })
        ->trigger_on_parse();
    app.add_option_function<std::string>(
           "--type",
           [&opt](const std::string &v) {
               ScriptEntry t{};
               if (!TimedEntry(v, t.time, t.text))
                   throw CLI::ValidationError("malformed --type entry \"" + v + "\" (expected T:TEXT)");
               Insert(opt.script, t);
           })
        ->trigger_on_parse();
    std::vector<std::string> scenarios;
    app.add_option("scenario", scenarios);

    std::string fault;
    std::vector<std::string> args = ArgumentsFor(app, argc, argv, fault);
    std::reverse(args.begin(), args.end());  // CLI11 takes them from the back
    try {
        app.parse(args);
    } catch (const CLI::ArgumentMismatch &e) {
        // "--dt: 1 required TEXT missing"
        const std::string what = e.what();
        if (!UnknownOption(app, error)) error = "option " + what.substr(0, what.find(':')) + " needs a value";
        return false;
    } catch (const CLI::ParseError &e) {
        if (!UnknownOption(app, error)) error = e.what();
        return false;
    }
    if (UnknownOption(app, error)) return false;
    if (!fault.empty()) {
        error = fault;
        return false;
    }
    for (const auto &[name, field] : texts) {
        if (app.count(name) > 0 && field->empty()) {
            error = std::string("option ") + name + " needs a value (it is empty)";
            return false;
        }
    }
    if (scenarios.size() > 1) {
        error = "more than one scenario given (" + scenarios[0] + ", " + scenarios[1] + ")";
        return false;
    }
    if (!scenarios.empty()) opt.scenario = scenarios[0];
    if (opt.help) return true;
    return RunBounded(opt, error) && ScriptWithinRun(opt, error);
}

}  // namespace flight
