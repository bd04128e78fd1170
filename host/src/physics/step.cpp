// First stand-in of the physics step: free vessels drift with constant velocity and rotation.
#include "step.h"

#include <cmath>

#include "../placement.h"
#include "../world.h"

namespace vhost {

namespace {

// Turn of a vessel rotating at w (vessel frame, rad/s) for dt: R' = R (I - sin(a) K + (1 - cos(a)) K^2)
// with K the matrix of the cross product with the unit axis, since a point r moves at r x w.
MATRIX3 Turn(const MATRIX3 &R, const VECTOR3 &w, double dt) {
    double rate = length(w);
    double a = rate * dt;
    if (a == 0) return R;
    VECTOR3 k = w / rate;
    MATRIX3 K = _M(0, -k.z, k.y, k.z, 0, -k.x, -k.y, k.x, 0);
    MATRIX3 K2 = mul(K, K);
    double s = std::sin(a), c1 = 1 - std::cos(a);
    MATRIX3 T;
    for (int i = 0; i < 9; ++i) T.data[i] = (i % 4 == 0 ? 1.0 : 0.0) - s * K.data[i] + c1 * K2.data[i];
    return mul(R, T);
}

}  // namespace

void PhysicsStep(World &world, double dt) {
    const double mjdEnd = world.mjd0 + (world.simTime + dt) / 86400.0;
    for (const auto &p : world.vessels) {
        Vessel &v = *p;
        if (!v.joined || v.dying || v.parentPoint()) continue;
        if (v.state.status == 1) {
            PlaceLanded(v, mjdEnd);
        } else {
            v.state.rpos += v.state.rvel * dt;
            v.state.R = Turn(v.state.R, v.state.vrot, dt);
        }
        PlaceChildren(v);
    }
}

}  // namespace vhost
