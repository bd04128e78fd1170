// What the whole-flight tests share: a host root of their own, the launch scenario, the twelve builds
// and the orbit of a state vector.
#pragma once

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "HostWorld.h"
#include "temp_dir.h"

namespace e2e {

constexpr double kR = 6371010.0;           // m
constexpr double kMu = 398600439968871.2;  // m^3/s^2
constexpr double kDeg = 57.29577951308232;

// A host root of its own over the build's modules, classes and meshes (hard links: the host refuses
// links that lead out of its root): the sound log and the scenario stay out of the build's root.
class FlightRoot {
public:
    FlightRoot() {
        for (const char *dir : {"Modules", "Meshes", "Config"})
            vtest::LinkTree(std::string(VIREO_HOST_ROOT) + "/" + dir, root_.File(dir));
        std::filesystem::create_directories(root_.File("Scenarios"));
    }
    const std::string &Path() const { return root_.Path(); }

private:
    vtest::TempDir root_{"e2e_root"};
};

// The vehicle "LV" of a class on position A of the pad, launch autopilot on; extra lines after it.
inline std::string LaunchScenario(const std::string &className, const std::string &extra = "") {
    return "BEGIN_ENVIRONMENT\n  System Sol\n  Date MJD 60000.5\nEND_ENVIRONMENT\n\n"
           "BEGIN_FOCUS\n  Ship LV\nEND_FOCUS\n\nBEGIN_SHIPS\n"
           "Bastion:bastion\n  STATUS Landed Earth\n  POS -80.604 28.6083\n  HEADING 0\nEND\n"
           "LV:" +
           className +
           "\n  STATUS Orbiting Earth\n  RPOS 0 0 0\n  RVEL 0 0 0\n"
           "  ATTACHED 0:0,Bastion\n  SOST 0 1 0 0 0\n" +
           extra + "END\nEND_SHIPS\n";
}

struct Orbit {
    double periapsis, apoapsis;  // m above the reference radius
    double inclination;          // deg
};

inline Orbit OrbitOf(const VECTOR3 &r, const VECTOR3 &v) {
    const double rl = length(r), vl = length(v);
    const double a = 1 / (2 / rl - vl * vl / kMu);
    const VECTOR3 h = crossp(r, v);
    const double e = std::sqrt(std::max(0.0, 1 - dotp(h, h) / (kMu * a)));
    // The rotation axis is the global y axis.
    return {a * (1 - e) - kR, a * (1 + e) - kR, std::acos(std::fabs(h.y) / length(h)) * kDeg};
}

// The values of the vehicle's scenario line with this key ("SOST"), "" when absent.
inline std::string LineOf(const std::string &scenario, const std::string &key) {
    const size_t block = scenario.find("LV:");
    const size_t at = scenario.find("  " + key + " ", block);
    if (block == std::string::npos || at == std::string::npos) return "";
    const size_t from = at + key.size() + 3;
    return scenario.substr(from, scenario.find('\n', at) - from);
}

struct BuildCase {
    const char *module;
    int boosters;
    bool threeStage;
};

inline const BuildCase kBuildCases[] = {
    {"vireo9_s48", 9, true},  {"vireo9_s37", 9, true},   {"vireo9h_s48", 9, true}, {"vireo9h_s37", 9, true},
    {"vireo9_two", 9, false}, {"vireo9h_two", 9, false}, {"vireo4_s48", 4, true},  {"vireo4_s37", 4, true},
    {"vireo3_s37", 3, true},  {"vireo3_s48", 3, true},   {"vireo3_two", 3, false}, {"vireo4_two", 4, false},
};

}  // namespace e2e
