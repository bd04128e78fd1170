// Osculating orbital elements of a state relative to the reference body.
#pragma once

#include "Orbitersdk.h"

namespace vhost {

// relPos, relVel: position (m) and velocity (m/s) relative to the body's centre in the global frame
// (left-handed; the body's rotation axis is +y, its equator the x-z plane). mu: the body's
// gravitational parameter, m^3/s^2. Angles are measured in the equatorial plane from +x towards +z,
// the direction of the body's rotation, so a prograde equatorial orbit has inclination 0.
// Fills el and, when given, prm; false (and nothing written) for a state without an orbit: zero or
// non-finite position or velocity, or a radial line through the centre.
bool OrbitalElements(const VECTOR3 &relPos, const VECTOR3 &relVel, double mu, ELEMENTS &el, ORBITPARAM *prm);

}  // namespace vhost
