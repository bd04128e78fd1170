// The physics phase of a frame.
#pragma once

namespace vhost {

class World;

// Advances every vessel of the frame by dt (s), the step the frame already scaled by the time
// acceleration, before the world's clock moves on: navigation modes, then free and landed vessels in
// creation order, then attached children on their parents. A vessel whose state or inputs are not
// finite is held where it is and reported once in the log; the others fly on.
void PhysicsStep(World &world, double dt);

}  // namespace vhost
