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

namespace {

// Below the mean radius by this much, a vessel lies in the ground whether it climbs or not; far above
// the rounding of a landed vessel's place (1e-9 m), so a vessel lifting off in frames of any length is
// never taken back.
constexpr double kBelowSurface = 1e-3;  // m

// The distance (m) from the body's centre of the vessel's lowest point, its centre or a touchdown point;
// false, with nothing worked out, when the vessel is farther out than a metre above the ground.
bool LowestPoint(const Vessel &v, double &lowest) {
    const VesselState &s = v.state;
    // Every point lies farther out than the ground, with a margin far above the rounding of the sums
    // below: no need to read them, nor to take a root.
    const double clear = kBodyRadius + 1.0 + v.touchdownReach;  // m from the body's centre
    if (dotp(s.rpos, s.rpos) > clear * clear) return false;
    lowest = length(s.rpos);
    for (const TOUCHDOWNVTX &p : v.hull.touchdown) {
        double r = length(s.rpos + mul(s.R, p.pos));
        if (r < lowest) lowest = r;
    }
    return true;
}

}  // namespace

bool TouchesDown(const Vessel &v) {
    double lowest;
    if (!LowestPoint(v, lowest) || lowest > kBodyRadius) return false;
    const VesselState &s = v.state;
    return dotp(s.rvel - SurfaceVelocity(s.rpos), s.rpos) <= 0.0;
}

bool BelowSurface(const Vessel &v, double &depth) {
    double lowest;
    if (!LowestPoint(v, lowest)) return false;
    depth = kBodyRadius - lowest;
    return depth > kBelowSurface;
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
