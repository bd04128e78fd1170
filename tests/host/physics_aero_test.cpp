// Airfoil forces, angle conventions and rotational drag of the host's aerodynamics.
#include <gtest/gtest.h>

#include <cmath>

#include "physics/aerodynamics.h"

namespace {

// What the coefficient function was last called with, and fixed coefficients it hands back.
struct CoeffProbe {
    static double aoa, mach, reynolds;
    static constexpr double cl = 0.8, cm = -0.05, cd = 0.3;
    static void Func(double a, double M, double Re, double *l, double *m, double *d) {
        aoa = a;
        mach = M;
        reynolds = Re;
        *l = cl;
        *m = cm;
        *d = cd;
    }
};
double CoeffProbe::aoa, CoeffProbe::mach, CoeffProbe::reynolds;

TEST(PhysicsAero, AngleOfAttackIsPositiveWithTheNoseAboveTheFlow) {
    const double alpha = 10.0 * RAD;
    // Nose pitched up by alpha over a level flight path: the air comes from below the nose.
    VECTOR3 airspeed = _V(0, -std::sin(alpha), std::cos(alpha)) * 100.0;
    EXPECT_NEAR(vhost::AngleOfAttack(airspeed), alpha, 1e-12);
    EXPECT_NEAR(vhost::SlipAngle(_V(-std::sin(alpha), 0, std::cos(alpha))), alpha, 1e-12);
}

TEST(PhysicsAero, VerticalAirfoilLiftAcrossFlowDragAlongItMomentAboutX) {
    const double alpha = 10.0 * RAD, speed = 200.0;  // m/s
    VECTOR3 airspeed = _V(0, -std::sin(alpha), std::cos(alpha)) * speed;
    vhost::AtmosphereState air = vhost::StandardAtmosphere(0.0);
    const double chord = 2.0, area = 10.0;  // m, m^2
    vhost::AirfoilGeometry foil{LIFT_VERTICAL, _V(0, 0, -5), CoeffProbe::Func, chord, area};
    vhost::AeroLoads loads;
    vhost::AddAirfoilLoads(foil, airspeed, air, loads);

    EXPECT_NEAR(CoeffProbe::aoa, alpha, 1e-12);
    EXPECT_NEAR(CoeffProbe::mach, speed / air.speedOfSound, 1e-12);
    const double reynolds = 1.225 * speed * chord / 1.7894e-5;  // sea-level viscosity, kg/(m s)
    EXPECT_NEAR(CoeffProbe::reynolds, reynolds, 1e-3 * reynolds);
    double qS = 0.5 * air.density * speed * speed * area;
    EXPECT_NEAR(length(loads.lift), qS * CoeffProbe::cl, 1e-6);
    EXPECT_NEAR(dotp(loads.lift, airspeed), 0.0, 1e-6) << "lift is across the flow";
    EXPECT_GT(loads.lift.y, 0.0) << "positive lift points up";
    EXPECT_EQ(loads.lift.x, 0.0) << "lift stays in the airfoil's plane";
    EXPECT_NEAR(length(loads.drag), qS * CoeffProbe::cd, 1e-6);
    EXPECT_NEAR(dotp(unit(loads.drag), unit(airspeed)), -1.0, 1e-12) << "drag opposes the flow";
    // Force at the tail (z = -5 m) plus the airfoil's own moment q S c cm about x.
    VECTOR3 f = loads.lift + loads.drag;
    EXPECT_NEAR(loads.torque.x, crossp(f, foil.ref).x + qS * chord * CoeffProbe::cm, 1e-6);
    EXPECT_LT(crossp(f, foil.ref).x, 0.0) << "an upward force behind the centre pitches the nose down";
}

TEST(PhysicsAero, LiftTowardsTheNoseSideAndMomentTurnsTheAngleInBothPlanes) {
    // The airflow 10 deg off the nose in the airfoil's plane: below it for vertical lift, to the left
    // (-x) for horizontal lift, so the angle is +10 deg in both. Positive cl lifts towards the nose's
    // side (+y, +x); a moment coefficient of either sign turns the vessel so that the angle moves the
    // same way. A vessel point r moves at r x w, so a fixed airflow a drifts at w x a in its frame.
    struct Row {
        const char *what;
        int orientation;
        VECTOR3 airspeed;  // unit, vessel frame
        int side;          // axis the positive lift points along
        int across;        // axis the lift never has
        double (*angle)(const VECTOR3 &);
    };
    const double a = 10.0 * RAD;
    const Row rows[] = {
        {"vertical", LIFT_VERTICAL, {{0, -std::sin(a), std::cos(a)}}, 1, 0, vhost::AngleOfAttack},
        {"horizontal", LIFT_HORIZONTAL, {{-std::sin(a), 0, std::cos(a)}}, 0, 1, vhost::SlipAngle},
    };
    const double speed = 150.0;  // m/s
    const vhost::AtmosphereState air = vhost::StandardAtmosphere(0.0);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        vhost::AirfoilGeometry foil{row.orientation, _V(0, 0, 0), CoeffProbe::Func, 2.0, 10.0};
        vhost::AeroLoads loads;
        const VECTOR3 airspeed = row.airspeed * speed;
        vhost::AddAirfoilLoads(foil, airspeed, air, loads);
        EXPECT_NEAR(row.angle(airspeed), a, 1e-12);
        EXPECT_NEAR(CoeffProbe::aoa, a, 1e-12) << "the coefficient function gets the plane's angle";
        const double qS = 0.5 * air.density * speed * speed * 10.0;
        EXPECT_NEAR(length(loads.lift), qS * CoeffProbe::cl, 1e-6);
        EXPECT_NEAR(dotp(loads.lift, airspeed), 0.0, 1e-6) << "across the flow";
        EXPECT_GT(loads.lift.data[row.side], 0.0) << "towards the nose's side of the flow";
        EXPECT_EQ(loads.lift.data[row.across], 0.0) << "in the airfoil's plane";
        // With the foil at the origin the torque is the moment q S c cm alone (cm < 0 here).
        EXPECT_NEAR(length(loads.torque), qS * 2.0 * std::fabs(CoeffProbe::cm), 1e-6);
        const VECTOR3 turned = airspeed + crossp(loads.torque, airspeed) * 1e-9;
        EXPECT_LT(row.angle(turned), row.angle(airspeed)) << "a negative moment lowers the angle";
    }
}

TEST(PhysicsAero, NoAirNoLoads) {
    vhost::AirfoilGeometry foil{LIFT_VERTICAL, _V(0, 0, 0), CoeffProbe::Func, 1.0, 1.0};
    vhost::AeroLoads loads;
    vhost::AddAirfoilLoads(foil, _V(0, 0, 0), vhost::StandardAtmosphere(0.0), loads);
    EXPECT_EQ(length(loads.lift) + length(loads.drag) + length(loads.torque), 0.0);
}

TEST(PhysicsAero, RotationalDragDampsWithDensityAndNeverReverses) {
    const VECTOR3 inertia = _V(100, 100, 10);  // kg m^2
    const VECTOR3 rotDrag = _V(0.5, 0.5, 0.1);
    VECTOR3 w = _V(0.2, -0.1, 0.05);  // rad/s
    VECTOR3 sea = vhost::RotationalDrag(w, rotDrag, inertia, 1.225, 0.1);
    VECTOR3 thin = vhost::RotationalDrag(w, rotDrag, inertia, 0.1225, 0.1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_LT(sea.data[i] * w.data[i], 0.0) << "axis " << i << " opposes the rate";
        EXPECT_NEAR(thin.data[i], 0.1 * sea.data[i], 1e-12) << "axis " << i << " scales with density";
    }
    // A huge coefficient stops the axis within the step at most.
    VECTOR3 strong = vhost::RotationalDrag(_V(10, 0, 0), _V(1e6, 0, 0), inertia, 1.225, 0.1);
    EXPECT_NEAR(strong.x, -10.0 * inertia.x / 0.1, 1e-9);
    EXPECT_EQ(vhost::RotationalDrag(w, rotDrag, inertia, 0.0, 0.1).x, 0.0);
}

TEST(PhysicsAero, InducedDragIsClSquaredOverPiAe) {
    EXPECT_NEAR(vhost::InducedDrag(0.6, 8.0, 0.9), 0.36 / (PI * 8.0 * 0.9), 1e-15);
    EXPECT_EQ(vhost::InducedDrag(0.6, 0.0, 0.9), 0.0) << "no aspect ratio: none rather than a division by 0";
}

}  // namespace
