// The reference body's gravity field: a point mass at its centre.
#pragma once

#include "Orbitersdk.h"

namespace vhost {

// Acceleration, m/s^2, at relPos (m, from the body's centre, global axes) of a body of gravitational
// parameter mu (m^3/s^2). Zero at the centre itself rather than infinite.
VECTOR3 GravityAcceleration(const VECTOR3 &relPos, double mu);

}  // namespace vhost
