#include "rigid_body.h"

#include <cmath>

#include "gravity.h"

namespace vhost {
namespace {

// Turn rates are followed up to this one, about 16 turns a second; the fastest vessels of real
// flights, spent boosters tumbling down through the air, turn at some 5 rad/s. A body turning faster
// takes the sub-steps of this rate, so that a run-away spin cannot make every frame cost the most
// sub-steps there are.
constexpr double kMaxFollowedRate = 100.0;  // rad/s

struct Derivative {
    VECTOR3 dpos, dvel;
};

Derivative Rate(const VECTOR3 &pos, const VECTOR3 &vel, const VECTOR3 &accel, double mu) {
    return {vel, GravityAcceleration(pos, mu) + accel};
}

VECTOR3 AngularAcceleration(const VECTOR3 &w, const VECTOR3 &torque, const VECTOR3 &inertia) {
    VECTOR3 iw = _V(inertia.x * w.x, inertia.y * w.y, inertia.z * w.z);
    VECTOR3 m = torque + crossp(w, iw);
    // Divided on every axis and the quotient dropped where the inertia is not positive: a choice
    // between two values needs no jump around a division.
    const VECTOR3 q = _V(m.x / inertia.x, m.y / inertia.y, m.z / inertia.z);
    return _V(inertia.x > 0.0 ? q.x : 0.0, inertia.y > 0.0 ? q.y : 0.0, inertia.z > 0.0 ? q.z : 0.0);
}

// The rotation that turns vessel-fixed vectors by w over dt: exp(dt S) with S l = l x w.
MATRIX3 StepRotation(const VECTOR3 &w, double dt) {
    double rate = length(w);
    double angle = rate * dt;
    if (angle == 0.0) return _M(1, 0, 0, 0, 1, 0, 0, 0, 1);
    VECTOR3 k = w / rate;
    MATRIX3 K = _M(0, k.z, -k.y, -k.z, 0, k.x, k.y, -k.x, 0);
    MATRIX3 K2 = mul(K, K);
    double s = std::sin(angle), c1 = 1.0 - std::cos(angle);
    MATRIX3 out;
    for (int i = 0; i < 9; ++i) out.data[i] = (i % 4 == 0 ? 1.0 : 0.0) + s * K.data[i] + c1 * K2.data[i];
    return out;
}

}  // namespace

double SubStepsNeeded(double dt, double rate) {
    if (rate > kMaxFollowedRate) rate = kMaxFollowedRate;
    // dt > 0: `steps` is never NaN, so this is fmax without the library call.
    const double steps = dt / kMaxSubStep, turns = rate * dt / kMaxSubStepTurn;
    const double n = turns > steps ? turns : steps;
    // A frame of exactly kMaxSubStep stays one step despite rounding.
    return std::ceil(n * (1.0 - 1e-12));
}

double TurnStepsNeeded(double dt, double rate) {
    const double n = std::ceil(std::fmin(rate, kMaxFollowedRate) * dt / kMaxSubStepTurn * (1.0 - 1e-12));
    return n > 1.0 ? n : 1.0;
}

int SubStepCount(double dt, double rate) {
    const double n = SubStepsNeeded(dt, rate);
    if (!(n >= 1.0)) return 1;
    return n < kMaxSubSteps ? static_cast<int>(n) : kMaxSubSteps;
}

void AdvanceTranslation(VECTOR3 &pos, VECTOR3 &vel, const VECTOR3 &accel, double mu, double dt) {
    Derivative k1 = Rate(pos, vel, accel, mu);
    Derivative k2 = Rate(pos + k1.dpos * (0.5 * dt), vel + k1.dvel * (0.5 * dt), accel, mu);
    Derivative k3 = Rate(pos + k2.dpos * (0.5 * dt), vel + k2.dvel * (0.5 * dt), accel, mu);
    Derivative k4 = Rate(pos + k3.dpos * dt, vel + k3.dvel * dt, accel, mu);
    pos += (k1.dpos + (k2.dpos + k3.dpos) * 2.0 + k4.dpos) * (dt / 6.0);
    vel += (k1.dvel + (k2.dvel + k3.dvel) * 2.0 + k4.dvel) * (dt / 6.0);
}

void AdvanceRotation(MATRIX3 &R, VECTOR3 &w, const VECTOR3 &torque, const VECTOR3 &inertia, double dt) {
    VECTOR3 w0 = w;
    VECTOR3 k1 = AngularAcceleration(w0, torque, inertia);
    VECTOR3 k2 = AngularAcceleration(w0 + k1 * (0.5 * dt), torque, inertia);
    VECTOR3 k3 = AngularAcceleration(w0 + k2 * (0.5 * dt), torque, inertia);
    VECTOR3 k4 = AngularAcceleration(w0 + k3 * dt, torque, inertia);
    w = w0 + (k1 + (k2 + k3) * 2.0 + k4) * (dt / 6.0);
    // The orientation turns with the step's mean rate.
    R = mul(R, StepRotation((w0 + w) * 0.5, dt));
    Orthonormalise(R);
}

void TurnSteadily(MATRIX3 &R, const VECTOR3 &w, double dt) {
    R = mul(R, StepRotation(w, dt));
    Orthonormalise(R);
}

void Orthonormalise(MATRIX3 &R) {
    VECTOR3 z = unit(_V(R.m13, R.m23, R.m33));
    VECTOR3 y = _V(R.m12, R.m22, R.m32);
    y = unit(y - z * dotp(y, z));
    // x completes the left-handed triad: x = y x z with the component formula.
    VECTOR3 x = crossp(y, z);
    R = _M(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
}

}  // namespace vhost
