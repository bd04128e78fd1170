/*
 * Frame and orientation maths for the fixed turning body and the vessels on it: the body's
 * rotation by date, horizon frames, longitude and latitude, a landed attitude from touchdown
 * points, angle conversions and the rigid placement of an attached child. Matrices are built from
 * columns, so each column is one frame's axis given in the other frame, and a transpose inverts
 * these orthonormal matrices. Basis and TouchdownAxes fall back to fixed axes when their input is
 * degenerate. LandedAttitude and LandedHeading share TouchdownAxes, so a heading set by one is
 * read back by the other.
 */
#include "kinematics.h"

#include <cmath>

namespace vhost {

namespace {

MATRIX3 FromColumns(const VECTOR3 &a, const VECTOR3 &b, const VECTOR3 &c) {
    // _M takes its nine values row by row; a, b and c become the columns.
    return _M(a.x, b.x, c.x, a.y, b.y, c.y, a.z, b.z, c.z);
}

// A zero-length vector gives the fallback instead of dividing by zero.
VECTOR3 SafeUnit(const VECTOR3 &v, const VECTOR3 &fallback) {
    double l = length(v);
    return l > 0 ? v / l : fallback;
}

// Orthonormal basis (columns: d, r, d x r) from a direction and a rotation vector not along it.
MATRIX3 Basis(const VECTOR3 &dir, const VECTOR3 &rot) {
    VECTOR3 d = SafeUnit(dir, _V(0, 0, 1));
    // Removes rot's part along d; when rot is zero or along d, +y is used, or +x when d is near
    // the y axis (|d.y| at least 0.9), so the part left is never tiny.
    VECTOR3 r = rot - d * dotp(rot, d);
    if (length(r) < 1e-12) r = std::fabs(d.y) < 0.9 ? _V(0, 1, 0) - d * d.y : _V(1, 0, 0) - d * d.x;
    r = unit(r);
    return FromColumns(d, r, crossp(d, r));
}

}  // namespace

MATRIX3 Identity3() { return _M(1, 0, 0, 0, 1, 0, 0, 0, 1); }

MATRIX3 Transpose(const MATRIX3 &m) {
    return _M(m.m11, m.m21, m.m31, m.m12, m.m22, m.m32, m.m13, m.m23, m.m33);
}

// Not wrapped: one sidereal day after the epoch (86164.1 s) gives 2π.
double BodyRotationAngle(double mjd) { return kBodyOmega * (mjd - kEpochMjd) * 86400.0; }

MATRIX3 BodyRotation(double angle) {
    // A body-fixed point at longitude l appears at global longitude l + angle (towards +z).
    double c = std::cos(angle), s = std::sin(angle);
    // At an angle of π/2 (c 0, s 1) the body-fixed +x axis maps to (0, 0, 1), global +z.
    return _M(c, 0, -s, 0, 1, 0, s, 0, c);
}

MATRIX3 HorizonFrame(const VECTOR3 &rpos) {
    double r = length(rpos);
    double rxz = std::sqrt(rpos.x * rpos.x + rpos.z * rpos.z);
    // On the axis (rxz 0) east is undefined and +z is taken; at (r, 0, 0) east is +z and north,
    // east × up, is +y.
    VECTOR3 up = r > 0 ? rpos / r : _V(0, 1, 0);
    VECTOR3 east = rxz > 0 ? _V(-rpos.z / rxz, 0, rpos.x / rxz) : _V(0, 0, 1);
    VECTOR3 north = crossp(east, up);
    return FromColumns(east, up, north);
}

void EquatorialPosition(const VECTOR3 &rpos, double bodyAngle, double &lng, double &lat, double &rad) {
    rad = length(rpos);
    lat = rad > 0 ? std::asin(rpos.y / rad) : 0.0;
    // Latitude is measured from the x-z plane; remainder wraps the longitude into [-π, π].
    lng = std::remainder(std::atan2(rpos.z, rpos.x) - bodyAngle, PI2);
}

VECTOR3 PlacePosition(double lng, double lat, double radius, double bodyAngle) {
    double a = lng + bodyAngle;
    return _V(radius * std::cos(lat) * std::cos(a), radius * std::sin(lat),
              radius * std::cos(lat) * std::sin(a));
}

// The host's rule r × w: at (R, 0, 0) this is (0, 0, R·omega), about 465 m/s east.
VECTOR3 SurfaceVelocity(const VECTOR3 &rpos) { return crossp(rpos, kBodyAngularVel); }

namespace {

void TouchdownAxes(const TOUCHDOWNVTX *p, int count, VECTOR3 &up, VECTOR3 &fwd, double &height) {
    // With fewer than three points the vessel's own axes serve and its origin is on the ground.
    if (count < 3) {
        up = _V(0, 1, 0);
        fwd = _V(0, 0, 1);
        height = 0;
        return;
    }
    // The negated normal of the plane of the first three points; +y when they lie on one line.
    up = SafeUnit(-crossp(p[1].pos - p[0].pos, p[2].pos - p[0].pos), _V(0, 1, 0));
    VECTOR3 f = p[0].pos - (p[1].pos + p[2].pos) * 0.5;
    f = f - up * dotp(f, up);
    // When the forward direction vanishes, the part of +z (or -y, when up is near z) perpendicular
    // to up serves.
    fwd = SafeUnit(f, std::fabs(up.z) < 0.9 ? unit(_V(0, 0, 1) - up * up.z) : unit(_V(0, -1, 0) - up * up.y));
    // The origin lies this far above the plane through p0: p0 at (0, -2, 5) with up +y gives 2.
    height = -dotp(p[0].pos, up);
}

}  // namespace

MATRIX3 LandedAttitude(const TOUCHDOWNVTX *points, int count, double heading, double &height) {
    VECTOR3 up, fwd;
    TouchdownAxes(points, count, up, fwd, height);
    MATRIX3 vessel = FromColumns(fwd, up, crossp(up, fwd));
    VECTOR3 F = _V(std::sin(heading), 0, std::cos(heading));
    VECTOR3 U = _V(0, 1, 0);
    MATRIX3 horizon = FromColumns(F, U, crossp(U, F));
    // Maps the vessel's forward to F and its up to U; heading 0 gives F = (0, 0, 1), north, and
    // π/2 gives (1, 0, 0), east.
    return mul(horizon, Transpose(vessel));
}

double LandedHeading(const TOUCHDOWNVTX *points, int count, const MATRIX3 &vesselToHorizon) {
    VECTOR3 up, fwd;
    double height;
    TouchdownAxes(points, count, up, fwd, height);
    VECTOR3 f = mul(vesselToHorizon, fwd);
    double h = std::atan2(f.x, f.z);
    // atan2(east, north) measures from north towards east; the result is wrapped into [0, 2π).
    return h < 0 ? h + PI2 : h;
}

MATRIX3 RotationFromAngles(const VECTOR3 &a) {
    double ca = std::cos(a.x), sa = std::sin(a.x);
    double cb = std::cos(a.y), sb = std::sin(a.y);
    double cg = std::cos(a.z), sg = std::sin(a.z);
    MATRIX3 rx = _M(1, 0, 0, 0, ca, -sa, 0, sa, ca);
    MATRIX3 ry = _M(cb, 0, sb, 0, 1, 0, -sb, 0, cb);
    MATRIX3 rz = _M(cg, -sg, 0, sg, cg, 0, 0, 0, 1);
    return mul(rx, mul(ry, rz));
}

VECTOR3 AnglesFromRotation(const MATRIX3 &R) {
    // m13 is sin of the middle angle; clamping keeps asin from giving NaN when rounding pushes it
    // past ±1.
    double sb = R.m13 > 1 ? 1 : (R.m13 < -1 ? -1 : R.m13);
    // Gimbal lock: with the middle angle at ±π/2 the outer angles cannot be told apart, so the
    // last is set to 0 and the first holds the whole turn.
    if (std::fabs(sb) > 1 - 1e-12) return _V(std::atan2(R.m32, R.m22), std::asin(sb), 0.0);
    return _V(std::atan2(-R.m23, R.m33), std::asin(sb), std::atan2(-R.m12, R.m11));
}

bool SameMatrix(const MATRIX3 &a, const MATRIX3 &b) {
    // Compares values, so 0 equals -0 and NaN never matches, unlike SameBits.
    for (int i = 0; i < 9; ++i)
        if (a.data[i] != b.data[i]) return false;
    return true;
}

MATRIX3 AttachmentRotation(const VECTOR3 &parentDir, const VECTOR3 &parentRot, const VECTOR3 &childDir,
                           const VECTOR3 &childRot) {
    // The parent direction is negated so that the child's attachment direction ends up opposite
    // the parent's.
    MATRIX3 parent = Basis(-parentDir, parentRot);
    MATRIX3 child = Basis(childDir, childRot);
    return mul(parent, Transpose(child));
}

Placement PlaceChild(const VECTOR3 &parentRpos, const VECTOR3 &parentRvel, const MATRIX3 &parentR,
                     const VECTOR3 &parentVrot, const VECTOR3 &parentPos, const VECTOR3 &parentDir,
                     const VECTOR3 &parentRot, const VECTOR3 &childPos, const VECTOR3 &childDir,
                     const VECTOR3 &childRot) {
    MATRIX3 M = AttachmentRotation(parentDir, parentRot, childDir, childRot);
    // The offset puts the child's attachment point on the parent's and turns it into global axes.
    VECTOR3 offset = mul(parentR, parentPos - mul(M, childPos));  // global axes
    Placement p;
    p.rpos = parentRpos + offset;
    // Adds the parent's spin at the offset, by the host's rule r × w.
    p.rvel = parentRvel + crossp(offset, mul(parentR, parentVrot));
    p.R = mul(parentR, M);
    // The child shares the parent's angular velocity, here given in the child's frame through M
    // transposed.
    p.vrot = tmul(M, parentVrot);
    return p;
}

}  // namespace vhost
