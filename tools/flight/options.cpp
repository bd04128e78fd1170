#include "options.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "HostWorld.h"

namespace flight {

namespace {

bool Number(const std::string &s, double &d) {
    if (s.empty()) return false;
    errno = 0;
    char *end = nullptr;
    d = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size() && errno != ERANGE && std::isfinite(d);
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
    char buf[240];
    if (!(frame <= kMaxSimTime)) {
        std::snprintf(buf, sizeof buf,
                      "a frame of --dt %g s at --time-accel %g lasts %g s, more than %g s (about 317 years)",
                      opt.dt, opt.timeAccel, frame, kMaxSimTime);
    } else if (opt.until > kMaxSimTime) {
        std::snprintf(buf, sizeof buf, "--until %g s is later than %g s (about 317 years)", opt.until,
                      kMaxSimTime);
    } else if (!(opt.until / frame <= kMaxFrames)) {
        std::snprintf(
            buf, sizeof buf,
            "reaching --until %g s in frames of %g s takes %.3g frames, more than %.0f; raise --dt or "
            "--time-accel, or lower --until",
            opt.until, frame, opt.until / frame, kMaxFrames);
    } else {
        return true;
    }
    error = buf;
    return false;
}

// The switch a flag option turns on; null for any other name.
bool *Flag(const std::string &name, Options &opt) {
    if (name == "-h" || name == "--help") return &opt.help;
    if (name == "--sound") return &opt.sound;
    if (name == "--graphics-client") return &opt.graphicsClient;
    return nullptr;
}

// The field an option of a text value sets; null for any other name.
std::string *TextOption(const std::string &name, Options &opt) {
    if (name == "--root") return &opt.root;
    if (name == "--focus") return &opt.focus;
    if (name == "--dump") return &opt.dump;
    if (name == "--save") return &opt.save;
    if (name == "--record") return &opt.record;
    return nullptr;
}

bool TakesValue(const std::string &name, Options &opt) {
    static const char *const kNames[] = {"--dt", "--until", "--time-accel", "--key", "--type"};
    return TextOption(name, opt) || std::find(std::begin(kNames), std::end(kNames), name) != std::end(kNames);
}

// A number option's value: finite, above 0 where `positive`, else at least 0.
bool NumberOption(const std::string &name, const std::string &value, bool positive, double &out,
                  std::string &error) {
    double d = 0;
    if (Number(value, d) && (positive ? d > 0 : d >= 0)) {
        out = d;
        return true;
    }
    error = "option " + name + ": malformed number \"" + value + "\"";
    return false;
}

// Script entries stay in time order, entries of one time in the order given.
template <typename Entry>
bool Earlier(const Entry &a, const Entry &b) {
    return a.time < b.time;
}

// The value of an option that takes one, checked; a script entry goes in at its time.
bool SetOption(const std::string &name, const std::string &value, Options &opt, std::string &error) {
    if (name == "--dt") return NumberOption(name, value, true, opt.dt, error);
    if (name == "--until") return NumberOption(name, value, false, opt.until, error);
    if (name == "--time-accel") return NumberOption(name, value, true, opt.timeAccel, error);
    if (name == "--key") {
        KeyEntry k{};
        if (!TimedEntry(value, k.time, k.name) ||
            !vhost::HostWorld::ParseKey(k.name, k.key, k.shift, k.ctrl)) {
            error = "malformed --key entry \"" + value + "\" (expected T:KEY, e.g. 10:V or 5:Shift+E)";
            return false;
        }
        opt.keys.insert(std::upper_bound(opt.keys.begin(), opt.keys.end(), k, Earlier<KeyEntry>), k);
        return true;
    }
    if (name == "--type") {
        TypeEntry t{};
        if (!TimedEntry(value, t.time, t.text)) {
            error = "malformed --type entry \"" + value + "\" (expected T:TEXT)";
            return false;
        }
        opt.types.insert(std::upper_bound(opt.types.begin(), opt.types.end(), t, Earlier<TypeEntry>), t);
        return true;
    }
    if (std::string *text = TextOption(name, opt)) {
        *text = value;
        return true;
    }
    error = "unknown option " + name;
    return false;
}

}  // namespace

const char *Usage() {
    return "usage: flight [options] SCENARIO\n"
           "  --root DIR           host root (Modules/, Config/, Meshes/, Scenarios/); default: the build's\n"
           "  --dt S               frame length in seconds (default 0.1)\n"
           "  --until T            run until simulation time T seconds (default 600)\n"
           "  --key T:KEY          deliver KEY at time T (KEY like V, Shift+E, Ctrl+P, SUBTRACT)\n"
           "  --type T:TEXT        answer the open input box with TEXT at time T\n"
           "  --focus NAME         give the focus to vessel NAME after loading\n"
           "  --sound              the sound plug-in is loaded\n"
           "  --graphics-client    a graphics client is loaded\n"
           "  --time-accel F       time acceleration (a frame advances dt * F)\n"
           "  --dump FILE          write the world state as JSON at the end\n"
           "  --save FILE          save the scenario at the end\n"
           "  --record FILE        write a CSV time series of the focus vessel\n"
           "SCENARIO is a file from the current directory, else a name or path under the host root\n"
           "(bare names in Scenarios/); \".scn\" may be left out. A run takes at most 1e8 frames, and\n"
           "neither T nor a frame (dt * F) may exceed 1e10 s.\n";
}

bool ParseOptions(int argc, char **argv, Options &opt, std::string &error) {
    // Every option may be given again; the last value holds. Arguments are read in order and the first
    // bad one is the one reported.
    std::vector<std::string> scenarios;
    bool optionsEnd = false;  // after "--" every argument is a scenario
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (optionsEnd || arg.size() < 2 || arg[0] != '-') {
            scenarios.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnd = true;
            continue;
        }
        // "--name VALUE" or "--name=VALUE".
        const size_t eq = arg.find('=');
        const std::string name = arg.substr(0, eq);
        if (bool *flag = Flag(name, opt)) {
            if (eq != std::string::npos) {
                error = "option " + name + " takes no value";
                return false;
            }
            *flag = true;
            continue;
        }
        if (!TakesValue(name, opt)) {
            error = "unknown option " + name;
            return false;
        }
        // The value is the next argument unless that is an option itself ("--dump --until 0").
        std::string value;
        if (eq != std::string::npos) {
            value = arg.substr(eq + 1);
        } else if (i + 1 < argc && std::string(argv[i + 1]).rfind("--", 0) != 0) {
            value = argv[++i];
        } else {
            error = "option " + name + " needs a value";
            return false;
        }
        if (!SetOption(name, value, opt, error)) return false;
    }
    if (scenarios.size() > 1) {
        error = "more than one scenario given (" + scenarios[0] + ", " + scenarios[1] + ")";
        return false;
    }
    if (!scenarios.empty()) opt.scenario = scenarios[0];
    if (!opt.help && !RunBounded(opt, error)) return false;
    return true;
}

}  // namespace flight
