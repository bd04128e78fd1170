// Flight dynamics of the stand-in host, driven the way modules drive it: plain vessels created in a
// world, set up through the module API, stepped frame by frame and read back through it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "HostWorld.h"
#include "host_test_support.h"

namespace {

using vhost_test::FreeStatus;
using vhost_test::LandedStatus;

constexpr double kMu = 398600439968871.2;         // m^3/s^2
constexpr double kRadius = 6371010.0;             // m
constexpr double kOmega = PI2 / 86164.1;          // rad/s, the body's rotation
constexpr const char *kBodyClass = "Physics/body";  // 1000 kg, no module

class PhysicsFlight : public ::testing::Test {
protected:
    std::unique_ptr<vhost::HostWorld> world = vhost_test::MakeWorld();

    VESSEL *Add(const char *name, const VESSELSTATUS &status) {
        OBJHANDLE h = world->CreateVessel(name, kBodyClass, status);
        return h ? oapiGetVesselInterface(h) : nullptr;
    }
    // A vessel standing on the surface where the air does not move relative to it.
    static VECTOR3 SurfaceVel(const VECTOR3 &rpos) { return crossp(rpos, _V(0, kOmega, 0)); }
    int ErrorsNaming(const std::string &vessel) const {
        int n = 0;
        for (const vhost::Event &e : world->Events()) n += e.kind == "error" && e.vessel == vessel;
        return n;
    }
};

VECTOR3 Pos(VESSEL *v) {
    VECTOR3 p;
    v->GetRelativePos(v->GetSurfaceRef(), p);
    return p;
}
VECTOR3 Vel(VESSEL *v) {
    VECTOR3 p;
    v->GetRelativeVel(v->GetSurfaceRef(), p);
    return p;
}
double Energy(VESSEL *v) { return 0.5 * dotp(Vel(v), Vel(v)) - kMu / length(Pos(v)); }  // J/kg

// ---------------------------------------------------------------------------------------------
// Orbit

TEST_F(PhysicsFlight, CircularOrbit300kmTenRevolutionsPeriodWithin1e5EnergyDriftBelow1e7) {
    const double r = kRadius + 300e3, v = std::sqrt(kMu / r), dt = 0.1;
    VESSEL *ship = Add("ship", FreeStatus(_V(r, 0, 0), _V(0, 0, v)));
    ASSERT_NE(ship, nullptr);
    const double kepler = PI2 * std::sqrt(r * r * r / kMu), e0 = Energy(ship);
    double drift = 0.0, lastCrossing = 0.0;
    int revolutions = 0;
    while (revolutions < 10 && world->SimTime() < 11 * kepler) {
        double z0 = Pos(ship).z;
        world->Step(dt);
        double z1 = Pos(ship).z;
        if (z0 < 0.0 && z1 >= 0.0) {  // crossing +x again, interpolated within the step
            ++revolutions;
            lastCrossing = world->SimTime() - dt * z1 / (z1 - z0);
        }
        drift = std::fmax(drift, std::fabs((Energy(ship) - e0) / e0));
    }
    ASSERT_EQ(revolutions, 10);
    EXPECT_NEAR(lastCrossing / 10.0, kepler, 1e-5 * kepler) << "period within 1e-5 of Kepler's";
    EXPECT_LT(drift, 1e-7) << "specific energy drift below 1e-7 relative";

    ELEMENTS el;
    ORBITPARAM prm;
    ASSERT_TRUE(ship->GetElements(ship->GetSurfaceRef(), el, &prm, 0, FRAME_EQU));
    EXPECT_NEAR(prm.ApD, r, 1.0);
    EXPECT_NEAR(prm.PeD, r, 1.0);
    EXPECT_NEAR(el.i, 0.0, 1e-9) << "eastward along the equator";
}

// ---------------------------------------------------------------------------------------------
// Propulsion

TEST_F(PhysicsFlight, VacuumBurnFullToEmptyGivesIspLnM0M1Within1e4) {
    // Far out, where neither gravity nor air matters over the burn.
    const double ispVac = 3100.0, tankMass = 500.0, max0 = 20000.0;  // m/s, kg, N
    VESSEL *ship = Add("ship", FreeStatus(_V(1e11, 0, 0), _V(0, 0, 0)));
    ASSERT_NE(ship, nullptr);
    PROPELLANT_HANDLE tank = ship->CreatePropellantResource(tankMass);
    THRUSTER_HANDLE th = ship->CreateThruster(_V(0, 0, -2), _V(0, 0, 1), max0, tank, ispVac, 2000.0, 1e5);
    ship->SetThrusterLevel(th, 1.0);
    const double m0 = ship->GetMass();
    for (int i = 0; i < 2000 && ship->GetPropellantMass(tank) > 0.0; ++i) world->Step(0.1);
    EXPECT_EQ(ship->GetPropellantMass(tank), 0.0) << "burnt to empty";
    const double m1 = ship->GetMass();
    const double expected = ispVac * std::log(m0 / m1);
    EXPECT_NEAR(length(Vel(ship)), expected, 1e-4 * expected) << "isp ln(m0/m1) within 1e-4";
    VECTOR3 thrust;
    EXPECT_FALSE(ship->GetThrustVector(thrust)) << "an empty tank gives no thrust";
    EXPECT_EQ(length(thrust), 0.0);
    world->Step(0.1);
    EXPECT_NEAR(length(Vel(ship)), expected, 1e-4 * expected) << "and no more speed";
}

TEST_F(PhysicsFlight, SeaLevelThrustIsMax0TimesIspRefOverIspVac) {
    VESSEL *ship = Add("ship", LandedStatus(0.0, 0.0, 0.0));
    ASSERT_NE(ship, nullptr);
    PROPELLANT_HANDLE tank = ship->CreatePropellantResource(100.0);
    const double pRef = 101325.0;  // Pa, the ground's pressure
    THRUSTER_HANDLE th = ship->CreateThruster(_V(0, 0, 0), _V(0, 0, 1), 1000.0, tank, 3000.0, 2400.0, pRef);
    ship->SetThrusterLevel(th, 1.0);
    VECTOR3 thrust;
    ASSERT_TRUE(ship->GetThrustVector(thrust));
    EXPECT_NEAR(ship->GetAtmPressure(), 101325.0, 1e-6);
    EXPECT_NEAR(length(thrust), 1000.0 * 2400.0 / 3000.0, 1e-9) << "max0 isp_ref/isp_vac at sea level";
    EXPECT_NEAR(ship->GetThrusterMax(th), 800.0, 1e-9);
    EXPECT_NEAR(ship->GetThrusterIsp(th), 2400.0, 1e-9);
}

TEST_F(PhysicsFlight, FuelMassCountsEveryTankAndEngineStatusReadsTheMainLevel) {
    VESSEL *ship = Add("ship", LandedStatus(0.0, 0.0, 0.0));
    ASSERT_NE(ship, nullptr);
    PROPELLANT_HANDLE empty = ship->CreatePropellantResource(100.0, 0.0);
    PROPELLANT_HANDLE full = ship->CreatePropellantResource(50.0);
    ship->SetDefaultPropellantResource(empty);
    EXPECT_EQ(oapiGetFuelMass(ship->GetHandle()), 50.0) << "fuel while any tank holds some";
    THRUSTER_HANDLE th = ship->CreateThruster(_V(0, 0, 0), _V(0, 0, 1), 100.0, full, 3000.0);
    ship->CreateThrusterGroup(&th, 1, THGROUP_MAIN);
    ship->SetThrusterGroupLevel(THGROUP_MAIN, 0.7);
    ENGINESTATUS es;
    oapiGetEngineStatus(ship->GetHandle(), &es);
    EXPECT_DOUBLE_EQ(es.main, 0.7);
}

// ---------------------------------------------------------------------------------------------
// Signs

// One attitude thruster per rotational group, placed as a vessel's own would be: at the nose (z = 2)
// for pitch and yaw, at the wing tips (x = +-2) for bank.
struct AttitudeThruster {
    THGROUP_TYPE group;
    VECTOR3 pos, dir;
    int axis;     // 0 x, 1 y, 2 z
    double sign;  // of the angular velocity it gives
};
const AttitudeThruster kAttitude[] = {
    {THGROUP_ATT_PITCHUP, {{0, 0, 2}}, {{0, 1, 0}}, 0, +1},
    {THGROUP_ATT_PITCHDOWN, {{0, 0, 2}}, {{0, -1, 0}}, 0, -1},
    {THGROUP_ATT_YAWLEFT, {{0, 0, 2}}, {{-1, 0, 0}}, 1, +1},
    {THGROUP_ATT_YAWRIGHT, {{0, 0, 2}}, {{1, 0, 0}}, 1, -1},
    {THGROUP_ATT_BANKLEFT, {{2, 0, 0}}, {{0, 1, 0}}, 2, -1},
    {THGROUP_ATT_BANKRIGHT, {{2, 0, 0}}, {{0, -1, 0}}, 2, +1},
};

void AddAttitudeGroups(VESSEL *v) {
    PROPELLANT_HANDLE tank = v->CreatePropellantResource(100.0);
    for (const AttitudeThruster &a : kAttitude) {
        THRUSTER_HANDLE th = v->CreateThruster(a.pos, a.dir, 50.0, tank, 3000.0);
        v->CreateThrusterGroup(&th, 1, a.group);
    }
}

TEST_F(PhysicsFlight, GroupsThreeFiveEightTurnPositiveFourSixSevenNegative) {
    const double r = kRadius + 400e3;
    for (const AttitudeThruster &a : kAttitude) {
        std::string name = "ship" + std::to_string(a.group);
        VESSEL *ship = Add(name.c_str(), FreeStatus(_V(r, 0, 0), _V(0, 0, std::sqrt(kMu / r))));
        ASSERT_NE(ship, nullptr);
        AddAttitudeGroups(ship);
        ship->SetThrusterGroupLevel(a.group, 1.0);
        world->Step(0.1);
        VECTOR3 w;
        ship->GetAngularVel(w);
        SCOPED_TRACE("group " + std::to_string(a.group));
        EXPECT_GT(a.sign * w.data[a.axis], 0.0);
        EXPECT_NEAR(w.data[(a.axis + 1) % 3], 0.0, 1e-12);
        EXPECT_NEAR(w.data[(a.axis + 2) % 3], 0.0, 1e-12);
        ship->SetThrusterGroupLevel(a.group, 0.0);
    }
}

TEST_F(PhysicsFlight, PositiveXRateLiftsTheNoseOfALevelVessel) {
    // Over the north pole with the global axes, the vessel lies level: y up, nose along the horizon.
    // A +x rate must raise the nose towards the horizon's +y.
    const double r = kRadius + 400e3;
    VESSEL *ship = Add("ship", FreeStatus(_V(0, r, 0), _V(0, 0, std::sqrt(kMu / r))));
    ASSERT_NE(ship, nullptr);
    VECTOR3 nose;
    ship->HorizonRot(_V(0, 0, 1), nose);
    ASSERT_NEAR(nose.y, 0.0, 1e-9) << "set-up: nose level";
    ship->SetAngularVel(_V(0.1, 0, 0));
    world->Step(0.1);
    ship->HorizonRot(_V(0, 0, 1), nose);
    EXPECT_GT(nose.y, 0.009) << "nose up by about 0.01 rad";
    EXPECT_GT(ship->GetPitch(), 0.0);
}

// ---------------------------------------------------------------------------------------------
// Ground

TEST_F(PhysicsFlight, LandedAt28_5DegStaysOneHourMovingAt465_1Cos28_5) {
    const double lng = -80.6 * RAD, lat = 28.5 * RAD;
    VESSEL *pad = Add("pad", LandedStatus(lng, lat, 90.0 * RAD));
    ASSERT_NE(pad, nullptr);
    double lng0, lat0, rad0;
    pad->GetEquPos(lng0, lat0, rad0);
    const double alt0 = pad->GetAltitude();
    for (int i = 0; i < 3600; ++i) world->Step(1.0);
    double lng1, lat1, rad1;
    pad->GetEquPos(lng1, lat1, rad1);
    EXPECT_NEAR(lng1, lng, 1e-9);
    EXPECT_NEAR(lat1, lat, 1e-9);
    EXPECT_NEAR(lng0, lng, 1e-9);
    EXPECT_NEAR(lat0, lat, 1e-9);
    EXPECT_NEAR(pad->GetAltitude(), alt0, 1e-6);
    EXPECT_EQ(pad->GetFlightStatus() & 1, 1);
    VECTOR3 gs;
    ASSERT_TRUE(pad->GetGroundspeedVector(FRAME_HORIZON, gs));
    EXPECT_NEAR(length(gs), 0.0, 1e-6) << "ground speed 0";
    EXPECT_NEAR(length(Vel(pad)), 465.1 * std::cos(lat), 0.5) << "465.1 cos(28.5 deg) m/s within 0.5 m/s";
}

TEST_F(PhysicsFlight, FreeVesselDroppedFrom100mComesToRestLanded) {
    VECTOR3 rpos = _V(0, 0, kRadius + 100.0);
    VESSEL *ship = Add("ship", FreeStatus(rpos, SurfaceVel(rpos)));
    ASSERT_NE(ship, nullptr);
    int frames = 0;
    while (!(ship->GetFlightStatus() & 1) && frames < 200) {
        world->Step(0.1);
        ++frames;
    }
    EXPECT_EQ(ship->GetFlightStatus() & 1, 1) << "landed";
    EXPECT_NEAR(frames * 0.1, std::sqrt(2 * 100.0 / 9.82), 0.3) << "after a free fall of 100 m";
    world->Step(0.1);
    EXPECT_NEAR(ship->GetAltitude(), 0.0, 1e-3) << "at rest on the ground";
    EXPECT_NEAR(ship->GetGroundspeed(), 0.0, 1e-6);
}

TEST_F(PhysicsFlight, LandedVesselLiftsOffOnlyWhenThrustExceedsWeight) {
    struct Row {
        const char *name;
        double thrust;  // N, upwards, against a weight of about 1000 kg x 9.82 m/s^2
        bool liftsOff;
    };
    const Row rows[] = {{"strong", 12000.0, true}, {"weak", 9000.0, false}};
    for (const Row &row : rows) {
        VESSEL *ship = Add(row.name, LandedStatus(0.3, 0.2, 0.0));
        ASSERT_NE(ship, nullptr);
        PROPELLANT_HANDLE tank = ship->CreatePropellantResource(1.0);
        // Sea-level rated: thrust row.thrust at the ground; the plain vessel lands lying level, y up.
        THRUSTER_HANDLE th = ship->CreateThruster(_V(0, 0, 0), _V(0, 1, 0), row.thrust, tank, 1e6);
        ship->SetThrusterLevel(th, 1.0);
    }
    for (int i = 0; i < 20; ++i) world->Step(0.1);
    for (const Row &row : rows) {
        VESSEL *ship = world->Interface(row.name);
        SCOPED_TRACE(row.name);
        EXPECT_EQ((ship->GetFlightStatus() & 1) == 0, row.liftsOff);
        if (row.liftsOff)
            EXPECT_GT(ship->GetAltitude(), 1.0);
        else
            EXPECT_LT(ship->GetAltitude(), 0.01);
    }
}

// ---------------------------------------------------------------------------------------------
// Attachments

TEST_F(PhysicsFlight, ChildOnLandedParentStaysOnItsPointAndDetachesAt2MpsAlongTheParentsDirection) {
    VESSEL *pad = Add("pad", LandedStatus(0.5, 0.4, 0.3));
    VESSEL *load = Add("load", FreeStatus(_V(kRadius + 1e5, 0, 0), _V(0, 0, 0)));
    ASSERT_TRUE(pad && load);
    const VECTOR3 padPoint = _V(1, 3, 2), padDir = unit(_V(0, 1, 1));
    ATTACHMENTHANDLE ap = pad->CreateAttachment(false, padPoint, padDir, _V(1, 0, 0), "C");
    ATTACHMENTHANDLE ac = load->CreateAttachment(true, _V(0, -1, 0), _V(0, -1, 0), _V(0, 0, 1), "P");
    ASSERT_TRUE(pad->AttachChild(load->GetHandle(), ap, ac));
    for (int i = 0; i < 600; ++i) world->Step(1.0);
    VECTOR3 onPad, onLoad;
    pad->Local2Rel(padPoint, onPad);  // relative to the body: global positions sit 1 AU out
    load->Local2Rel(_V(0, -1, 0), onLoad);
    EXPECT_NEAR(length(onPad - onLoad), 0.0, 1e-6) << "the child's point stays on the parent's";
    EXPECT_NEAR(length(Vel(load) - Vel(pad)), length(crossp(Pos(load) - Pos(pad), _V(0, kOmega, 0))), 1e-6)
        << "and turns with it";

    ASSERT_TRUE(pad->DetachChild(ap, 2.0));
    VECTOR3 dirGlobal;
    pad->GlobalRot(padDir, dirGlobal);
    VECTOR3 relVel = Vel(load) - Vel(pad) - crossp(Pos(load) - Pos(pad), _V(0, kOmega, 0));
    EXPECT_NEAR(length(relVel - dirGlobal * 2.0), 0.0, 1e-9) << "2 m/s along the parent's direction";
}

// ---------------------------------------------------------------------------------------------
// Navigation mode 1

TEST_F(PhysicsFlight, KillRotationStopsA0_1RadPerSecTumbleThenSwitchesOff) {
    const double r = kRadius + 400e3;
    VESSEL *ship = Add("ship", FreeStatus(_V(r, 0, 0), _V(0, 0, std::sqrt(kMu / r))));
    ASSERT_NE(ship, nullptr);
    AddAttitudeGroups(ship);
    ship->SetAngularVel(_V(0.1, -0.06, 0.08));
    ASSERT_TRUE(ship->ActivateNavmode(NAVMODE_KILLROT));
    int frames = 0;
    while (ship->GetNavmodeState(NAVMODE_KILLROT) && frames < 3000) {
        world->Step(0.1);
        ++frames;
    }
    EXPECT_FALSE(ship->GetNavmodeState(NAVMODE_KILLROT)) << "switched itself off";
    VECTOR3 w;
    ship->GetAngularVel(w);
    EXPECT_LT(length(w), 2e-4) << "the 0.1 rad/s tumble has stopped";
    for (const AttitudeThruster &a : kAttitude) EXPECT_EQ(ship->GetThrusterGroupLevel(a.group), 0.0);
    world->Step(0.1);
    ship->GetAngularVel(w);
    EXPECT_LT(length(w), 2e-4) << "and stays stopped";
}

TEST_F(PhysicsFlight, KillRotationLeavesAVesselWithoutAttitudeGroupsAlone) {
    VESSEL *ship = Add("ship", FreeStatus(_V(1e9, 0, 0), _V(0, 0, 0)));
    ASSERT_NE(ship, nullptr);
    ship->SetAngularVel(_V(0.1, 0, 0));
    ship->ActivateNavmode(NAVMODE_KILLROT);
    world->Step(0.1);
    VECTOR3 w;
    ship->GetAngularVel(w);
    EXPECT_NEAR(w.x, 0.1, 1e-12);
}

// ---------------------------------------------------------------------------------------------
// Air

// Drag coefficient 1 at any angle, no lift, no moment.
void PlateCoeffs(double, double, double, double *cl, double *cm, double *cd) {
    *cl = 0;
    *cm = 0;
    *cd = 1;
}

TEST_F(PhysicsFlight, FallingPlateReachesTheDynamicPressureOfItsWeight) {
    // At terminal speed drag balances weight: q S cd = m g, whatever the density.
    const double area = 10.0;  // m^2
    VECTOR3 rpos = _V(0, 0, kRadius + 3000.0);
    VESSEL *plate = Add("plate", FreeStatus(rpos, SurfaceVel(rpos)));
    ASSERT_NE(plate, nullptr);
    plate->CreateAirfoil(LIFT_VERTICAL, _V(0, 0, 0), PlateCoeffs, 1.0, area, 1.0);
    while (plate->GetAltitude() > 1500.0 && world->SimTime() < 200.0) world->Step(0.05);
    const double g = kMu / std::pow(kRadius + plate->GetAltitude(), 2);
    const double q = plate->GetMass() * g / area;  // Pa
    EXPECT_NEAR(plate->GetDynPressure(), q, 0.02 * q) << "q = m g / (S cd) within 2 %";
    VECTOR3 drag, air;
    ASSERT_TRUE(plate->GetDragVector(drag));
    plate->GetAirspeedVector(FRAME_LOCAL, air);
    EXPECT_NEAR(dotp(unit(drag), unit(air)), -1.0, 1e-9) << "drag opposes the airflow";
    EXPECT_NEAR(length(drag), q * area, 0.02 * q * area);
    VECTOR3 hor;
    plate->GetHorizonAirspeedVector(hor);
    EXPECT_LT(hor.y, 0.0) << "falling";
    EXPECT_NEAR(std::hypot(hor.x, hor.z), 0.0, 0.5) << "straight down through air that turns with the ground";
}

// ---------------------------------------------------------------------------------------------
// Bad input

void NanCoeffs(double, double, double, double *cl, double *cm, double *cd) {
    *cl = std::numeric_limits<double>::quiet_NaN();
    *cm = 0;
    *cd = 0;
}

TEST_F(PhysicsFlight, NonFiniteInputHoldsOnlyThatVesselAndIsLoggedOnce) {
    struct Row {
        const char *name;
        void (*poison)(VESSEL *);
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    static double sNan;
    sNan = nan;
    const Row rows[] = {
        {"nanlevel", [](VESSEL *v) {
             PROPELLANT_HANDLE t = v->CreatePropellantResource(10.0);
             THRUSTER_HANDLE th = v->CreateThruster(_V(0, 0, 0), _V(0, 0, 1), 100.0, t, 3000.0);
             v->SetThrusterLevel(th, sNan);
         }},
        {"nanspin", [](VESSEL *v) { v->SetAngularVel(_V(sNan, 0, 0)); }},
        {"infmass", [](VESSEL *v) { v->SetEmptyMass(HUGE_VAL); }},
        {"nanairfoil", [](VESSEL *v) { v->CreateAirfoil(LIFT_VERTICAL, _V(0, 0, 0), NanCoeffs, 1, 1, 1); }},
    };
    // Low and fast, so the airfoil sees air.
    const VECTOR3 rpos = _V(kRadius + 10e3, 0, 0), rvel = _V(0, 100, 250);
    VESSEL *good = Add("good", FreeStatus(rpos, rvel));
    ASSERT_NE(good, nullptr);
    for (const Row &row : rows) {
        VESSEL *v = Add(row.name, FreeStatus(rpos, rvel));
        ASSERT_NE(v, nullptr);
        row.poison(v);
    }
    for (int i = 0; i < 10; ++i) world->Step(0.1);
    VECTOR3 p = Pos(good);
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    EXPECT_GT(length(p - rpos), 250.0) << "the good vessel flies on";
    EXPECT_EQ(ErrorsNaming("good"), 0);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ErrorsNaming(row.name), 1) << "one log line naming the vessel";
        VECTOR3 q = Pos(world->Interface(row.name));
        EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z)) << "held, not poisoned";
    }
}

}  // namespace
