#include "options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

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
    CLI::App app{"flight"};
    app.set_help_flag();
    app.allow_extras();
    app.add_flag("-h,--help", opt.help);
    // Every option may be given again; the last value holds. Values are checked where they stand, so
    // the first bad one is the one reported.
    auto text = [&](const char *name, std::string &out) {
        app.add_option(name, out)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    };
    auto number = [&](const char *name, double &out, bool positive) {
        app.add_option_function<std::string>(
               name,
               [&out, name, positive](const std::string &v) {
                   if (!Number(v, out) || (positive ? out <= 0 : out < 0))
                       throw CLI::ValidationError(std::string("option ") + name + ": malformed number \"" +
                                                  v + "\"");
               })
            ->trigger_on_parse();
    };
    text("--root", opt.root);
    number("--dt", opt.dt, true);
    number("--until", opt.until, false);
    number("--time-accel", opt.timeAccel, true);
    app.add_option_function<std::string>(
           "--key",
           [&](const std::string &v) {
               KeyEntry k{};
               std::string name;
               if (!TimedEntry(v, k.time, name) || !vhost::HostWorld::ParseKey(name, k.key, k.shift, k.ctrl))
                   throw CLI::ValidationError("malformed --key entry \"" + v +
                                              "\" (expected T:KEY, e.g. 10:V or 5:Shift+E)");
               k.name = name;
               opt.keys.push_back(k);
           })
        ->trigger_on_parse();
    app.add_option_function<std::string>(
           "--type",
           [&](const std::string &v) {
               TypeEntry t{};
               if (!TimedEntry(v, t.time, t.text))
                   throw CLI::ValidationError("malformed --type entry \"" + v + "\" (expected T:TEXT)");
               opt.types.push_back(t);
           })
        ->trigger_on_parse();
    text("--focus", opt.focus);
    app.add_flag("--sound", opt.sound);
    app.add_flag("--graphics-client", opt.graphicsClient);
    text("--dump", opt.dump);
    text("--save", opt.save);
    text("--record", opt.record);
    std::vector<std::string> scenarios;
    app.add_option("scenario", scenarios);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ArgumentMismatch &e) {
        // "--dt: 1 required TEXT missing"
        const std::string what = e.what();
        error = "option " + what.substr(0, what.find(':')) + " needs a value";
        return false;
    } catch (const CLI::ParseError &e) {
        error = e.what();
        return false;
    }
    for (const std::string &a : app.remaining()) {
        error = "unknown option " + a;
        return false;
    }
    if (scenarios.size() > 1) {
        error = "more than one scenario given (" + scenarios[0] + ", " + scenarios[1] + ")";
        return false;
    }
    if (!scenarios.empty()) opt.scenario = scenarios[0];
    if (!opt.help && !RunBounded(opt, error)) return false;
    std::stable_sort(opt.keys.begin(), opt.keys.end(),
                     [](const KeyEntry &x, const KeyEntry &y) { return x.time < y.time; });
    std::stable_sort(opt.types.begin(), opt.types.end(),
                     [](const TypeEntry &x, const TypeEntry &y) { return x.time < y.time; });
    return true;
}

}  // namespace flight
