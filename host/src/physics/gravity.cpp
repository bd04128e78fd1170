/*
 * Point-mass gravity: acceleration toward the centre with magnitude mu over r squared.
 */
#include "gravity.h"

namespace vhost {

VECTOR3 GravityAcceleration(const VECTOR3 &relPos, double mu) {
    double r2 = dotp(relPos, relPos);
    // Zero at the centre, where the direction is undefined and r3 vanishes.
    if (r2 == 0.0) return _V(0, 0, 0);
    double r = std::sqrt(r2);
    return relPos * (-mu / (r2 * r));
}

}  // namespace vhost
