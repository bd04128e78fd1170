// The host's pure physics models: standard atmosphere, thruster performance, orbital elements, and the
// cutting of a frame into sub-steps.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <random>

#include "atmosphere_1976_reference.h"
#include "host_test_support.h"
#include "physics/atmosphere.h"
#include "physics/gravity.h"
#include "physics/orbit.h"
#include "physics/propulsion.h"
#include "physics/rigid_body.h"
#include "physics/step.h"

namespace {

constexpr double kEarthMu = 398600439968871.2;  // m^3/s^2
constexpr double kEarthRadius = 6371010.0;      // m

// ---------------------------------------------------------------------------------------------
// Atmosphere

TEST(PhysicsAtmosphere, SeaLevel101325PaAndDensity1_225) {
    vhost::AtmosphereState s = vhost::StandardAtmosphere(0.0);
    EXPECT_NEAR(s.pressure, 101325.0, 101.325) << "101325 Pa at 0 m within 0.1 %";
    EXPECT_NEAR(s.density, 1.225, 1.225e-3) << "1.225 kg/m^3 at 0 m within 0.1 %";
    EXPECT_NEAR(s.temperature, 288.15, 1e-9);
    EXPECT_NEAR(s.speedOfSound, 340.29, 0.01);
}

TEST(PhysicsAtmosphere, FollowsThe1976TableByGeometricAltitude) {
    // Pressure and density of the published 1976 table at geometric altitudes: within 1 % in the
    // layers below 86 km, within the table's last digit above.
    struct Row {
        double km;
        double pressure;   // Pa
        double density;    // kg/m^3
        double tolerance;  // relative
    };
    const Row rows[] = {
        {0, 1.01325e5, 1.2250, 0.01},      {11, 2.2700e4, 3.6480e-1, 0.01},
        {20, 5.5293e3, 8.8910e-2, 0.01},   {32, 8.8906e2, 1.3555e-2, 0.01},
        {47, 1.1585e2, 1.4965e-3, 0.01},   {51, 7.0458e1, 9.0690e-4, 0.01},
        {71, 4.4796, 7.1965e-5, 0.01},     {86, 3.7338e-1, 6.958e-6, 0.01},
        {100, 3.2011e-2, 5.604e-7, 1e-3},  {150, 4.5422e-4, 2.076e-9, 1e-3},
        {200, 8.4736e-5, 2.541e-10, 1e-3}, {300, 8.7704e-6, 1.916e-11, 1e-3},
        {500, 3.0236e-7, 5.215e-13, 1e-3}, {1000, 7.5138e-9, 3.561e-15, 1e-3},
    };
    for (const Row &row : rows) {
        vhost::AtmosphereState s = vhost::StandardAtmosphere(row.km * 1000.0);
        SCOPED_TRACE(row.km);
        EXPECT_NEAR(s.pressure, row.pressure, row.pressure * row.tolerance);
        EXPECT_NEAR(s.density, row.density, row.density * row.tolerance);
    }
}

TEST(PhysicsAtmosphere, Within0_5PercentOfThe1976StandardEveryHalfKilometreFrom86To1000Km) {
    // The reference is the standard's published table at the heights it gives and, between them, the
    // standard's model computed from its equations (number densities of N2, O, O2, Ar, He and H) by
    // host/src/physics/upper_atmosphere.py. The script checks its model against the published table;
    // here too: within 0.25 % at every published height (0.1 % but for the pressure at 105 km).
    // The worst relative error of pressure and density, the worst temperature error in units of the
    // reference's rounding, and where.
    struct Worst {
        double error = 0.0, km = 0.0;
        void Take(double e, double at) {
            if (!(std::fabs(e) <= error)) error = std::fabs(e), km = at;
        }
    } pressure, density, temperature, modelPressure, modelDensity;
    size_t published = 0;
    int compared = 0;
    using vhost_test::kPublished1976;
    for (const vhost_test::AtmosphereReference &model : vhost_test::kModel1976) {
        vhost_test::AtmosphereReference want = model;
        // The reference's temperature is rounded to 1e-4 K, the published one to 0.01 K.
        double kelvin = 1e-4;
        if (published < std::size(kPublished1976) && kPublished1976[published].km == model.km) {
            want = kPublished1976[published++];
            kelvin = 0.005;
            modelPressure.Take(model.pressure / want.pressure - 1.0, model.km);
            modelDensity.Take(model.density / want.density - 1.0, model.km);
            EXPECT_NEAR(model.temperature, want.temperature, kelvin) << "the script's model at " << model.km;
        }
        const vhost::AtmosphereState s = vhost::StandardAtmosphere(model.km * 1000.0);
        pressure.Take(s.pressure / want.pressure - 1.0, model.km);
        density.Take(s.density / want.density - 1.0, model.km);
        temperature.Take((s.temperature - want.temperature) / kelvin, model.km);
        EXPECT_NEAR(s.speedOfSound, std::sqrt(1.4 * s.pressure / s.density), 1e-9) << model.km;
        ++compared;
    }
    EXPECT_EQ(published, std::size(kPublished1976)) << "every published height met";
    EXPECT_EQ(compared, 1829) << "86 km to 1000 km every 0.5 km";
    EXPECT_LT(modelPressure.error, 2.5e-3) << "the script's model at " << modelPressure.km << " km";
    EXPECT_LT(modelDensity.error, 2.5e-3) << "the script's model at " << modelDensity.km << " km";
    EXPECT_LT(pressure.error, 5e-3) << "pressure at " << pressure.km << " km";
    EXPECT_LT(density.error, 5e-3) << "density at " << density.km << " km";
    EXPECT_LE(temperature.error, 1.0)
        << "kinetic temperature beyond the reference's rounding at " << temperature.km << " km";
}

TEST(PhysicsAtmosphere, KineticTemperatureFrom80KmAndNoStepAt86Km) {
    // From 80 km the kinetic temperature is the molecular-scale one (214.65 K at 71 km geopotential,
    // falling 2 K/km) times the standard's ratio M / M0 of the mean molecular weight to the sea-level one;
    // pressure and density stay those of the molecular-scale temperature.
    const double ratio[] = {1.0,      0.999996, 0.999989, 0.999971, 0.999941, 0.999909, 0.999870,
                            0.999829, 0.999786, 0.999741, 0.999694, 0.999641, 0.999579};
    for (int i = 0; i < 13; ++i) {
        const double z = 80000.0 + 500.0 * i;  // m, geometric
        const double molecular = 214.65 - 0.002 * (6356766.0 * z / (6356766.0 + z) - 71000.0);  // K
        const vhost::AtmosphereState s = vhost::StandardAtmosphere(i == 12 ? std::nextafter(z, 0.0) : z);
        SCOPED_TRACE(z);
        // At 86 km the standard's 186.8673 K, which its six-digit ratio meets to 1e-4 K.
        EXPECT_NEAR(s.temperature, molecular * ratio[i], i == 12 ? 1e-4 : 1e-9);
        EXPECT_NEAR(s.density, s.pressure * 28.9644 / (8314.32 * molecular), s.density * 1e-12);
    }
    // At 86 km the layers below meet the unmixed air above: no step in any value.
    const vhost::AtmosphereState below = vhost::StandardAtmosphere(std::nextafter(86000.0, 0.0));
    const vhost::AtmosphereState above = vhost::StandardAtmosphere(86000.0);
    EXPECT_NEAR(above.temperature, 186.8673, 1e-9);
    EXPECT_NEAR(below.temperature, above.temperature, 1e-9);
    EXPECT_NEAR(below.pressure / above.pressure, 1.0, 1e-12);
    EXPECT_NEAR(below.density / above.density, 1.0, 1e-12);
    EXPECT_NEAR(below.speedOfSound, above.speedOfSound, 1e-9);
}

TEST(PhysicsAtmosphere, FallsSmoothlyAndStaysPositiveUpTo1000Km) {
    double previous = vhost::StandardAtmosphere(-100.0).pressure;
    for (double h = 0.0; h <= 1.0e6; h += 250.0) {
        vhost::AtmosphereState s = vhost::StandardAtmosphere(h);
        ASSERT_LT(s.pressure, previous) << "pressure must fall with altitude at " << h << " m";
        ASSERT_GT(s.pressure, 0.0) << h;
        ASSERT_GT(s.density, 0.0) << h;
        // No jump at the layer boundaries or at 86 km: 250 m never loses more than 5 %.
        ASSERT_GT(s.pressure, 0.95 * previous) << "jump at " << h << " m";
        previous = s.pressure;
    }
}

// ---------------------------------------------------------------------------------------------
// Thrusters

TEST(PhysicsPropulsion, IspAndThrustFollowAmbientPressure) {
    struct Row {
        const char *what;
        double ispVac, ispRef, pRef, pressure;
        double isp;  // m/s
    };
    const Row rows[] = {
        {"vacuum", 3000.0, 2500.0, 101400.0, 0.0, 3000.0},
        {"at the reference pressure", 3000.0, 2500.0, 101400.0, 101400.0, 2500.0},
        {"half way", 3000.0, 2500.0, 101400.0, 50700.0, 2750.0},
        {"never below 0", 3000.0, 500.0, 1000.0, 101325.0, 0.0},
        {"no reference value given", 3000.0, 0.0, 101400.0, 101325.0, 3000.0},
    };
    const double max0 = 1.0e6;  // N
    for (const Row &r : rows) {
        EXPECT_DOUBLE_EQ(vhost::ThrusterIsp(r.ispVac, r.ispRef, r.pRef, r.pressure), r.isp) << r.what;
        double thrust = vhost::ThrusterMax(max0, r.ispVac, r.ispRef, r.pRef, r.pressure);
        EXPECT_DOUBLE_EQ(thrust, max0 / r.ispVac * r.isp) << r.what << ": fixed flow, thrust follows isp";
    }
}

TEST(PhysicsPropulsion, SeaLevelThrustIsMax0TimesIspRefOverIspVac) {
    double thrust = vhost::ThrusterMax(2.0e5, 3200.0, 2800.0, 101325.0, 101325.0);
    EXPECT_NEAR(thrust, 2.0e5 * 2800.0 / 3200.0, 1e-6) << "max0 isp_ref / isp_vac at sea level";
}

TEST(PhysicsPropulsion, ThrusterWithoutIspGivesNoThrust) {
    EXPECT_EQ(vhost::ThrusterMax(1.0e5, 0.0, 0.0, 101325.0, 0.0), 0.0);
}

// ---------------------------------------------------------------------------------------------
// Orbital elements

using vhost_test::OrbitState;
using vhost_test::StateOnOrbit;

TEST(PhysicsOrbit, KnownEllipseWithin1e6Relative) {
    const double rp = kEarthRadius + 300e3, ra = kEarthRadius + 2000e3;  // m
    const double e = (ra - rp) / (ra + rp);
    const double a = 0.5 * (ra + rp);
    const double inc = 28.5 * RAD, lan = 40.0 * RAD, argPeri = 30.0 * RAD;
    const double n = std::sqrt(kEarthMu / (a * a * a));
    const double period = PI2 / n;
    const double anomalies[] = {60.0 * RAD, 200.0 * RAD};
    for (double nu : anomalies) {
        OrbitState s = StateOnOrbit(rp, e, inc, lan, argPeri, nu);
        ELEMENTS el;
        ORBITPARAM prm;
        ASSERT_TRUE(vhost::OrbitalElements(s.pos, s.vel, kEarthMu, el, &prm));
        double ecc = std::atan2(std::sqrt(1 - e * e) * std::sin(nu), e + std::cos(nu));
        double mean = std::fmod(ecc - e * std::sin(ecc) + PI2, PI2);
        double apT = mean < PI ? (PI - mean) / n : (3 * PI - mean) / n;
        SCOPED_TRACE(nu * DEG);
        EXPECT_NEAR(el.a, a, a * 1e-6);
        EXPECT_NEAR(el.e, e, e * 1e-6);
        EXPECT_NEAR(el.i, inc, inc * 1e-6) << "inclination within 1e-6";
        EXPECT_NEAR(el.theta, lan, lan * 1e-6);
        EXPECT_NEAR(el.omegab, lan + argPeri, (lan + argPeri) * 1e-6);
        EXPECT_NEAR(prm.ApD, ra, ra * 1e-6) << "apoapsis within 1e-6";
        EXPECT_NEAR(prm.PeD, rp, rp * 1e-6) << "periapsis within 1e-6";
        EXPECT_NEAR(prm.T, period, period * 1e-6);
        EXPECT_NEAR(prm.ApT, apT, apT * 1e-6) << "time to apoapsis within 1e-6";
        EXPECT_NEAR(prm.TrA, nu, nu * 1e-6);
    }
}

TEST(PhysicsOrbit, EastwardEquatorialOrbitHasInclinationZero) {
    // On the equator at +x, moving east (+z in the host's frame, the body's direction of rotation).
    double r = kEarthRadius + 300e3;
    double v = std::sqrt(kEarthMu / r);
    ELEMENTS el;
    ORBITPARAM prm;
    ASSERT_TRUE(vhost::OrbitalElements(_V(r, 0, 0), _V(0, 0, v), kEarthMu, el, &prm));
    EXPECT_NEAR(el.i, 0.0, 1e-12);
    EXPECT_NEAR(el.e, 0.0, 1e-9);
    EXPECT_NEAR(prm.ApD, r, r * 1e-9);
    ASSERT_TRUE(vhost::OrbitalElements(_V(r, 0, 0), _V(0, 0, -v), kEarthMu, el, nullptr));
    EXPECT_NEAR(el.i, PI, 1e-12) << "westward is retrograde";
    // Moving north across the equator: polar orbit whose ascending node is at +x.
    ASSERT_TRUE(vhost::OrbitalElements(_V(r, 0, 0), _V(0, v, 0), kEarthMu, el, nullptr));
    EXPECT_NEAR(el.i, PI05, 1e-12);
    EXPECT_NEAR(el.theta, 0.0, 1e-12);
}

TEST(PhysicsOrbit, OpenOrbitHasNoPeriodOrApoapsisTime) {
    double r = kEarthRadius + 300e3;
    double v = 1.2 * std::sqrt(2.0 * kEarthMu / r);
    ELEMENTS el;
    ORBITPARAM prm;
    ASSERT_TRUE(vhost::OrbitalElements(_V(r, 0, 0), _V(0, 1000.0, v), kEarthMu, el, &prm));
    EXPECT_GT(el.e, 1.0);
    EXPECT_LT(el.a, 0.0);
    EXPECT_EQ(prm.T, 0.0);
    EXPECT_EQ(prm.ApT, 0.0);
    EXPECT_TRUE(std::isfinite(prm.PeT));
}

TEST(PhysicsOrbit, StateWithoutAnOrbitIsRefused) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const OrbitState bad[] = {
        {_V(0, 0, 0), _V(0, 0, 7000)},        // at the centre
        {_V(7e6, 0, 0), _V(100, 0, 0)},       // straight up or down
        {_V(7e6, nan, 0), _V(0, 0, 7000)},    // poisoned position
        {_V(7e6, 0, 0), _V(0, 0, HUGE_VAL)},  // poisoned velocity
    };
    for (const OrbitState &s : bad) {
        ELEMENTS el{};
        EXPECT_FALSE(vhost::OrbitalElements(s.pos, s.vel, kEarthMu, el, nullptr));
    }
}

// ---------------------------------------------------------------------------------------------
// Sub-steps

TEST(PhysicsSubSteps, AtMostATenthOfASecondAndHalfARadianEachUpTo100RadPerSecond) {
    struct Row {
        double dt, rate;  // s, rad/s
        int want;
    };
    const Row rows[] = {
        {0.1, 0.0, 1},            // a 0.1 s frame at time acceleration 1 is one step
        {0.3, 0.0, 3},            // exact multiples of 0.1 s despite rounding
        {0.001, 0.0, 1},          // a short frame is one step
        {0.5, 5.3, 6},            // a tumbling spent booster: 2.65 rad over the frame
        {0.1, 100.0, 20},         // the fastest rate followed: 10 rad over the frame
        {0.5, 1.0e6, 100},        // a run-away spin takes the steps of 100 rad/s
        {0.5, 2.5e7, 100},        // as fast as spent boosters spun up by a fuzzed state
        {1000.0, 0.0, 10000},     // time acceleration 10000 at 0.1 s frames
        {1000.0, 100.0, 100000},  // followed rate at that acceleration: the cap
        {1.0e4, 0.0, 100000},     // time acceleration 100000
        {1.0e6, 1.0e6, 100000},   // beyond every bound: the cap
    };
    for (const Row &r : rows) {
        EXPECT_EQ(vhost::SubStepCount(r.dt, r.rate), r.want)
            << "dt " << r.dt << " s, rate " << r.rate << " rad/s";
    }
}

TEST(PhysicsSubSteps, CountForARateVectorAgreesWithTheCountForItsLength) {
    // Frames around 0.1 s and turns around 0.5 rad, where the one-step shortcut ends, and far beyond.
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    const double lengths[] = {0.001, 0.05, 0.0999999, 0.1, 0.1000001, 0.2, 0.3, 1.0, 1000.0};
    const double turns[] = {0.0, 0.1, 0.45, 0.48, 0.49, 0.4999999, 0.5, 0.5000001, 0.52, 0.6, 1.0, 20.0};
    for (double dt : lengths)
        for (double turn : turns)
            for (int i = 0; i < 20; ++i) {
                VECTOR3 w = _V(unit(rng), unit(rng), unit(rng));
                w = length(w) > 0.0 ? w * (turn / dt / length(w)) : w;
                EXPECT_EQ(vhost::SubStepCountAt(dt, w), vhost::SubStepCount(dt, length(w)))
                    << "dt " << dt << " s, turn " << turn << " rad";
            }
}

TEST(PhysicsFiniteness, KinematicsFiniteFindsEachValueThatIsNotFiniteAndOnlyThose) {
    vhost::VesselState s;
    s.rpos = _V(6.4e6, -1.5e5, 3.0e4);
    s.rvel = _V(-120.0, 7.6e3, 0.25);
    s.R = _M(0.6, 0, 0.8, 0, 1, 0, -0.8, 0, 0.6);
    s.vrot = _V(0.01, -0.002, 5.3);
    EXPECT_TRUE(vhost::KinematicsFinite(s));
    double *values[18] = {&s.rpos.x, &s.rpos.y, &s.rpos.z, &s.rvel.x, &s.rvel.y,
                          &s.rvel.z, &s.vrot.x, &s.vrot.y, &s.vrot.z};
    for (int i = 0; i < 9; ++i) values[9 + i] = &s.R.data[i];
    const double inf = std::numeric_limits<double>::infinity();
    for (int i = 0; i < 18; ++i)
        for (double bad : {std::numeric_limits<double>::quiet_NaN(), inf, -inf}) {
            vhost::VesselState t = s;
            *(values[i] - &s.rpos.x + &t.rpos.x) = bad;
            EXPECT_FALSE(vhost::KinematicsFinite(t)) << "value " << i << " = " << bad;
        }
    // Finite values whose sum overflows, or cancels an overflow, are finite all the same.
    vhost::VesselState big = s;
    big.rpos = _V(1.7e308, 1.7e308, 1.7e308);
    EXPECT_TRUE(vhost::KinematicsFinite(big));
    big.rvel = _V(-1.7e308, -1.7e308, -1.7e308);
    big.vrot = _V(1.7e308, 0, 0);
    EXPECT_TRUE(vhost::KinematicsFinite(big));
    big.R.data[8] = -inf;
    EXPECT_FALSE(vhost::KinematicsFinite(big));
}

TEST(PhysicsRigidBody, AnAxisWithoutInertiaKeepsItsRateWhileTheOthersTurn) {
    // Torque about y on a body without inertia about x: x keeps its rate exactly, nothing turns NaN.
    MATRIX3 R = _M(1, 0, 0, 0, 1, 0, 0, 0, 1);
    VECTOR3 w = _V(0.1, 0.0, 0.0);
    vhost::AdvanceRotation(R, w, _V(0.0, 2.0, 0.0), _V(0.0, 1.0, 1.0), 0.1);
    EXPECT_EQ(w.x, 0.1);
    EXPECT_NEAR(w.y, 0.2, 1e-4) << "2 N m on 1 kg m^2 for 0.1 s, less a little turned into z";
    EXPECT_TRUE(std::isfinite(w.z));
    for (double x : R.data) EXPECT_TRUE(std::isfinite(x));
}

TEST(PhysicsGravity, PointMassFieldIsMuOverR2InwardAndZeroAtTheCentre) {
    const double mu = 398600439968871.2, r = 7.0e6;  // m^3/s^2, m
    const VECTOR3 g = vhost::GravityAcceleration(_V(0.0, 0.0, r), mu);
    EXPECT_EQ(g.x, 0.0);
    EXPECT_NEAR(g.z, -mu / (r * r), 1e-12);
    const VECTOR3 centre = vhost::GravityAcceleration(_V(0.0, 0.0, 0.0), mu);
    EXPECT_EQ(centre.x, 0.0);
    EXPECT_EQ(centre.y, 0.0);
    EXPECT_EQ(centre.z, 0.0);
}

}  // namespace

namespace {

// The anomalies and longitudes of an ellipse: eccentric anomaly E from tan(E/2) = sqrt((1-e)/(1+e))
// tan(nu/2), mean anomaly M = E - e sin E, mean longitude L = Omega + omega + M and true longitude
// Omega + omega + nu; the time to periapsis (2 pi - M) / n; the semi-minor axis a sqrt(1 - e^2) and the
// semi-latus rectum a (1 - e^2).
TEST(PhysicsOrbit, AnomaliesAndLongitudesOfAnEllipse) {
    const double rp = kEarthRadius + 300e3, ra = kEarthRadius + 2000e3;  // m
    const double e = (ra - rp) / (ra + rp), a = 0.5 * (ra + rp), n = std::sqrt(kEarthMu / (a * a * a));
    const double lan = 40.0 * RAD, argPeri = 30.0 * RAD;
    const auto wrap = [](double x) { return std::fmod(std::fmod(x, PI2) + PI2, PI2); };
    for (double nu : {60.0 * RAD, 200.0 * RAD}) {
        SCOPED_TRACE(nu * DEG);
        const OrbitState s = StateOnOrbit(rp, e, 28.5 * RAD, lan, argPeri, nu);
        ELEMENTS el;
        ORBITPARAM prm;
        ASSERT_TRUE(vhost::OrbitalElements(s.pos, s.vel, kEarthMu, el, &prm));
        const double E = wrap(2 * std::atan(std::sqrt((1 - e) / (1 + e)) * std::tan(nu / 2)));
        const double M = wrap(E - e * std::sin(E));
        EXPECT_NEAR(prm.EcA, E, 1e-9);
        EXPECT_NEAR(prm.MnA, M, 1e-9);
        EXPECT_NEAR(el.L, wrap(lan + argPeri + M), 1e-9);
        EXPECT_NEAR(prm.MnL, wrap(lan + argPeri + M), 1e-9);
        EXPECT_NEAR(prm.TrL, wrap(lan + argPeri + nu), 1e-9);
        EXPECT_NEAR(prm.PeT, (PI2 - M) / n, 1e-6);
        EXPECT_NEAR(prm.SMi, a * std::sqrt(1 - e * e), 1e-6);
        EXPECT_NEAR(prm.Lec, a * (1 - e * e), 1e-6);
    }
}

}  // namespace
