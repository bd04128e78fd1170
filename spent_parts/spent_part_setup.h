// Steps that every spent-part vessel takes alike: the hull and mesh at class set-up, the two airfoils,
// and the age that ends the vessel's life.
#pragma once

#include "Orbitersdk.h"
#include "SpentPartSpec.h"

// Mass, size, inertia, cross sections, touchdown points, drag, rotational drag, camera offset and
// camera rotation range, in that order; then the mesh at the origin, visible from every view.
void SetUpHull(VESSEL &vessel, const SpentPartSpec &part);

// The vertical-lift airfoil, then the horizontal one.
void CreateAirfoils(VESSEL &vessel, const SpentPartSpec &part);

// Adds the frame step to the age and, once the age is above the limit, asks the host to delete the
// vessel. The host carries the deletion out after the running callback, so the caller's step goes on.
void AgeVessel(VESSEL &vessel, double &lifeTimer, double simdt, const SpentPartSpec &part);
