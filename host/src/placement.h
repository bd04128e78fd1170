// Places vessels that do not move by themselves: landed vessels on the turning surface, attached
// children rigidly on their parent's point. Used after every change of state and by the physics step.
#pragma once

#include "world.h"

namespace vhost {

// A landed vessel at its longitude, latitude and heading at the given date.
void PlaceLanded(Vessel &v, double mjd);
// Every child attached to v (and theirs) on v's points.
void PlaceChildren(Vessel &v);
// Landed vessels on the surface, then every attached child, parents first.
void PlaceAll(World &w);
// Makes v a landed vessel at a place (rad) without moving it elsewhere first.
void SetLandedPlace(Vessel &v, double lng, double lat, double heading);

}  // namespace vhost
