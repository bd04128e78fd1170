#include "orbit.h"

#include <cmath>

#include "physics/finite.h"

namespace vhost {
namespace {

constexpr double kTiny = 1e-11;  // relative size below which an eccentricity or node vector counts as 0

// The global frame is left-handed with the pole along +y; swapping y and z gives a right-handed frame
// with the pole along +z, where the textbook formulas hold.
VECTOR3 ToRightHanded(const VECTOR3 &v) { return _V(v.x, v.z, v.y); }

VECTOR3 Cross(const VECTOR3 &a, const VECTOR3 &b) {  // right-handed cross product
    return _V(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

double Wrap(double angle) {  // into [0, 2 pi)
    double w = std::fmod(angle, PI2);
    return w < 0.0 ? w + PI2 : w;
}

// Angle of r in the orbit plane measured from the in-plane unit vector `from` in the direction of
// motion (hUnit: unit angular momentum).
double PlaneAngle(const VECTOR3 &r, const VECTOR3 &from, const VECTOR3 &hUnit) {
    return std::atan2(dotp(r, Cross(hUnit, from)), dotp(r, from));
}

}  // namespace

bool OrbitalElements(const VECTOR3 &relPos, const VECTOR3 &relVel, double mu, ELEMENTS &el, ORBITPARAM *prm) {
    if (!Finite(relPos) || !Finite(relVel) || !(mu > 0.0)) return false;
    VECTOR3 r = ToRightHanded(relPos);
    VECTOR3 v = ToRightHanded(relVel);
    double rl = length(r);
    double vl = length(v);
    VECTOR3 h = Cross(r, v);
    double hl = length(h);
    if (rl == 0.0 || hl <= kTiny * rl * vl) return false;
    VECTOR3 hUnit = h / hl;

    double energy = 0.5 * vl * vl - mu / rl;  // specific orbital energy, J/kg
    double a = -mu / (2.0 * energy);
    VECTOR3 eVec = (r * (vl * vl - mu / rl) - v * dotp(r, v)) / mu;
    double e = length(eVec);
    double p = hl * hl / mu;  // semi-latus rectum, m
    double inc = std::acos(std::fmax(-1.0, std::fmin(1.0, h.z / hl)));

    // Ascending node; for an equatorial orbit the reference direction +x stands in for it.
    VECTOR3 node = _V(-h.y, h.x, 0.0);
    double nodeLen = length(node);
    bool equatorial = nodeLen <= kTiny * hl;
    double lan = equatorial ? 0.0 : Wrap(std::atan2(node.y, node.x));
    VECTOR3 nodeUnit = equatorial ? _V(1.0, 0.0, 0.0) : node / nodeLen;
    double argLat = PlaneAngle(r, nodeUnit, hUnit);  // angle from the node to the position
    // For a circular orbit the periapsis sits on the node.
    double trueAnomaly = e <= kTiny ? argLat : PlaneAngle(r, eVec / e, hUnit);
    double lonPeri = Wrap(lan + argLat - trueAnomaly);

    double meanAnomaly, eccAnomaly, period, peT, apT, semiMinor;
    if (e < 1.0) {
        eccAnomaly = std::atan2(std::sqrt(1.0 - e * e) * std::sin(trueAnomaly), e + std::cos(trueAnomaly));
        meanAnomaly = Wrap(eccAnomaly - e * std::sin(eccAnomaly));
        eccAnomaly = Wrap(eccAnomaly);
        double n = std::sqrt(mu / (a * a * a));  // mean motion, rad/s
        period = PI2 / n;
        peT = (PI2 - meanAnomaly) / n;
        apT = (meanAnomaly <= PI ? PI - meanAnomaly : 3.0 * PI - meanAnomaly) / n;
        semiMinor = a * std::sqrt(1.0 - e * e);
    } else {
        // Open orbit: no period and no apoapsis; the periapsis time is negative once it has passed.
        double t2 = std::tan(0.5 * trueAnomaly);
        eccAnomaly = 2.0 * std::atanh(std::sqrt((e - 1.0) / (e + 1.0)) * t2);
        meanAnomaly = e * std::sinh(eccAnomaly) - eccAnomaly;
        double n = std::sqrt(mu / std::fabs(a * a * a));
        period = 0.0;
        peT = -meanAnomaly / n;
        apT = 0.0;
        semiMinor = std::fabs(a) * std::sqrt(e * e - 1.0);
    }

    el.a = a;
    el.e = e;
    el.i = inc;
    el.theta = lan;
    el.omegab = lonPeri;
    el.L = Wrap(lonPeri + meanAnomaly);
    if (prm) {
        prm->SMi = semiMinor;
        prm->PeD = p / (1.0 + e);
        prm->ApD = e < 1.0 ? p / (1.0 - e) : a * (1.0 + e);
        prm->MnA = meanAnomaly;
        prm->TrA = Wrap(trueAnomaly);
        prm->MnL = el.L;
        prm->TrL = Wrap(lonPeri + trueAnomaly);
        prm->EcA = eccAnomaly;
        prm->Lec = p;
        prm->T = period;
        prm->PeT = peT;
        prm->ApT = apT;
    }
    return true;
}

}  // namespace vhost
