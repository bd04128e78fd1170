// What a vessel's surroundings are at its present state: altitude and the air around it. Used by the
// module API's queries and by the physics step alike.
#pragma once

#include "kinematics.h"
#include "physics/atmosphere.h"
#include "physics/propulsion.h"
#include "world.h"

namespace vhost {

// Over the mean radius, m.
inline double Altitude(const Vessel &v) { return length(v.state.rpos) - kBodyRadius; }
// Works out the air at `altitude` (m) and keeps it as v's air.
void RenewAir(const Vessel &v, double altitude);
// The air at the vessel's altitude; the reference stays valid until the vessel's next question. The
// modules and the step ask many times at the same altitude: each vessel keeps the last answer, which
// depends on the altitude alone. Inline: the step asks in every sub-step.
inline const AtmosphereState &AtmosphereAt(const Vessel &v) {
    const double altitude = Altitude(v);
    if (altitude != v.airAltitude) RenewAir(v, altitude);
    return v.air;
}
// Current thrust (N) of a thruster: its level times its maximum at the ambient pressure (Pa); 0
// without a tank or with an empty one.
inline double ThrusterThrust(const Thruster &t, double pressure) {
    if (!t.tank || *t.tank->mass <= 0) return 0.0;  // no propellant, no thrust
    const ThrusterRecord &r = t.rec;
    return r.level * ThrusterMax(r.max0, r.ispVac, r.ispRef, r.pRef, pressure);
}
// Velocity relative to the co-rotating air (equal to the ground here, no wind), global axes, m/s.
VECTOR3 AirVelocity(const Vessel &v);

}  // namespace vhost
