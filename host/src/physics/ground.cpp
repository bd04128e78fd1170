#include "ground.h"

#include "gravity.h"
#include "kinematics.h"
#include "placement.h"
#include "world.h"

namespace vhost {

void SetDown(Vessel &v, double mjd) {
    const VesselState &s = v.state;
    const std::vector<TOUCHDOWNVTX> &points = v.hull.touchdown;
    double lng, lat, radius;
    EquatorialPosition(s.rpos, BodyRotationAngle(mjd), lng, lat, radius);
    MATRIX3 toHorizon = mul(Transpose(HorizonFrame(s.rpos)), s.R);
    double heading = LandedHeading(points.data(), static_cast<int>(points.size()), toHorizon);
    SetLandedPlace(v, lng, lat, heading);
    PlaceLanded(v, mjd);
}

bool TouchesDown(const Vessel &v) {
    const VesselState &s = v.state;
    // Every point lies farther out than the ground, with a margin far above the rounding of the sums
    // below: no need to read them, nor to take a root.
    const double clear = kBodyRadius + 1.0 + v.touchdownReach;  // m from the body's centre
    if (dotp(s.rpos, s.rpos) > clear * clear) return false;
    double lowest = length(s.rpos);  // m from the body's centre
    for (const TOUCHDOWNVTX &p : v.hull.touchdown) {
        double r = length(s.rpos + mul(s.R, p.pos));
        if (r < lowest) lowest = r;
    }
    if (lowest > kBodyRadius) return false;
    return dotp(s.rvel - SurfaceVelocity(s.rpos), s.rpos) <= 0.0;
}

bool LiftsOff(const VECTOR3 &force, double mass, const VECTOR3 &rpos) {
    double r = length(rpos);
    if (r == 0.0) return false;
    // Standing on the turning surface, the vessel's weight is gravity less the centrifugal pull of
    // the body's rotation (axis +y), as free flight from the same place would feel it.
    VECTOR3 centrifugal = _V(rpos.x, 0.0, rpos.z) * (kBodyOmega * kBodyOmega);  // m/s^2
    VECTOR3 up = rpos / r;
    double weight = -mass * dotp(GravityAcceleration(rpos, kBodyMu) + centrifugal, up);  // N
    return dotp(force, up) > weight;
}

}  // namespace vhost
