// Places vessels that do not move by themselves: landed vessels on the turning surface, attached
// children rigidly on their parent's point. Used after every change of state and by the physics step.
#pragma once

#include "world.h"

namespace vhost {

// A landed vessel at its longitude, latitude and heading at the given date.
void PlaceLanded(Vessel &v, double mjd);
// The same for a state of v (a copy, with v's place and heading), with v's touchdown points.
void PlaceLanded(VesselState &s, const Vessel &v, double mjd);
// A child's state on a parent's point (a point for children, with a child on it), given the parent's.
void PlaceOn(VesselState &child, const VesselState &parent, const Attachment &point);
// Every child attached to v (and theirs) on v's points.
void PlaceChildren(Vessel &v);
// Landed vessels on the surface, then every attached child, parents first.
void PlaceAll(World &w);
// Makes v a landed vessel at a place (rad) without moving it elsewhere first.
void SetLandedPlace(Vessel &v, double lng, double lat, double heading);
// The same with the place in degrees. The degrees are what a save writes, so the radians always
// follow from them: a landed vessel saved and loaded again stands at the very same place.
void SetLandedPlaceDeg(Vessel &v, double lngDeg, double latDeg, double headingDeg);

}  // namespace vhost
