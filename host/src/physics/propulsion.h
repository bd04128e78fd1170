// Thruster performance at ambient pressure.
#pragma once

#include "Orbitersdk.h"

namespace vhost {

// Specific impulse, m/s, at ambient pressure `pressure` (Pa): falls linearly from the vacuum value
// ispVac to ispRef at pRef, never below 0. A thruster created without a reference value (ispRef 0)
// keeps its vacuum value at every pressure.
OAPIFUNC double ThrusterIsp(double ispVac, double ispRef, double pRef, double pressure);

// Thrust, N, at level 1 and ambient pressure `pressure`: the propellant flow is fixed by the vacuum
// rating (max0 / ispVac), so the thrust scales with the specific impulse.
OAPIFUNC double ThrusterMax(double max0, double ispVac, double ispRef, double pRef, double pressure);

}  // namespace vhost
