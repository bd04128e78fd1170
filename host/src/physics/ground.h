// Vessels on the ground: lifting off and touching down. Standing on the turning surface is the
// placement's (placement.h).
#pragma once

#include "Orbitersdk.h"

namespace vhost {

struct Vessel;

// Brings a free vessel to rest where it stands at the date mjd: landed at the longitude and latitude
// below it, its heading kept, upright on its touchdown points.
void SetDown(Vessel &v, double mjd);

// True once a free vessel reaches the ground: its lowest point (its centre or a touchdown point) at or
// below the mean radius while it does not climb away from the surface.
bool TouchesDown(const Vessel &v);

// True when a free vessel's lowest point lies below the mean radius by more than the rounding of a place
// on the surface, whatever its motion: a vessel put there (by a scenario or a module), which gravity
// would pull through the point mass at the centre and fling out. `depth` gets how far below (m).
bool BelowSurface(const Vessel &v, double &depth);

// True when a landed vessel's force other than gravity (N, global axes) overcomes its weight
// (mass kg, at rpos m from the body's centre): gravity less the centrifugal term of the body's
// rotation, both along the local vertical.
bool LiftsOff(const VECTOR3 &force, double mass, const VECTOR3 &rpos);

}  // namespace vhost
