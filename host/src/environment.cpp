#include "environment.h"

#include "kinematics.h"
#include "physics/propulsion.h"

namespace vhost {

double Altitude(const Vessel &v) { return length(v.state.rpos) - kBodyRadius; }

const AtmosphereState &AtmosphereAt(const Vessel &v) {
    // The modules and the step ask for the air's figures many times at the same altitude: each
    // vessel keeps the last answer, which depends on the altitude alone.
    const double altitude = Altitude(v);
    if (altitude != v.airAltitude) {
        v.air = StandardAtmosphere(altitude);
        v.airAltitude = altitude;
    }
    return v.air;
}

double ThrusterThrust(const Thruster &t, double pressure) {
    if (!t.tank || t.tank->rec.mass <= 0) return 0.0;  // no propellant, no thrust
    const ThrusterRecord &r = t.rec;
    return r.level * ThrusterMax(r.max0, r.ispVac, r.ispRef, r.pRef, pressure);
}

VECTOR3 AirVelocity(const Vessel &v) { return v.state.rvel - SurfaceVelocity(v.state.rpos); }

}  // namespace vhost
