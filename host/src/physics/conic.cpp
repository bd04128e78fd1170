#include "conic.h"

#include <cmath>
#include <limits>

#include "physics/finite.h"

namespace vhost {
namespace {

// Stumpff's functions c(z) = (1 - cos sqrt z) / z and s(z) = (sqrt z - sin sqrt z) / sqrt(z)^3, in their
// hyperbolic form for z < 0 and as their series near 0, where the closed forms lose their digits.
void Stumpff(double z, double &c, double &s) {
    if (std::fabs(z) < 0.1) {
        // The sums of (-z)^k / (2k + 2)! and (-z)^k / (2k + 3)!; eight terms reach 1e-20.
        double tc = 0.5, ts = 1.0 / 6.0;
        c = s = 0.0;
        for (int k = 0; k < 8; ++k) {
            c += tc;
            s += ts;
            tc *= -z / ((2 * k + 3) * (2 * k + 4));
            ts *= -z / ((2 * k + 4) * (2 * k + 5));
        }
    } else if (z > 0.0) {
        const double q = std::sqrt(z);
        c = (1.0 - std::cos(q)) / z;
        s = (q - std::sin(q)) / (q * z);
    } else {
        const double q = std::sqrt(-z);
        c = (std::cosh(q) - 1.0) / -z;
        s = (std::sinh(q) - q) / (q * -z);
    }
}

// A state's path in the universal anomaly x (m^0.5): r0 (m) its distance, sigma0 = r0 . v0 / sqrt(mu),
// alpha = 1 / a (1/m, positive for an ellipse).
struct Path {
    double r0, sigma0, alpha;
};

// sqrt(mu) times the time (s) at which the path reaches x, and its distance (m) there: the time's
// derivative with respect to x, so it always grows.
void TimeAndDistance(const Path &p, double x, double &time, double &distance) {
    const double z = p.alpha * x * x;
    double c, s;
    Stumpff(z, c, s);
    const double x2c = x * x * c, x3s = x * x * x * s;
    time = p.sigma0 * x2c + (1.0 - p.alpha * p.r0) * x3s + p.r0 * x;
    distance = p.sigma0 * x * (1.0 - z * s) + (1.0 - p.alpha * p.r0) * x2c + p.r0;
}

// The universal anomaly x at which the path has taken `target` (sqrt(mu) times the time); false when it
// is not found. Newton's method within a bracket: a step that would leave the bracket, or that is more
// than half the one before the last, is a bisection instead, so the bracket at least halves every second
// step and the anomaly is found for every conic however poor the first guess. (Far out on a hyperbola
// the time grows exponentially and Newton's steps from above cover only an e-folding each.) A time that
// overflows counts as too late.
bool Anomaly(const Path &p, double target, double &x) {
    double lo = 0.0, hi = target / p.r0, time, distance;
    for (int i = 0; i < 2100; ++i) {  // the bracket's top: doubled until the path is there
        TimeAndDistance(p, hi, time, distance);
        if (!(time < target)) break;
        lo = hi;
        hi *= 2.0;
    }
    x = 0.5 * (lo + hi);
    double step = hi - lo, lastStep = step;
    // Halving a bracket of doubles down to neighbours takes fewer than 2200 bisections.
    for (int i = 0; i < 4400; ++i) {
        TimeAndDistance(p, x, time, distance);
        const double error = time - target;
        if (error < 0.0)
            lo = x;
        else
            hi = x;
        double next = x - error / distance;
        if (!(next > lo && next < hi) || !(2.0 * std::fabs(next - x) <= std::fabs(lastStep))) {
            next = 0.5 * (lo + hi);
            if (!(next > lo && next < hi)) return true;  // lo and hi are neighbours
        }
        lastStep = step;
        step = next - x;
        if (std::fabs(step) <= 1e-15 * std::fabs(x)) {
            x = next;
            return true;
        }
        x = next;
    }
    return false;
}

}  // namespace

Coast AdvanceOnConic(VECTOR3 &pos, VECTOR3 &vel, double mu, double dt, double &lowest) {
    if (!Finite(pos) || !Finite(vel) || !(mu > 0.0) || !(dt >= 0.0)) return Coast::kUnsolved;
    const double r0 = length(pos);
    if (!(r0 > 0.0)) return Coast::kThroughCentre;
    const double rootMu = std::sqrt(mu);
    const Path p{r0, dotp(pos, vel) / rootMu, 2.0 / r0 - dotp(vel, vel) / mu};
    const VECTOR3 h = crossp(pos, vel);  // its length is the specific angular momentum, m^2/s
    const double semiLatus = dotp(h, h) / mu;
    const double periapsis = semiLatus / (1.0 + std::sqrt(std::fmax(0.0, 1.0 - semiLatus * p.alpha)));  // m
    // An ellipse repeats itself every period: only what is left of the time beyond whole revolutions
    // moves the vessel, which passes its periapsis in every whole revolution. The period is worked out
    // in long double: a frame can hold a million revolutions, and the last bit of a double's period,
    // taken off each of them, would move the vessel by 1e-10 of a revolution. (A path closed by the
    // last bit of a double can be open in long double: its period is then endless.)
    bool passes = false;
    if (p.alpha > 0.0) {
        using Long = long double;
        const Long x = pos.x, y = pos.y, z = pos.z, u = vel.x, v = vel.y, w = vel.z, m = mu;
        const Long alpha = 2.0L / std::sqrt(x * x + y * y + z * z) - (u * u + v * v + w * w) / m;
        Long period = std::numeric_limits<Long>::infinity();  // s
        if (alpha > 0.0L) period = 6.283185307179586476925286766559L / std::sqrt(m * alpha * alpha * alpha);
        passes = dt >= period;
        dt = static_cast<double>(std::fmod(static_cast<Long>(dt), period));
    }
    double x = 0.0;
    if (dt > 0.0 && !Anomaly(p, rootMu * dt, x)) return Coast::kUnsolved;
    const double z = p.alpha * x * x;
    double c, s;
    Stumpff(z, c, s);
    const double x2c = x * x * c, x3s = x * x * x * s;
    // Lagrange's coefficients: the new state in the old one's position and velocity.
    const double f = 1.0 - x2c / r0, g = dt - x3s / rootMu;
    const VECTOR3 pos1 = pos * f + vel * g;
    const double r1 = length(pos1);
    const double fDot = rootMu / (r1 * r0) * x * (z * s - 1.0), gDot = 1.0 - x2c / r1;
    const VECTOR3 vel1 = pos * fDot + vel * gDot;
    if (r1 == 0.0) return Coast::kThroughCentre;
    if (!Finite(pos1) || !Finite(vel1)) return Coast::kUnsolved;
    if (p.alpha > 0.0) {
        // The periapsis is at eccentric anomaly 0: passed when the anomaly, from E0 in (-pi, pi], moves
        // across 0 or 2 pi.
        const double e0 = std::atan2(p.sigma0 * std::sqrt(p.alpha), 1.0 - p.alpha * r0);
        const double e1 = e0 + std::sqrt(p.alpha) * x;
        passes = passes || (e0 <= 0.0 && e1 >= 0.0) || e1 >= PI2;
    } else {
        // An open path has one periapsis, passed where the distance turns from falling to rising.
        passes = dotp(pos, vel) < 0.0 && dotp(pos1, vel1) >= 0.0;
    }
    lowest = passes ? periapsis : std::fmin(r0, r1);
    pos = pos1;
    vel = vel1;
    return Coast::kMoved;
}

}  // namespace vhost
