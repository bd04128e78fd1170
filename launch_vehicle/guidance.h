// Reference body of the guidance, and the measurements that the first-stage
// closed-loop law and the upper-stage law both take from the host.
#pragma once

#include <cmath>

#include "Orbitersdk.h"

namespace guidance {

constexpr double kBodyRadius = 6371010.0;  // m, reference body of the guidance
constexpr double kMu = 398600439968871.2;  // m^3/s^2, its gravitational parameter
// rad/s, the attitude laws' cap on the pitch and yaw rate once the roll programme is over
constexpr double kRateCapAfterRoll = 2 * RAD;

// Speed (m/s) relative to the body the vessel flies over.
inline double SpeedOverBody(const VESSEL &v) {
    VECTOR3 vel = _V(0, 0, 0);
    v.GetRelativeVel(v.GetSurfaceRef(), vel);
    return length(vel);
}

// Pitch (rad) of the nose above the local horizontal.
inline double NosePitch(const VESSEL &v) {
    VECTOR3 n;
    v.HorizonRot(_V(0, 0, 1), n);
    return std::atan2(n.y, std::sqrt(n.z * n.z + n.x * n.x));
}

// Gravitational acceleration (m/s^2) of the vessel's weight at mass m (kg).
inline double WeightAcceleration(const VESSEL &v, double m) {
    VECTOR3 w = _V(0, 0, 0);
    v.GetWeightVector(w);
    return length(w) / m;
}

// Centripetal acceleration (m/s^2) of horizontal speed vh (m/s) at the vessel's present altitude.
inline double CentripetalAcceleration(const VESSEL &v, double vh) {
    return vh * vh / (v.GetAltitude() + kBodyRadius);
}

}  // namespace guidance
