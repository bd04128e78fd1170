// The reference body's gravity field: a point mass at its centre.
#pragma once

#include <cmath>

#include "Orbitersdk.h"

namespace vhost {

// Acceleration, m/s^2, at relPos (m, from the body's centre, global axes) of a body of gravitational
// parameter mu (m^3/s^2). Zero at the centre itself rather than infinite. Inline: the integrator
// evaluates it four times a step.
inline VECTOR3 GravityAcceleration(const VECTOR3 &relPos, double mu) {
    double r2 = dotp(relPos, relPos);
    // Worked out in any case and dropped at the centre: a choice between two values needs no jump.
    const VECTOR3 g = relPos * (-mu / (r2 * std::sqrt(r2)));
    return r2 == 0.0 ? _V(0, 0, 0) : g;
}

}  // namespace vhost
