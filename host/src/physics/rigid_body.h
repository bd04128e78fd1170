// Integration of a free rigid body over one fixed step, and the steps a frame is cut into.
#pragma once

#include <cmath>

#include "Orbitersdk.h"

namespace vhost {

// The number of equal sub-steps a frame of dt > 0 (s) is cut into for a body turning at `rate` (rad/s):
// sub-steps of at most 0.1 s that turn it by at most 0.5 rad, so the result does not depend on the
// time acceleration, rates above 100 rad/s counted as 100 rad/s, and at most 100000 sub-steps.
int SubStepCount(double dt, double rate);
// The same without the bound of 100000: above it a frame is too long for sub-steps within the limits.
double SubStepsNeeded(double dt, double rate);
// The sub-steps of at most 0.5 rad alone, rates above 100 rad/s counted as 100 rad/s, without a bound.
double TurnStepsNeeded(double dt, double rate);
constexpr double kMaxSubStep = 0.1;      // s
constexpr double kMaxSubStepTurn = 0.5;  // rad
constexpr int kMaxSubSteps = 100000;     // per frame

// SubStepCount(dt, length(w)) for a body turning at w (rad/s, any frame). A frame of at most 0.1 s that
// turns the body by less than 0.49 rad, the common case, is found to be one step without the root
// and the divisions. Inline: the step asks once per vessel and frame.
inline int SubStepCountAt(double dt, const VECTOR3 &w) {
    const double rate2 = dotp(w, w);
    if (dt <= kMaxSubStep && rate2 * (dt * dt) <= 0.96 * kMaxSubStepTurn * kMaxSubStepTurn) return 1;
    return SubStepCount(dt, std::sqrt(rate2));
}

// Position (m) and velocity (m/s) relative to the body's centre, global axes, advanced by dt (s) with
// classic Runge-Kutta over point-mass gravity (mu, m^3/s^2); `accel` (m/s^2, global axes) is every
// other acceleration, held over the step. Its fourth-order error keeps a low orbit's energy to a few
// parts in 1e13 per revolution at a 0.1 s step.
void AdvanceTranslation(VECTOR3 &pos, VECTOR3 &vel, const VECTOR3 &accel, double mu, double dt);

// Orientation R (vessel frame -> global) and angular velocity w (rad/s, vessel frame) advanced by dt
// under `torque` (N m, vessel frame) with principal moments `inertia` (kg m^2). In the host's
// left-handed frames a vessel point r moves at r x w, so Euler's equations read
// I dw/dt = torque + w x (I w) with the header's crossp. Axes of zero or invalid inertia do not turn.
void AdvanceRotation(MATRIX3 &R, VECTOR3 &w, const VECTOR3 &torque, const VECTOR3 &inertia, double dt);

// R turned by a rotation w (rad/s, vessel frame) held for dt (s): exact for a body spinning about a
// principal axis (or alike about every axis), whose rate stays as it is without torque, for any dt.
void TurnSteadily(MATRIX3 &R, const VECTOR3 &w, double dt);

// Re-orthonormalises R against the slow drift of repeated products, keeping the nose axis (z) exact.
void Orthonormalise(MATRIX3 &R);

}  // namespace vhost
