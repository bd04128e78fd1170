// Motion under the body's gravity alone: along a conic, exact for any length of time.
#pragma once

#include "Orbitersdk.h"

namespace vhost {

// What became of a state sent along its conic.
enum class Coast {
    kMoved,          // to the end of the time
    kThroughCentre,  // it is at the centre, or ends there
    kUnsolved,       // no finite state found: a value not finite, or the anomaly or the state out of reach
};

// Advances pos (m) and vel (m/s), relative to a point mass of gravitational parameter mu (m^3/s^2), by
// dt >= 0 (s) along their two-body path: ellipse, parabola or hyperbola alike, near-parabolic ones
// included (universal anomaly with Stumpff's functions, solved to convergence; an ellipse's whole
// revolutions are taken off first, so a frame of many revolutions costs no more and loses nothing).
// `lowest` gets the least distance (m) from the centre along the way: the periapsis where the path
// passes it within dt, else the nearer end. Anything but kMoved leaves pos and vel as they were.
Coast AdvanceOnConic(VECTOR3 &pos, VECTOR3 &vel, double mu, double dt, double &lowest);

}  // namespace vhost
