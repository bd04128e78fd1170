#include "options.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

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
           "SCENARIO is a name in Scenarios/ or a path; \".scn\" may be left out.\n";
}

bool ParseOptions(int argc, char **argv, Options &opt, std::string &error) {
    bool haveScenario = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string &out) {
            if (i + 1 >= argc) {
                error = "option " + a + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        auto number = [&](double &out, bool positive) {
            std::string v;
            if (!value(v)) return false;
            if (!Number(v, out) || (positive ? out <= 0 : out < 0)) {
                error = "option " + a + ": malformed number \"" + v + "\"";
                return false;
            }
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            opt.help = true;
        } else if (a == "--root") {
            if (!value(opt.root)) return false;
        } else if (a == "--dt") {
            if (!number(opt.dt, true)) return false;
        } else if (a == "--until") {
            if (!number(opt.until, false)) return false;
        } else if (a == "--time-accel") {
            if (!number(opt.timeAccel, true)) return false;
        } else if (a == "--key") {
            if (!value(v)) return false;
            KeyEntry k{};
            std::string name;
            if (!TimedEntry(v, k.time, name) || !vhost::HostWorld::ParseKey(name, k.key, k.shift, k.ctrl)) {
                error = "malformed --key entry \"" + v + "\" (expected T:KEY, e.g. 10:V or 5:Shift+E)";
                return false;
            }
            k.name = name;
            opt.keys.push_back(k);
        } else if (a == "--type") {
            if (!value(v)) return false;
            TypeEntry t{};
            if (!TimedEntry(v, t.time, t.text)) {
                error = "malformed --type entry \"" + v + "\" (expected T:TEXT)";
                return false;
            }
            opt.types.push_back(t);
        } else if (a == "--focus") {
            if (!value(opt.focus)) return false;
        } else if (a == "--sound") {
            opt.sound = true;
        } else if (a == "--graphics-client") {
            opt.graphicsClient = true;
        } else if (a == "--dump") {
            if (!value(opt.dump)) return false;
        } else if (a == "--save") {
            if (!value(opt.save)) return false;
        } else if (a == "--record") {
            if (!value(opt.record)) return false;
        } else if (a.size() > 1 && a[0] == '-') {
            error = "unknown option " + a;
            return false;
        } else if (haveScenario) {
            error = "more than one scenario given (" + opt.scenario + ", " + a + ")";
            return false;
        } else {
            opt.scenario = a;
            haveScenario = true;
        }
    }
    std::stable_sort(opt.keys.begin(), opt.keys.end(), [](const KeyEntry &x, const KeyEntry &y) { return x.time < y.time; });
    std::stable_sort(opt.types.begin(), opt.types.end(),
                     [](const TypeEntry &x, const TypeEntry &y) { return x.time < y.time; });
    return true;
}

}  // namespace flight
