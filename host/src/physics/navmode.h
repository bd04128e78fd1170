// Navigation mode 1 (kill rotation): the host drives the vessel's rotational thruster groups.
#pragma once

#include "Orbitersdk.h"

namespace vhost {

struct Vessel;

// Sets the levels of the six rotational groups (types 3 to 8) against the vessel's angular velocity so
// that it stops within the coming step of dt (s), as far as the groups' torque allows; once every rate
// is below kKillRotRate the groups go to level 0 and the mode switches itself off. Ambient pressure
// (Pa) sets the thrusters' strength. Without rotational groups the vessel is left alone.
void KillRotation(Vessel &v, double pressure, double dt);

constexpr double kKillRotRate = 1e-4;  // rad/s, a rate counted as stopped

}  // namespace vhost
