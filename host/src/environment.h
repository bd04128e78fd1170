// What a vessel's surroundings are at its present state: altitude and the air around it. Used by the
// module API's queries and by the physics step alike.
#pragma once

#include "physics/atmosphere.h"
#include "physics/propulsion.h"
#include "world.h"

namespace vhost {

double Altitude(const Vessel &v);  // over the mean radius, m
// The air at the vessel's altitude; the reference stays valid until the vessel's next question.
const AtmosphereState &AtmosphereAt(const Vessel &v);
// Current thrust (N) of a thruster: its level times its maximum at the ambient pressure (Pa); 0
// without a tank or with an empty one.
inline double ThrusterThrust(const Thruster &t, double pressure) {
    if (!t.tank || t.tank->rec.mass <= 0) return 0.0;  // no propellant, no thrust
    const ThrusterRecord &r = t.rec;
    return r.level * ThrusterMax(r.max0, r.ispVac, r.ispRef, r.pRef, pressure);
}
// Velocity relative to the co-rotating air (equal to the ground here, no wind), global axes, m/s.
VECTOR3 AirVelocity(const Vessel &v);

}  // namespace vhost
