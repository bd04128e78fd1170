// The physics phase of a frame.
#pragma once

#include <cmath>

#include "physics/finite.h"
#include "world.h"

namespace vhost {

// Advances every vessel of the frame by dt (s), the step the frame already scaled by the time
// acceleration, before the world's clock moves on. Free and landed vessels go in creation order, each
// in equal sub-steps (SubStepCount: at most 0.1 s and 0.5 rad of turn each), with navigation modes, air,
// thrust and propellant flow evaluated anew in every sub-step; then attached vessels burn their
// propellant and ride on their parents. A frame that would take more than kMaxSubSteps sub-steps moves
// a vessel that only coasts along its conic, exactly, and holds any other for the frame with an error in
// the log saying why. A free vessel that starts the frame below the surface is set down on it first.
// Vessels created earlier in the frame take the step too, so they end the frame at the clock's new
// time. A vessel whose state or inputs are not finite, or whose step would make them so, is held at its
// last finite state and reported once in the log; the others fly on.
void PhysicsStep(World &world, double dt);

// The sum of the position, velocity, orientation and angular velocity. A value that is infinite or NaN
// leaves it infinite or NaN, so a finite sum shows every value finite in fewer operations than a check
// of each; finite values can overflow it too, though, so a sum that is not finite proves nothing.
inline double StateSum(const VesselState &s) {
    const VECTOR3 a = (s.rpos + s.rvel) + s.vrot;
    const double *r = s.R.data;
    return (((a.x + a.y) + (a.z + r[0])) + ((r[1] + r[2]) + (r[3] + r[4]))) + ((r[5] + r[6]) + (r[7] + r[8]));
}
// x - x is 0 exactly for finite x, NaN otherwise.
inline bool IsFiniteSum(double sum) { return sum - sum == 0.0; }

// Position, velocity, orientation and angular velocity all finite. Inline: the step asks twice per
// sub-step.
inline bool KinematicsFinite(const VesselState &s) {
    return IsFiniteSum(StateSum(s)) ||
           (ZeroIfFinite(s.rpos) + ZeroIfFinite(s.rvel)) + (ZeroIfFinite(s.vrot) + ZeroIfFinite(s.R)) == 0.0;
}
// The vessel's state with its last finite position, velocity, orientation and place in place of
// non-finite ones: what a held vessel keeps and what a save writes.
VesselState FiniteState(const Vessel &v);

}  // namespace vhost
