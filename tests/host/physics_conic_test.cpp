// Coasting along a conic over long frames, held against a two-body solution of the test's own: the
// universal anomaly in long double found by bisection alone, with no revolutions taken off.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "host_test_support.h"
#include "physics/conic.h"

namespace {
// Named within: the tests' sources are built as one unit.
namespace conic {

constexpr double kMu = 398600439968871.2;  // m^3/s^2, the host's body

using Real = long double;

struct Exact {
    Real pos[3], vel[3];
};

Real Dot(const Real *a, const Real *b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// c2(psi) = (1 - cos sqrt psi) / psi and c3(psi) = (sqrt psi - sin sqrt psi) / sqrt(psi)^3 (their
// hyperbolic forms for psi < 0); their power series where |psi| < 1, summed to the last bit.
void C2C3(Real psi, Real &c2, Real &c3) {
    if (std::fabs(psi) < 1.0L) {
        Real term2 = 0.5L, term3 = 1.0L / 6.0L;
        c2 = c3 = 0.0L;
        for (int k = 1; k < 40; ++k) {
            c2 += term2;
            c3 += term3;
            term2 *= -psi / ((2 * k + 1) * (2 * k + 2));
            term3 *= -psi / ((2 * k + 2) * (2 * k + 3));
        }
    } else if (psi > 0.0L) {
        const Real q = std::sqrt(psi), half = std::sin(0.5L * q);
        c2 = 2.0L * half * half / psi;
        c3 = (q - std::sin(q)) / (psi * q);
    } else {
        const Real q = std::sqrt(-psi);
        c2 = (std::cosh(q) - 1.0L) / -psi;
        c3 = (std::sinh(q) - q) / (-psi * q);
    }
}

// The state `t` seconds on from (pos, vel) under a point mass of parameter mu, everything in long
// double. The universal anomaly chi is bracketed and bisected until the bracket cannot shrink.
Exact TwoBody(const VECTOR3 &p0, const VECTOR3 &v0, double mu, double t) {
    const Real r0v[3] = {p0.x, p0.y, p0.z}, v0v[3] = {v0.x, v0.y, v0.z};
    const Real m = mu, sqm = std::sqrt(m), r0 = std::sqrt(Dot(r0v, r0v));
    const Real rv = Dot(r0v, v0v) / sqm, alpha = 2.0L / r0 - Dot(v0v, v0v) / m;
    const Real goal = sqm * static_cast<Real>(t);
    // sqrt(mu) t(chi), and the distance r(chi) = d(sqrt(mu) t)/d chi.
    const auto timeAt = [&](Real chi, Real &r) {
        Real c2, c3;
        const Real psi = alpha * chi * chi;
        C2C3(psi, c2, c3);
        r = chi * chi * c2 + rv * chi * (1.0L - psi * c3) + r0 * (1.0L - psi * c2);
        return chi * chi * chi * c3 + rv * chi * chi * c2 + r0 * chi * (1.0L - psi * c3);
    };
    Real lo = 0.0L, hi = goal / r0 + 1.0L, r;
    while (timeAt(hi, r) < goal) {  // an overflow (inf, or NaN from inf - inf) ends it too
        lo = hi;
        hi *= 2.0L;
    }
    for (;;) {
        const Real mid = 0.5L * (lo + hi);
        if (mid <= lo || mid >= hi) break;
        (timeAt(mid, r) < goal ? lo : hi) = mid;
    }
    const Real chi = 0.5L * (lo + hi), psi = alpha * chi * chi;
    Real c2, c3;
    C2C3(psi, c2, c3);
    timeAt(chi, r);
    const Real f = 1.0L - chi * chi * c2 / r0, g = static_cast<Real>(t) - chi * chi * chi * c3 / sqm;
    const Real fDot = sqm / (r * r0) * chi * (psi * c3 - 1.0L), gDot = 1.0L - chi * chi * c2 / r;
    Exact e;
    for (int i = 0; i < 3; ++i) {
        e.pos[i] = f * r0v[i] + g * v0v[i];
        e.vel[i] = fDot * r0v[i] + gDot * v0v[i];
    }
    return e;
}

// |a - b| / |b| for a state's position or velocity.
double Off(const VECTOR3 &a, const Real *b) {
    const Real d[3] = {a.x - b[0], a.y - b[1], a.z - b[2]};
    return static_cast<double>(std::sqrt(Dot(d, d) / Dot(b, b)));
}

struct Start {
    const char *name;
    VECTOR3 pos, vel;
};

Start OnOrbit(const char *name, double rp, double e, double inc, double trueAnomaly) {
    const vhost_test::OrbitState s = vhost_test::StateOnOrbit(rp, e, inc, 0.7, 0.4, trueAnomaly);
    return {name, s.pos, s.vel};
}

// The sweep: open paths from barely open to e = 1000, leaving the periapsis, passing it within the
// frames and receding; radial escapes; the same retrograde; and ellipses from the circle to barely closed.
std::vector<Start> Starts() {
    const double rp = 7.0e6, vEscape = std::sqrt(2.0 * kMu / rp);
    return {
        {"issue's hyperbola", _V(7.0e6, 0, 0), _V(0, 0, 15000)},
        {"issue's hyperbola retrograde", _V(7.0e6, 0, 0), _V(0, 0, -15000)},
        OnOrbit("e 1.000001 from periapsis", rp, 1.000001, 0.3, 0.0),
        OnOrbit("e 1.000001 incoming", rp, 1.000001, 0.3, -2.0),
        OnOrbit("e 1.001 incoming", rp, 1.001, 0.3, -1.5),
        OnOrbit("e 1.1 receding", rp, 1.1, 0.3, 1.0),
        OnOrbit("e 2 incoming", rp, 2.0, 0.3, -1.5),
        OnOrbit("e 10 incoming retrograde", rp, 10.0, PI - 0.3, -1.4),
        OnOrbit("e 1000 from periapsis", rp, 1000.0, 0.3, 0.0),
        OnOrbit("e 1000 incoming retrograde", rp, 1000.0, PI - 0.3, -1.5),
        {"radial escape", _V(0, rp, 0), _V(0, 15000, 0)},
        {"radial, barely escaping", _V(rp, 0, 0), _V(1.000001 * vEscape, 0, 0)},
        // Closed by the last bit of a double, open in long double: 1/a is 5e-23 or -1e-23 per metre.
        {"at escape speed", _V(1941167.3879612444, 1441567.9005558291, 3763323.1263085487),
         _V(11229.638218804503, -2057.3299600199807, 6919.7347435103156)},
        OnOrbit("circle 300 km", 6671010.0, 0.0, 0.9, 0.0),
        OnOrbit("ellipse e 0.5 retrograde", rp, 0.5, PI - 0.3, 2.0),
        OnOrbit("ellipse e 0.99", rp, 0.99, 0.3, -1.0),
        OnOrbit("ellipse e 0.999999", rp, 0.999999, 0.3, 0.5),
    };
}

TEST(PhysicsConic, ReferenceGivesTheTwoBodyPlaceOfAnEscapeAfterAMillionSeconds) {
    // 7000 km out at 15 km/s, square to the radius: (-3.570290685e9, 0, 9.943185346e9) m after 1e6 s.
    const Exact e = TwoBody(_V(7.0e6, 0, 0), _V(0, 0, 15000), kMu, 1e6);
    EXPECT_NEAR(static_cast<double>(e.pos[0]), -3.570290685e9, 1.0);
    EXPECT_NEAR(static_cast<double>(e.pos[1]), 0.0, 1e-6);
    EXPECT_NEAR(static_cast<double>(e.pos[2]), 9.943185346e9, 1.0);
}

TEST(PhysicsConic, EveryFrameAgreesWithTheTwoBodySolutionOnOpenAndClosedPathsAlike) {
    // Ten frames of each length from every start, each frame against the two-body solution from where
    // it began, within 1e-9 of the distance and of the speed. An open path's end is held against one
    // solution over all ten frames too; a closed one's is not: there a state's last bit of energy moves
    // it along by 1e-16 of the revolutions flown, 1e-7 after 1e11 s in low orbit.
    const double frames[] = {1e4, 1e5, 2e5, 5e5, 1e6, 1e7, 1e8, 1e9, 1e10};  // s
    constexpr int kFrames = 10;
    for (const Start &s : Starts()) {
        for (double frame : frames) {
            SCOPED_TRACE(std::string(s.name) + ", frames of " + std::to_string(frame) + " s");
            VECTOR3 pos = s.pos, vel = s.vel;
            for (int i = 0; i < kFrames; ++i) {
                const Exact e = TwoBody(pos, vel, kMu, frame);
                double lowest;
                ASSERT_EQ(vhost::AdvanceOnConic(pos, vel, kMu, frame, lowest), vhost::Coast::kMoved) << i;
                EXPECT_LT(Off(pos, e.pos), 1e-9) << "position after frame " << i;
                EXPECT_LT(Off(vel, e.vel), 1e-9) << "velocity after frame " << i;
            }
            if (dotp(s.vel, s.vel) < 2.0 * kMu / length(s.pos)) continue;
            const Exact e = TwoBody(s.pos, s.vel, kMu, kFrames * frame);
            EXPECT_LT(Off(pos, e.pos), 1e-9) << "position after all frames";
            EXPECT_LT(Off(vel, e.vel), 1e-9) << "velocity after all frames";
        }
    }
}

TEST(PhysicsConic, AStateBeyondTheRangeOfNumbersIsNotSolvedAndStaysAsItWas) {
    // At 1e300 m/s for 1e10 s, or escaping for 1e306 s: no finite place to move to.
    struct Row {
        const char *name;
        VECTOR3 vel;
        double dt;
    };
    const Row rows[] = {
        {"faster than numbers reach", _V(0, 0, 1e300), 1e10},
        {"escaping for 1e306 s", _V(0, 0, 15000), 1e306},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        VECTOR3 pos = _V(7.0e6, 0, 0), vel = row.vel;
        double lowest;
        EXPECT_EQ(vhost::AdvanceOnConic(pos, vel, kMu, row.dt, lowest), vhost::Coast::kUnsolved);
        EXPECT_EQ(pos.x, 7.0e6);
        EXPECT_EQ(vel.z, row.vel.z);
    }
}

}  // namespace conic
}  // namespace
