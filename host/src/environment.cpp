#include "environment.h"

#include <limits>

#include "kinematics.h"
#include "physics/propulsion.h"

namespace vhost {

double Altitude(const Vessel &v) { return length(v.state.rpos) - kBodyRadius; }

AtmosphereState AtmosphereAt(const Vessel &v) {
    // A module asks for the air's figures many times in one frame at the same altitude: the last
    // answer is kept.
    thread_local double lastAltitude = std::numeric_limits<double>::quiet_NaN();
    thread_local AtmosphereState last{};
    const double altitude = Altitude(v);
    if (altitude != lastAltitude) {
        last = StandardAtmosphere(altitude);
        lastAltitude = altitude;
    }
    return last;
}

double ThrusterThrust(const Vessel &v, const Thruster &t) {
    if (!t.tank || t.tank->rec.mass <= 0) return 0.0;  // no propellant, no thrust
    const ThrusterRecord &r = t.rec;
    return r.level * ThrusterMax(r.max0, r.ispVac, r.ispRef, r.pRef, AtmosphereAt(v).pressure);
}

VECTOR3 AirVelocity(const Vessel &v) { return v.state.rvel - SurfaceVelocity(v.state.rpos); }

}  // namespace vhost
