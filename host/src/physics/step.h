// The physics phase of a frame.
#pragma once

#include "world.h"

namespace vhost {

// Advances every vessel of the frame by dt (s), the step the frame already scaled by the time
// acceleration, before the world's clock moves on. Free and landed vessels go in creation order, each
// in equal sub-steps of at most 0.1 s (fewer than 0.5 rad of turn each), with navigation modes, air,
// thrust and propellant flow evaluated anew in every sub-step; then attached vessels burn their
// propellant and ride on their parents. Vessels created earlier in the frame take the step too, so
// they end the frame at the clock's new time. A vessel whose state or inputs are not finite, or whose
// step would make them so, is held at its last finite state and reported once in the log; the others
// fly on.
void PhysicsStep(World &world, double dt);

// Position, velocity, orientation and angular velocity all finite.
bool KinematicsFinite(const VesselState &s);
// The vessel's state with its last finite position, velocity, orientation and place in place of
// non-finite ones: what a held vessel keeps and what a save writes.
VesselState FiniteState(const Vessel &v);

}  // namespace vhost
