// Shared by the host's tests: a world on the build's host root and readers of its event log.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "HostWorld.h"

namespace vhost_test {

// A world on the build's host root, or on the root given.
std::unique_ptr<vhost::HostWorld> MakeWorld(bool sound = false, bool graphicsClient = false,
                                            const std::string &root = "");

// Texts of the log lines the test module wrote ("HostTest <vessel>: <callback>"), in order.
std::vector<std::string> Trace(const vhost::HostWorld &w);
// Events of one kind, in order.
std::vector<vhost::Event> EventsOf(const vhost::HostWorld &w, const std::string &kind);

// A scenario file in this test process's own temporary folder (removed when the process exits).
std::string TempPath(const std::string &name);
// Writes a scenario file at TempPath(name) and gives its path.
std::string WriteScenario(const std::string &name, const std::string &text);
std::string ReadFile(const std::string &path);

// A free-flight status record at a position (m) and velocity (m/s) relative to the body.
VESSELSTATUS FreeStatus(const VECTOR3 &rpos, const VECTOR3 &rvel);
VESSELSTATUS LandedStatus(double lng, double lat, double heading);

struct OrbitState {
    VECTOR3 pos, vel;  // global frame (left-handed, pole +y), m and m/s
};
// State on a Kepler orbit of the reference body: periapsis radius rp (m), eccentricity e, inclination,
// longitude of the ascending node, argument of periapsis and true anomaly (rad).
OrbitState StateOnOrbit(double rp, double e, double inc, double lan, double argPeri, double trueAnomaly);

}  // namespace vhost_test
