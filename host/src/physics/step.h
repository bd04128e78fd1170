// The physics step of a frame: moves the world from the frame's start to its end.
#pragma once

namespace vhost {

class World;

// Navigation modes, then every free vessel that has joined the frames; landed vessels follow the
// surface and attached children their parents. Runs before the world's time advances by dt.
void PhysicsStep(World &world, double dt);

}  // namespace vhost
