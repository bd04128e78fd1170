// Thruster performance at ambient pressure.
#pragma once

#include "Orbitersdk.h"

namespace vhost {

// Specific impulse, m/s, at ambient pressure `pressure` (Pa): falls linearly from the vacuum value
// ispVac to ispRef at pRef, never below 0. A thruster created without a reference value (ispRef 0)
// keeps its vacuum value at every pressure. Inline, as ThrusterMax: modules ask about every thruster.
inline double ThrusterIsp(double ispVac, double ispRef, double pRef, double pressure) {
    if (ispRef <= 0.0 || pRef <= 0.0) return ispVac;
    double isp = ispVac - (ispVac - ispRef) * pressure / pRef;
    return isp > 0.0 ? isp : 0.0;
}

// Thrust, N, at level 1 and ambient pressure `pressure`: the propellant flow is fixed by the vacuum
// rating (max0 / ispVac), so the thrust scales with the specific impulse.
inline double ThrusterMax(double max0, double ispVac, double ispRef, double pRef, double pressure) {
    // Without a specific impulse there is no flow to speak of: such a thruster gives no thrust.
    if (!(ispVac > 0.0)) return 0.0;
    return max0 / ispVac * ThrusterIsp(ispVac, ispRef, pRef, pressure);
}

struct Vessel;
struct Thruster;

struct ThrustLoads {
    VECTOR3 force{};   // N, vessel frame
    VECTOR3 torque{};  // N m, vessel frame
};

// Force and torque of one thruster at level 1 and ambient pressure (Pa), whatever its tank holds.
ThrustLoads FullThrust(const Thruster &t, double pressure);

// Force and torque of a vessel's thrusters at their levels and ambient pressure (Pa) over a step of
// dt (s), drawing each thruster's flow from its tank: a thruster without a tank, or with an empty one,
// gives nothing; a tank that runs dry within the step gives its thrusters' thrust for the part of the
// step it lasts, averaged over the step.
ThrustLoads BurnThrusters(Vessel &v, double pressure, double dt);

}  // namespace vhost
