/*
 * Builds host worlds for tests, reads their event log, keeps scenario files in the process's
 * temporary folder, and makes vessel status records and Kepler orbit states. Trace and EventsOf
 * each scan the world's events once and keep their order. StateOnOrbit turns orbital elements into
 * position and velocity vectors.
 */
#include "host_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "temp_dir.h"

namespace vhost_test {

std::unique_ptr<vhost::HostWorld> MakeWorld(bool sound, bool graphicsClient, const std::string &root) {
    vhost::HostSettings s;
    // An empty root selects the build-time VIREO_HOST_ROOT, so the default argument always gives
    // the build's host root.
    s.root = root.empty() ? VIREO_HOST_ROOT : root;
    s.sound = sound;
    s.graphicsClient = graphicsClient;
    return std::make_unique<vhost::HostWorld>(s);
}

std::vector<std::string> Trace(const vhost::HostWorld &w) {
    std::vector<std::string> out;
    for (const vhost::Event &e : w.Events())
        if (e.kind == "log" && e.text.rfind("HostTest ", 0) == 0) out.push_back(e.text.substr(9));
    return out;
}

std::vector<vhost::Event> EventsOf(const vhost::HostWorld &w, const std::string &kind) {
    std::vector<vhost::Event> out;
    for (const vhost::Event &e : w.Events())
        if (e.kind == kind) out.push_back(e);
    return out;
}

std::string TempPath(const std::string &name) { return vtest::ProcessTempDir().File(name + ".scn"); }

std::string WriteScenario(const std::string &name, const std::string &text) {
    return vtest::ProcessTempDir().Write(name + ".scn", text);
}

// A missing or unreadable file gives an empty string rather than an error.
std::string ReadFile(const std::string &path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

VESSELSTATUS FreeStatus(const VECTOR3 &rpos, const VECTOR3 &rvel) {
    VESSELSTATUS s{};
    s.rpos = rpos;
    s.rvel = rvel;
    // Status 0 marks free flight; LandedStatus uses 1 and puts longitude, latitude and heading in
    // vdata[0] instead of rpos and rvel.
    s.status = 0;
    s.fuel = 1.0;
    return s;
}

VESSELSTATUS LandedStatus(double lng, double lat, double heading) {
    VESSELSTATUS s{};
    s.status = 1;
    s.vdata[0] = _V(lng, lat, heading);
    s.fuel = 1.0;
    return s;
}

OrbitState StateOnOrbit(double rp, double e, double inc, double lan, double argPeri, double trueAnomaly) {
    // Built in the right-handed frame with the pole along +z and then handed over with y and z
    // swapped, the way the host's frame relates to it.
    const double mu = 398600439968871.2;  // m^3/s^2
    // For example, rp = 6.7e6 m with e = 0 gives r = 6.7e6 m at any anomaly, vr = 0 and vt =
    // sqrt(mu/p) ≈ 7713 m/s.
    double p = rp * (1.0 + e);
    double r = p / (1.0 + e * std::cos(trueAnomaly));
    double vr = std::sqrt(mu / p) * e * std::sin(trueAnomaly);
    double vt = std::sqrt(mu / p) * (1.0 + e * std::cos(trueAnomaly));
    double u = argPeri + trueAnomaly;
    // In-plane unit vectors along the position and the direction of motion.
    VECTOR3 er = _V(std::cos(lan) * std::cos(u) - std::sin(lan) * std::sin(u) * std::cos(inc),
                    std::sin(lan) * std::cos(u) + std::cos(lan) * std::sin(u) * std::cos(inc),
                    std::sin(u) * std::sin(inc));
    VECTOR3 et = _V(-std::cos(lan) * std::sin(u) - std::sin(lan) * std::cos(u) * std::cos(inc),
                    -std::sin(lan) * std::sin(u) + std::cos(lan) * std::cos(u) * std::cos(inc),
                    std::cos(u) * std::sin(inc));
    VECTOR3 pos = er * r;
    VECTOR3 vel = er * vr + et * vt;
    return {_V(pos.x, pos.z, pos.y), _V(vel.x, vel.z, vel.y)};
}

}  // namespace vhost_test
