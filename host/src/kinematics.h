// Exact kinematics of the reference body and of vessels placed on it or on each other.
//
// The host's fixed choices:
// - The reference body "Earth": radius 6371010 m, gravitational parameter 398600439968871.2 m^3/s^2,
//   sidereal day 86164.1 s. Its centre is fixed in the global frame at kBodyPosition, 1 AU from the
//   sun, which sits at the global origin; the body does not orbit.
// - Its rotation axis is global +y (north); it turns west to east, so its angular velocity is
//   (0, omega, 0) with the host's rule that a point r of a body turning at w moves at r x w.
// - Body-fixed frame: longitude 0 on the +x axis, longitude grows towards +z (east). The body's
//   rotation angle is 0 at kEpochMjd and grows with the date, so a scenario saved and loaded again
//   finds the surface where it was.
// - The equatorial plane is the global x-z plane, which the host also takes as the ecliptic.
#pragma once

#include <cstdint>
#include <cstring>

#include "Orbitersdk.h"

namespace vhost {

constexpr double kBodyRadius = 6371010.0;                       // m
constexpr double kBodyMu = 398600439968871.2;                   // m^3/s^2
constexpr double kSiderealDay = 86164.1;                        // s
constexpr double kBodyOmega = PI2 / kSiderealDay;               // rad/s
constexpr double kEpochMjd = 51544.5;                           // days: body rotation angle 0
constexpr double kAstronomicalUnit = 149597870700.0;            // m
const VECTOR3 kBodyPosition = {{kAstronomicalUnit, 0.0, 0.0}};  // global frame, m
const VECTOR3 kBodyAngularVel = {{0.0, kBodyOmega, 0.0}};       // global frame, rad/s

MATRIX3 Identity3();
MATRIX3 Transpose(const MATRIX3 &m);

// Body rotation angle (rad, not wrapped) at a date.
double BodyRotationAngle(double mjd);
// Body-fixed frame -> global frame at a rotation angle.
MATRIX3 BodyRotation(double angle);

// Horizon frame (x east, y up, z north) -> global frame at the place of a global-axes position
// relative to the body centre.
MATRIX3 HorizonFrame(const VECTOR3 &rpos);
// Longitude, latitude (rad) and radius (m) of a position relative to the body centre.
void EquatorialPosition(const VECTOR3 &rpos, double bodyAngle, double &lng, double &lat, double &rad);
// Position relative to the body centre of a body-fixed place.
VECTOR3 PlacePosition(double lng, double lat, double radius, double bodyAngle);

// Velocity of the surface (or co-rotating air) at a position relative to the body centre.
VECTOR3 SurfaceVelocity(const VECTOR3 &rpos);

// Orientation of a vessel standing on its touchdown points: up is the normal of their plane
// (-(p2 - p1) x (p3 - p1), unit), forward the direction from the middle of p2 and p3 to p1 made
// perpendicular to up; the vessel's forward points along the heading (rad from north towards east)
// and its up along the local vertical. Gives vessel frame -> horizon frame and the height (m) of the
// vessel's origin above the ground.
MATRIX3 LandedAttitude(const TOUCHDOWNVTX *points, int count, double heading, double &height);
// Heading (rad from north towards east) of the forward direction of a landed attitude.
double LandedHeading(const TOUCHDOWNVTX *points, int count, const MATRIX3 &vesselToHorizon);

// Orientation angles (rad): R = Rx(a.x) Ry(a.y) Rz(a.z), vessel frame -> global frame.
MATRIX3 RotationFromAngles(const VECTOR3 &arot);
VECTOR3 AnglesFromRotation(const MATRIX3 &R);
// Element by element equal (a matrix's bytes may differ where its values do not, as 0 and -0 do).
bool SameMatrix(const MATRIX3 &a, const MATRIX3 &b);

// Same bits, for answers kept while what they follow from is unchanged: a zero's sign can reach the
// answer, and nan stays nan.
inline bool SameBits(double a, double b) {
    std::uint64_t x = 0, y = 0;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x == y;
}
inline bool SameBits(const VECTOR3 &a, const VECTOR3 &b) {
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z);
}
inline bool SameBits(const MATRIX3 &a, const MATRIX3 &b) {
    for (int i = 0; i < 9; ++i)
        if (!SameBits(a.data[i], b.data[i])) return false;
    return true;
}

// Rotation of a child frame into its parent's frame so that the child's attachment direction is
// opposite the parent's and the two rotation vectors are parallel.
MATRIX3 AttachmentRotation(const VECTOR3 &parentDir, const VECTOR3 &parentRot, const VECTOR3 &childDir,
                           const VECTOR3 &childRot);

// Rigid placement of a child on a parent's attachment point.
struct Placement {
    VECTOR3 rpos, rvel;  // global axes, relative to the body centre
    MATRIX3 R;           // child frame -> global
    VECTOR3 vrot;        // child frame, rad/s
};
Placement PlaceChild(const VECTOR3 &parentRpos, const VECTOR3 &parentRvel, const MATRIX3 &parentR,
                     const VECTOR3 &parentVrot, const VECTOR3 &parentPos, const VECTOR3 &parentDir,
                     const VECTOR3 &parentRot, const VECTOR3 &childPos, const VECTOR3 &childDir,
                     const VECTOR3 &childRot);

}  // namespace vhost
