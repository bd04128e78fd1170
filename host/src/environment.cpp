/*
 * Works out a vessel's air for an altitude and keeps both, and gives the vessel's velocity
 * relative to the turning surface.
 */
#include "environment.h"

#include "kinematics.h"

namespace vhost {

void RenewAir(const Vessel &v, double altitude) {
    v.air = StandardAtmosphere(altitude);
    v.airAltitude = altitude;
}

VECTOR3 AirVelocity(const Vessel &v) { return v.state.rvel - SurfaceVelocity(v.state.rpos); }

}  // namespace vhost
