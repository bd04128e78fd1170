#include "environment.h"

#include "kinematics.h"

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

VECTOR3 AirVelocity(const Vessel &v) { return v.state.rvel - SurfaceVelocity(v.state.rpos); }

}  // namespace vhost
