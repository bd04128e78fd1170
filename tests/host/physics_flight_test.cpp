// Flight dynamics of the stand-in host, driven the way modules drive it: plain vessels created in a
// world, set up through the module API, stepped frame by frame and read back through it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "HostWorld.h"
#include "host_test_support.h"

namespace {

using vhost_test::FreeStatus;
using vhost_test::LandedStatus;

constexpr double kMu = 398600439968871.2;           // m^3/s^2
constexpr double kRadius = 6371010.0;               // m
constexpr double kOmega = PI2 / 86164.1;            // rad/s, the body's rotation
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
    // Frames of 0.1 s until the vessel stands on the ground, at most 200.
    int FramesToLand(VESSEL *v) {
        int frames = 0;
        for (; !(v->GetFlightStatus() & 1) && frames < 200; ++frames) world->Step(0.1);
        return frames;
    }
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
// Sets the vessel's state to its own with `change` applied.
template <class Change>
void Restate(VESSEL *v, Change change) {
    VESSELSTATUS st;
    v->GetStatus(st);
    change(st);
    v->DefSetState(&st);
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

// Position on a Kepler ellipse t seconds after periapsis (mean anomaly n t, Kepler's equation by
// Newton's method).
VECTOR3 KeplerPosition(double rp, double e, double inc, double lan, double argPeri, double t) {
    const double a = rp / (1.0 - e), n = std::sqrt(kMu / (a * a * a));
    const double mean = std::fmod(n * t, PI2);
    double ecc = mean;
    for (int i = 0; i < 50; ++i) ecc -= (ecc - e * std::sin(ecc) - mean) / (1.0 - e * std::cos(ecc));
    const double nu =
        2.0 * std::atan2(std::sqrt(1 + e) * std::sin(ecc / 2), std::sqrt(1 - e) * std::cos(ecc / 2));
    return vhost_test::StateOnOrbit(rp, e, inc, lan, argPeri, nu).pos;
}

TEST_F(PhysicsFlight, EccentricInclinedOrbitFollowsKeplerWithinATenthOfAMillimetre) {
    // 300 km x 3000 km at 51.6 deg, from periapsis through one and a quarter revolutions at 0.1 s.
    const double rp = kRadius + 300e3, ra = kRadius + 3000e3, e = (ra - rp) / (ra + rp);
    const double inc = 51.6 * RAD, lan = 40.0 * RAD, argPeri = 30.0 * RAD;
    vhost_test::OrbitState s0 = vhost_test::StateOnOrbit(rp, e, inc, lan, argPeri, 0.0);
    VESSEL *ship = Add("ship", FreeStatus(s0.pos, s0.vel));
    ASSERT_NE(ship, nullptr);
    const double a = 0.5 * (rp + ra), period = PI2 * std::sqrt(a * a * a / kMu);
    const int frames = static_cast<int>(1.25 * period / 0.1);
    for (int i = 0; i < frames; ++i) world->Step(0.1);
    VECTOR3 expected = KeplerPosition(rp, e, inc, lan, argPeri, world->SimTime());
    EXPECT_NEAR(length(Pos(ship) - expected), 0.0, 1e-4) << "within 0.1 mm of Kepler's position";
}

TEST_F(PhysicsFlight, OrbitsHoldUnderTimeAcceleration) {
    struct Row {
        double accel, until;  // time acceleration, s of simulation
    };
    const Row rows[] = {{10000.0, 60000.0}, {1000.0, 20000.0}, {37.0, 6000.0}};
    const double r = kRadius + 300e3;
    for (const Row &row : rows) {
        world.reset();  // one world at a time
        world = vhost_test::MakeWorld();
        world->SetTimeAcceleration(row.accel);
        VESSEL *ship = Add("ship", FreeStatus(_V(r, 0, 0), _V(0, 0, std::sqrt(kMu / r))));
        ASSERT_NE(ship, nullptr);
        while (world->SimTime() < row.until) world->Step(0.1);
        ELEMENTS el;
        ORBITPARAM prm;
        SCOPED_TRACE(row.accel);
        ASSERT_TRUE(ship->GetElements(ship->GetSurfaceRef(), el, &prm, 0, FRAME_EQU));
        EXPECT_NEAR(prm.ApD, r, 1000.0) << "apoapsis within 1 km";
        EXPECT_NEAR(prm.PeD, r, 1000.0) << "periapsis within 1 km";
        EXPECT_EQ(ship->GetFlightStatus() & 1, 0) << "still flying";
    }
}

// ---------------------------------------------------------------------------------------------
// Frames too long for sub-steps of 0.1 s (more than 100000 of them: above 1e4 s)

TEST_F(PhysicsFlight, CircularOrbit300kmInFramesUpTo1e10sStaysOnItsTwoBodyCircle) {
    // Eastward along the equator from +x: at time t the vessel is at r (cos nt, 0, sin nt).
    struct Row {
        double frame;  // s
        int frames;
    };
    const Row rows[] = {{1e7, 1}, {1e6, 10}, {2e4, 500}, {1e10, 1}};
    const double r = kRadius + 300e3, v = std::sqrt(kMu / r), n = v / r;  // m, m/s, rad/s
    for (const Row &row : rows) {
        SCOPED_TRACE(row.frame);
        world.reset();  // one world at a time
        world = vhost_test::MakeWorld();
        VESSEL *ship = Add("ship", FreeStatus(_V(r, 0, 0), _V(0, 0, v)));
        ASSERT_NE(ship, nullptr);
        for (int i = 0; i < row.frames; ++i) world->Step(row.frame);
        const double t = world->SimTime(), angle = std::fmod(n * t, PI2);
        EXPECT_EQ(t, row.frame * row.frames);
        EXPECT_NEAR(length(Pos(ship) - _V(r * std::cos(angle), 0, r * std::sin(angle))), 0.0, 1.0)
            << "within a metre of the two-body position";
        EXPECT_NEAR(length(Vel(ship) - _V(-v * std::sin(angle), 0, v * std::cos(angle))), 0.0, 1e-3);
        EXPECT_EQ(ship->GetFlightStatus() & 1, 0) << "still flying";
        EXPECT_EQ(ErrorsNaming("ship"), 0);
    }
}

TEST_F(PhysicsFlight, PlainOrbitAtTimeAcceleration1e8OrInAFrameOf1e10sKeepsItsEllipse) {
    // Scenarios/Physics/PlainOrbit: 300 km x 1000 km at 51.6 deg, at its periapsis on its ascending node
    // (+x). Compared with Kepler's equation solved here.
    struct Row {
        double accel, frame;  // time acceleration, s
        int frames;
    };
    const Row rows[] = {{1e8, 0.1, 10}, {1.0, 1e10, 1}};
    const double rp = kRadius + 300e3, ra = kRadius + 1000e3, e = (ra - rp) / (ra + rp), inc = 51.6 * RAD;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.accel);
        world.reset();
        world = vhost_test::MakeWorld();
        std::string error;
        ASSERT_TRUE(world->LoadScenario("Scenarios/Physics/PlainOrbit.scn", error)) << error;
        VESSEL *probe = world->Interface("Probe");
        ASSERT_NE(probe, nullptr);
        ASSERT_NEAR(length(Vel(probe) - vhost_test::StateOnOrbit(rp, e, inc, 0, 0, 0).vel), 0.0, 1e-9);
        world->SetTimeAcceleration(row.accel);
        for (int i = 0; i < row.frames; ++i) world->Step(row.frame);
        ELEMENTS el;
        ORBITPARAM prm;
        ASSERT_TRUE(probe->GetElements(probe->GetSurfaceRef(), el, &prm, 0, FRAME_EQU));
        EXPECT_LT(el.e, 1.0) << "elliptic";
        EXPECT_NEAR(prm.ApD, ra, 1.0);
        EXPECT_NEAR(prm.PeD, rp, 1.0);
        EXPECT_NEAR(el.i, inc, 1e-9);
        const VECTOR3 expected = KeplerPosition(rp, e, inc, 0, 0, world->SimTime());
        EXPECT_NEAR(length(Pos(probe) - expected), 0.0, 10.0) << "within 10 m of Kepler's position";
    }
}

TEST_F(PhysicsFlight, LongFrameMovesAsSubStepsDoOnEveryKindOfConic) {
    // From the periapsis at 7000 km: one vessel crosses 2e4 s in one frame, its twin in two of 1e4 s
    // cut into sub-steps of 0.1 s (classic Runge-Kutta, a tenth of a millimetre per revolution).
    struct Row {
        const char *name;
        double e;
    };
    const Row rows[] = {
        {"circle", 0.0},
        {"ellipse", 0.5},
        {"long ellipse", 0.99},
        {"parabola", 1.0},
        {"nearly closed", 1 - 1e-9},
        {"nearly open", 1 + 1e-9},
        {"hyperbola", 1.5},
        {"fast hyperbola", 8.0},
    };
    const double rp = 7.0e6;  // m
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const vhost_test::OrbitState s = vhost_test::StateOnOrbit(rp, row.e, 0.3, 0.2, 0.1, -0.4);
        VECTOR3 pos[2], vel[2];
        for (int way = 0; way < 2; ++way) {
            world.reset();
            world = vhost_test::MakeWorld();
            VESSEL *ship = Add("ship", FreeStatus(s.pos, s.vel));
            ASSERT_NE(ship, nullptr);
            if (way == 0) {
                world->Step(2e4);
            } else {
                for (int i = 0; i < 2; ++i) world->Step(1e4);
            }
            pos[way] = Pos(ship);
            vel[way] = Vel(ship);
            EXPECT_EQ(ErrorsNaming("ship"), 0);
        }
        EXPECT_NEAR(length(pos[0] - pos[1]), 0.0, 0.01 + 1e-9 * length(pos[1])) << "position";
        EXPECT_NEAR(length(vel[0] - vel[1]), 0.0, 1e-6 + 1e-9 * length(vel[1])) << "velocity";
    }
}

void FlatPlate(double, double, double, double *cl, double *cm, double *cd) {
    *cl = 0;
    *cm = 0;
    *cd = 1;
}

// A thruster of 1 N at half its level on a tank of 100 kg holding `propellant` (kg).
void LightThruster(VESSEL *v, double propellant) {
    PROPELLANT_HANDLE tank = v->CreatePropellantResource(100.0, propellant);
    v->SetThrusterLevel(v->CreateThruster(_V(0, 0, 0), _V(0, 0, 1), 1.0, tank, 3000.0), 0.5);
}

TEST_F(PhysicsFlight, LongFrameHoldsAVesselThatDoesMoreThanCoastOnceSayingWhy) {
    // Frames of 1e5 s. A vessel that only coasts crosses them; one that burns, whose path ahead reaches
    // the ground, or the air it feels, or cannot be solved, or that tumbles beyond 100000 turns of half
    // a radian, stays where it was (on the ground: where it stands) and the log says why, once, until it
    // crosses a frame.
    const auto circular = [](double height) {
        const double r = kRadius + height;
        return FreeStatus(_V(r, 0, 0), _V(0, 0, std::sqrt(kMu / r)));
    };
    const auto atRest = [](double r) { return FreeStatus(_V(r, 0, 0), _V(0, 0, 0)); };
    // From the apoapsis of an ellipse 1e8 m x 6e6 m from the centre, below the ground: its periapsis,
    // 6e4 s on, comes within the first frame, which is shorter than its period (1.2e5 s).
    const double rp = 6.0e6, ra = 1.0e8;
    const vhost_test::OrbitState plunge = vhost_test::StateOnOrbit(rp, (ra - rp) / (ra + rp), 0, 0, 0, PI);
    // At the apoapsis (630 km up) of an ellipse whose periapsis lies in the ground: a frame is 19 of
    // its periods and a fifth.
    const vhost_test::OrbitState arc = vhost_test::StateOnOrbit(rp, 1.0 / 13.0, 0, 0, 0, PI);
    const vhost_test::OrbitState incoming = vhost_test::StateOnOrbit(rp, 2.0, 0, 0, 0, -1.5);
    const vhost_test::OrbitState outgoing = vhost_test::StateOnOrbit(rp, 2.0, 0, 0, 0, 1.0);
    struct Row {
        const char *name;
        VESSELSTATUS status;
        void (*setup)(VESSEL *);
        const char *why;  // null: crosses the frames
    };
    const Row rows[] = {
        {"coasting", circular(300e3), [](VESSEL *) {}, nullptr},
        {"burning", circular(300e3), [](VESSEL *v) { LightThruster(v, 100.0); }, "burns propellant"},
        {"dry", circular(300e3), [](VESSEL *v) { LightThruster(v, 0.0); }, nullptr},
        {"falling", atRest(kRadius + 1000e3), [](VESSEL *) {}, "reaches the ground"},
        {"plunging", FreeStatus(plunge.pos, plunge.vel), [](VESSEL *) {}, "reaches the ground"},
        {"suborbital", FreeStatus(arc.pos, arc.vel), [](VESSEL *) {}, "reaches the ground"},
        // A hyperbola whose periapsis, 6e6 m from the centre, comes within the first frame; and one
        // that has passed it and recedes.
        {"plunging fast", FreeStatus(incoming.pos, incoming.vel), [](VESSEL *) {}, "reaches the ground"},
        {"escaping", FreeStatus(outgoing.pos, outgoing.vel), [](VESSEL *) {}, nullptr},
        // So fast that no place within the range of numbers is where a frame leaves it.
        {"beyond reach", FreeStatus(_V(7e6, 0, 0), _V(0, 0, 1e305)), [](VESSEL *) {}, "could not be solved"},
        // Falls to the centre in 1.8e6 s, after these frames.
        {"falling from afar", atRest(1e9), [](VESSEL *) {}, nullptr},
        {"winged low", circular(300e3),
         [](VESSEL *v) { v->CreateAirfoil(LIFT_VERTICAL, _V(0, 0, 0), FlatPlate, 1, 1, 1); },
         "enters the air"},
        {"winged high", circular(1200e3),
         [](VESSEL *v) { v->CreateAirfoil(LIFT_VERTICAL, _V(0, 0, 0), FlatPlate, 1, 1, 1); }, nullptr},
        {"damped spin low", circular(300e3),
         [](VESSEL *v) {
             v->SetRotDrag(_V(1, 1, 1));
             v->SetAngularVel(_V(0, 0, 1e-3));
         },
         "enters the air"},
        {"tumbling", circular(300e3),  // 1 rad/s off the principal axes: 200000 turns of 0.5 rad a frame
         [](VESSEL *v) {
             v->SetPMI(_V(2, 5, 8));
             v->SetAngularVel(_V(0.6, 0.0, 0.8));
         },
         "tumbles"},
        {"pad", LandedStatus(0.5, 0.3, 1.0), [](VESSEL *) {}, nullptr},
        {"burning pad", LandedStatus(0.5, 0.3, 1.0), [](VESSEL *v) { LightThruster(v, 100.0); },
         "burns propellant"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        world.reset();
        world = vhost_test::MakeWorld();
        VESSEL *ship = Add("ship", row.status);
        ASSERT_NE(ship, nullptr);
        row.setup(ship);
        const bool landed = row.status.status == 1;
        const double fuel = ship->GetTotalPropellantMass();
        for (int i = 0; i < 3; ++i) {
            const VECTOR3 p0 = Pos(ship);
            world->Step(1e5);
            if (landed) continue;  // on the ground it turns with the body
            if (row.why) {
                EXPECT_EQ(Pos(ship).x, p0.x) << "held";
            } else {
                EXPECT_NE(Pos(ship).x, p0.x) << "moves on";
            }
        }
        EXPECT_EQ(ship->GetTotalPropellantMass(), fuel) << "burns nothing in a long frame";
        EXPECT_EQ(ship->GetFlightStatus() & 1, landed ? 1 : 0);
        if (landed) {
            double lng, lat, rad;
            ship->GetEquPos(lng, lat, rad);
            EXPECT_NEAR(lng, 0.5, 1e-9) << "stands where it stood";
            EXPECT_NEAR(lat, 0.3, 1e-9);
        }
        std::vector<vhost::Event> errors;
        for (const vhost::Event &e : world->Events())
            if (e.kind == "error") errors.push_back(e);
        if (!row.why) {
            EXPECT_TRUE(errors.empty()) << errors.front().text;
            continue;
        }
        ASSERT_EQ(errors.size(), 1u) << "said once";
        EXPECT_EQ(errors[0].vessel, "ship");
        EXPECT_NE(errors[0].text.find("a frame of 100000 s"), std::string::npos) << errors[0].text;
        EXPECT_NE(errors[0].text.find(row.why), std::string::npos) << errors[0].text;
        // A frame within the sub-steps' limits moves it again; the next long frame is said again.
        world->Step(0.1);
        world->Step(1e5);
        EXPECT_EQ(ErrorsNaming("ship"), 2);
    }
}

TEST_F(PhysicsFlight, LongFrameTurnsASpinByRateTimesTimeAndATumbleInTurnsOfHalfARadian) {
    // Far out, nothing but gravity. A tumble at 2.5e-3 rad/s over three frames of 2e4 s, 150 rad in 300
    // turns of half a radian, keeps its angular momentum in space as well as such turns do in short
    // frames; a spin about a principal axis turns by rate x time exactly over 1e7 s.
    VESSEL *spin = Add("spin", FreeStatus(_V(1e11, 0, 0), _V(0, 0, 0)));
    VESSEL *tumble = Add("tumble", FreeStatus(_V(-1e11, 0, 0), _V(0, 0, 0)));
    ASSERT_TRUE(spin && tumble);
    const VECTOR3 pmi = _V(2, 5, 8);  // m^2
    spin->SetPMI(pmi);
    tumble->SetPMI(pmi);
    const double rate = 0.3;  // rad/s
    spin->SetAngularVel(_V(0, 0, rate));
    tumble->SetAngularVel(_V(0.4, 0.05, 0.3) * 5e-3);
    auto momentum = [&] {
        VECTOR3 w;
        tumble->GetAngularVel(w);
        MATRIX3 R;
        tumble->GetRotationMatrix(R);
        return mul(R, _V(pmi.x * w.x, pmi.y * w.y, pmi.z * w.z));
    };
    VECTOR3 w0;
    tumble->GetAngularVel(w0);
    const VECTOR3 l0 = momentum();
    for (int i = 0; i < 3; ++i) world->Step(2e4);
    VECTOR3 w1;
    tumble->GetAngularVel(w1);
    EXPECT_GT(length(w1 - w0), 0.01 * length(w0)) << "set-up: the rate does wander";
    const VECTOR3 l1 = momentum();
    EXPECT_NEAR(length(l1) / length(l0), 1.0, 5e-3);
    EXPECT_NEAR(std::acos(std::fmin(1.0, dotp(unit(l0), unit(l1)))), 0.0, 1.5e-2)
        << "direction kept in space";
    for (int i = 0; i < 10; ++i) world->Step(1e6);
    MATRIX3 R;
    spin->GetRotationMatrix(R);
    const double angle = std::fmod(rate * world->SimTime(), PI2);
    EXPECT_NEAR(R.m11, std::cos(angle), 1e-6);
    EXPECT_NEAR(std::fabs(R.m21), std::fabs(std::sin(angle)), 1e-6);
    EXPECT_NEAR(R.m33, 1.0, 1e-12) << "about its axis";
    EXPECT_EQ(ErrorsNaming("spin") + ErrorsNaming("tumble"), 0);
}

TEST_F(PhysicsFlight, ClockIsExactForAFixedStep) {
    struct Row {
        double dt;
        long frames;
    };
    // A running sum of 0.1 s is 1.3e-6 s off after a million frames.
    const Row rows[] = {{0.1, 1000000}, {0.05, 1000}, {0.1, 3}};
    double start = 0.0;
    for (const Row &row : rows) {
        for (long i = 0; i < row.frames; ++i) world->Step(row.dt);
        EXPECT_EQ(world->SimTime(), start + static_cast<double>(row.frames) * row.dt) << row.dt;
        start = world->SimTime();
    }
}

TEST_F(PhysicsFlight, TorqueFreeAsymmetricBodyKeepsItsAngularMomentum) {
    // Far out, no air: the angular momentum R (I w) in the global frame stays fixed while w wanders
    // about the body's axes. A fast tumble in 0.1 s frames is cut into sub-steps that turn the body by
    // at most 0.5 rad each: at 50 rad/s ten of them, where Runge-Kutta keeps the momentum to a few
    // 1e-3 over 150 rad (steps of 1 rad lose 5e-2; whole frames of 5 rad diverge).
    struct Row {
        double scale;  // of the rate
        int frames;    // of 0.1 s
        double magnitude, direction;
    };
    const Row rows[] = {{1.0, 600, 1e-6, 5e-4}, {100.0, 30, 5e-3, 1.5e-2}};
    const VECTOR3 pmi = _V(2, 5, 8);  // m^2
    for (const Row &row : rows) {
        SCOPED_TRACE(row.scale);
        world.reset();  // one world at a time
        world = vhost_test::MakeWorld();
        VESSEL *ship = Add("ship", FreeStatus(_V(1e11, 0, 0), _V(0, 0, 0)));
        ASSERT_NE(ship, nullptr);
        ship->SetPMI(pmi);
        ship->SetAngularVel(_V(0.4, 0.05, 0.3) * row.scale);
        auto momentum = [&] {
            VECTOR3 w;
            ship->GetAngularVel(w);
            MATRIX3 R;
            ship->GetRotationMatrix(R);
            return mul(R, _V(pmi.x * w.x, pmi.y * w.y, pmi.z * w.z)) * ship->GetMass();
        };
        const VECTOR3 l0 = momentum();
        VECTOR3 w0;
        ship->GetAngularVel(w0);
        for (int i = 0; i < row.frames; ++i) world->Step(0.1);
        const VECTOR3 l1 = momentum();
        VECTOR3 w1;
        ship->GetAngularVel(w1);
        EXPECT_GT(length(w1 - w0), 0.01 * row.scale) << "set-up: the rate does wander";
        EXPECT_NEAR(length(l1) / length(l0), 1.0, row.magnitude);
        EXPECT_NEAR(std::acos(std::fmin(1.0, dotp(unit(l0), unit(l1)))), 0.0, row.direction)
            << "direction kept in space";
    }
}

TEST_F(PhysicsFlight, SpinFasterThanTheFollowedRateKeepsItsRateAndTurnsByRateTimesTime) {
    // Far out, no air, a spin of 1000 rad/s about a principal axis: the rate stays as it is and the
    // vessel turns by rate x time, though each sub-step turns it by several radians.
    VESSEL *ship = Add("ship", FreeStatus(_V(1e11, 0, 0), _V(0, 0, 0)));
    ASSERT_NE(ship, nullptr);
    ship->SetPMI(_V(2, 5, 8));
    const double rate = 1000.0, frame = 0.5;  // rad/s, s
    const int frames = 10;
    ship->SetAngularVel(_V(0, 0, rate));
    MATRIX3 r0;
    ship->GetRotationMatrix(r0);
    for (int i = 0; i < frames; ++i) world->Step(frame);
    VECTOR3 w;
    ship->GetAngularVel(w);
    EXPECT_EQ(w.x, 0.0);
    EXPECT_EQ(w.y, 0.0);
    EXPECT_NEAR(w.z, rate, 1e-9);
    MATRIX3 r1;
    ship->GetRotationMatrix(r1);
    // The vessel's axes now, in its axes at the start.
    const VECTOR3 x = tmul(r0, mul(r1, _V(1, 0, 0))), z = tmul(r0, mul(r1, _V(0, 0, 1)));
    const double angle = rate * frame * frames;  // rad
    EXPECT_NEAR(x.x, std::cos(angle), 1e-9);
    EXPECT_NEAR(std::fabs(x.y), std::fabs(std::sin(angle)), 1e-9);
    EXPECT_NEAR(z.z, 1.0, 1e-12) << "the spin axis stays";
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

TEST_F(PhysicsFlight, IdleThrustersAddNothingToTheThrustVectorWhateverTheirRating) {
    // Far out in vacuum: the thrust vector is the lit thruster's level x max0 along its direction. The
    // idle ones add nothing, even one whose rating over its Isp overflows (infinite maximum thrust).
    VESSEL *ship = Add("ship", FreeStatus(_V(1e11, 0, 0), _V(0, 0, 0)));
    ASSERT_NE(ship, nullptr);
    PROPELLANT_HANDLE tank = ship->CreatePropellantResource(100.0);
    THRUSTER_HANDLE lit = ship->CreateThruster(_V(0, 0, -2), _V(0, 0, 1), 1000.0, tank, 3000.0);
    ship->CreateThruster(_V(0, 1, 0), _V(0, 1, 0), 500.0, tank, 3000.0);
    ship->CreateThruster(_V(1, 0, 0), _V(1, 0, 0), 1e300, tank, 1e-300);
    ship->SetThrusterLevel(lit, 0.5);
    VECTOR3 thrust;
    ASSERT_TRUE(ship->GetThrustVector(thrust));
    EXPECT_EQ(thrust.x, 0.0);
    EXPECT_EQ(thrust.y, 0.0);
    EXPECT_EQ(thrust.z, 500.0);
}

// The ways a module sets a thruster's level: directly, by an increment, through a group's handle or
// type, and through the status record.
struct LevelWay {
    const char *name;
    void (*set)(VESSEL *, THRUSTER_HANDLE, double level);
};
const LevelWay kLevelWays[] = {
    {"level", [](VESSEL *v, THRUSTER_HANDLE t, double l) { v->SetThrusterLevel(t, l); }},
    {"inclevel",
     [](VESSEL *v, THRUSTER_HANDLE t, double l) { v->IncThrusterLevel(t, l - v->GetThrusterLevel(t)); }},
    {"grouphandle",
     [](VESSEL *v, THRUSTER_HANDLE t, double l) {
         v->SetThrusterGroupLevel(v->CreateThrusterGroup(&t, 1, THGROUP_USER), l);
     }},
    {"grouptype",
     [](VESSEL *v, THRUSTER_HANDLE t, double l) {
         v->CreateThrusterGroup(&t, 1, THGROUP_HOVER);
         v->SetThrusterGroupLevel(THGROUP_HOVER, l);
     }},
    {"status",
     [](VESSEL *v, THRUSTER_HANDLE t, double l) {
         v->CreateThrusterGroup(&t, 1, THGROUP_HOVER);
         VESSELSTATUS s;
         v->GetStatus(s);
         s.eng_hovr = l;
         v->DefSetState(&s);
     }},
};

TEST_F(PhysicsFlight, EveryWayOfSettingALevelLightsAndPutsOutAThrusterFromTheNextStep) {
    // Far out in vacuum, a thruster on a tank of its own beside one that burns throughout: whichever way
    // its level is set, the next step draws level x max0 / isp x dt from its tank, and nothing once the
    // level is back at 0.
    const double max0 = 300.0, isp = 3000.0, dt = 0.1;  // N, m/s, s
    for (const LevelWay &row : kLevelWays) {
        SCOPED_TRACE(row.name);
        VESSEL *v = Add(row.name, FreeStatus(_V(1e11, 0, 0), _V(0, 0, 0)));
        ASSERT_NE(v, nullptr);
        PROPELLANT_HANDLE always = v->CreatePropellantResource(100.0),
                          tank = v->CreatePropellantResource(100.0);
        v->SetThrusterLevel(v->CreateThruster(_V(0, 0, -1), _V(0, 0, 1), max0, always, isp), 1.0);
        THRUSTER_HANDLE th = v->CreateThruster(_V(0, 0, -1), _V(0, 0, 1), max0, tank, isp);
        const auto drawn = [&](double level) {  // kg drawn from each tank over the next step
            row.set(v, th, level);
            const double a = v->GetPropellantMass(always), b = v->GetPropellantMass(tank);
            world->Step(dt);
            return std::make_pair(a - v->GetPropellantMass(always), b - v->GetPropellantMass(tank));
        };
        for (double level : {0.0, 0.5, 0.0, 1.0, 0.0}) {
            SCOPED_TRACE(level);
            const auto d = drawn(level);
            EXPECT_NEAR(d.first, max0 / isp * dt, 1e-12);
            EXPECT_NEAR(d.second, level * max0 / isp * dt, 1e-12);
        }
        // A burning thruster deleted draws nothing more.
        row.set(v, th, 1.0);
        world->Step(dt);
        ASSERT_TRUE(v->DelThruster(th));
        const double b = v->GetPropellantMass(tank);
        world->Step(dt);
        EXPECT_EQ(v->GetPropellantMass(tank), b);
    }
}

TEST_F(PhysicsFlight, EveryTankCountsHoweverManyTheVesselHasAndADeletedOneNoLonger) {
    // Far out in vacuum, 1000 kg empty, 70 tanks of 10 kg; the 41st deleted. A thruster of 3000 N at an
    // Isp of 3000 m/s (1 kg/s) on the 70th tank burns for 1 s.
    VESSEL *ship = Add("ship", FreeStatus(_V(1e11, 0, 0), _V(0, 0, 0)));
    ASSERT_NE(ship, nullptr);
    std::vector<PROPELLANT_HANDLE> tanks;
    for (int i = 0; i < 70; ++i) tanks.push_back(ship->CreatePropellantResource(10.0));
    ship->DelPropellantResource(tanks[40]);
    EXPECT_EQ(ship->GetMass(), 1000.0 + 69 * 10.0);
    THRUSTER_HANDLE th = ship->CreateThruster(_V(0, 0, -2), _V(0, 0, 1), 3000.0, tanks[69], 3000.0);
    ship->SetThrusterLevel(th, 1.0);
    for (int i = 0; i < 10; ++i) world->Step(0.1);
    EXPECT_NEAR(ship->GetPropellantMass(tanks[69]), 9.0, 1e-9) << "1 kg/s for 1 s";
    EXPECT_NEAR(ship->GetMass(), 1000.0 + 68 * 10.0 + 9.0, 1e-9);
    const vhost::VesselView view = world->View("ship");
    ASSERT_EQ(view.propellant.size(), 69u);
    EXPECT_EQ(view.propellant[40].mass, 10.0);
    EXPECT_NEAR(view.propellant[68].mass, 9.0, 1e-9);
}

TEST_F(PhysicsFlight, EachVesselReadsTheAirOfItsOwnAltitudeAsItMoves) {
    // 1976 table by geometric altitude: 54048 Pa at 5 km, 5529.3 Pa at 20 km.
    const double p5 = 54048.0, p20 = 5529.3;
    const VECTOR3 at5 = _V(kRadius + 5e3, 0, 0), at20 = _V(0, 0, kRadius + 20e3);
    VESSEL *low = Add("low", FreeStatus(at5, SurfaceVel(at5)));
    VESSEL *high = Add("high", FreeStatus(at20, SurfaceVel(at20)));
    ASSERT_TRUE(low && high);
    for (int i = 0; i < 2; ++i) {  // asked in turn
        EXPECT_NEAR(low->GetAtmPressure(), p5, 1e-3 * p5);
        EXPECT_NEAR(high->GetAtmPressure(), p20, 1e-3 * p20);
    }
    VESSELSTATUS s;
    low->GetStatus(s);
    s.rpos = _V(kRadius + 20e3, 0, 0);
    low->DefSetState(&s);
    EXPECT_NEAR(low->GetAtmPressure(), p20, 1e-3 * p20) << "moved up: the air of its new altitude";
}

TEST_F(PhysicsFlight, BurnInTheAirGivesTheIspOfTheAmbientPressure) {
    // Two vessels side by side 11 km up, one burning along the local horizontal for 1 s: the
    // difference of their velocities is isp(p) ln(m0/m1), with p = 22700 Pa from the 1976 table.
    const double ispVac = 3000.0, ispRef = 2000.0, pRef = 101400.0, max0 = 30000.0;  // m/s, Pa, N
    const VECTOR3 rpos = _V(kRadius + 11000.0, 0, 0);
    VESSEL *coast = Add("coast", FreeStatus(rpos, SurfaceVel(rpos)));
    VESSEL *burn = Add("burn", FreeStatus(rpos, SurfaceVel(rpos)));
    ASSERT_TRUE(coast && burn);
    PROPELLANT_HANDLE tank = burn->CreatePropellantResource(100.0);
    THRUSTER_HANDLE th = burn->CreateThruster(_V(0, 0, 0), _V(0, 0, 1), max0, tank, ispVac, ispRef, pRef);
    burn->SetThrusterLevel(th, 1.0);
    const double m0 = burn->GetMass();
    for (int i = 0; i < 10; ++i) world->Step(0.1);
    burn->SetThrusterLevel(th, 0.0);
    const double m1 = burn->GetMass();
    EXPECT_NEAR(m0 - m1, max0 / ispVac, 1e-9) << "flow fixed by the vacuum rating";
    const double isp = ispVac - (ispVac - ispRef) * 22700.0 / pRef;  // 2776 m/s
    const double dv = length(Vel(burn) - Vel(coast));
    EXPECT_NEAR(dv, isp * std::log(m0 / m1), 0.005 * dv) << "isp at 11 km, not the vacuum value";
}

TEST_F(PhysicsFlight, AttachedVesselsThrustersBurnPropellantWithoutMovingTheStack) {
    // A stack at rest far out, where gravity is negligible over the burn.
    VESSEL *base = Add("base", FreeStatus(_V(1e11, 0, 0), _V(0, 0, 0)));
    VESSEL *load = Add("load", FreeStatus(_V(1e11, 0, 10), _V(0, 0, 0)));
    ASSERT_TRUE(base && load);
    ATTACHMENTHANDLE ap = base->CreateAttachment(false, _V(0, 3, 0), _V(0, 1, 0), _V(1, 0, 0), "C");
    ATTACHMENTHANDLE ac = load->CreateAttachment(true, _V(0, 0, -1), _V(0, 0, -1), _V(0, 1, 0), "P");
    ASSERT_TRUE(base->AttachChild(load->GetHandle(), ap, ac));
    PROPELLANT_HANDLE tank = load->CreatePropellantResource(100.0);
    // Flow at level 0.5: 0.5 x 60000 N / 3000 m/s = 10 kg/s.
    THRUSTER_HANDLE th =
        load->CreateThruster(_V(0, 0, -1), _V(0, 0, 1), 60000.0, tank, 3000.0, 2500.0, 101400.0);
    load->SetThrusterLevel(th, 0.5);
    for (int i = 0; i < 20; ++i) world->Step(0.1);
    EXPECT_NEAR(load->GetPropellantMass(tank), 80.0, 1e-9) << "2 s at 10 kg/s";
    EXPECT_LT(length(Vel(base)), 1e-6) << "the stack does not move";
    VECTOR3 onBase, onLoad;
    base->Local2Rel(_V(0, 3, 0), onBase);
    load->Local2Rel(_V(0, 0, -1), onLoad);
    EXPECT_NEAR(length(onBase - onLoad), 0.0, 1e-6) << "the child stays on its point";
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
    const int frames = FramesToLand(ship);
    EXPECT_EQ(ship->GetFlightStatus() & 1, 1) << "landed";
    EXPECT_NEAR(frames * 0.1, std::sqrt(2 * 100.0 / 9.82), 0.3) << "after a free fall of 100 m";
    world->Step(0.1);
    EXPECT_NEAR(ship->GetAltitude(), 0.0, 1e-3) << "at rest on the ground";
    EXPECT_NEAR(ship->GetGroundspeed(), 0.0, 1e-6);
}

TEST_F(PhysicsFlight, FallingVesselTouchesDownWhenItsLowestPointReachesTheGround) {
    // Nose up (vessel z along the local vertical), its touchdown points 50 m below its origin, set as
    // such or moved there by a shift of the centre of gravity (which moves the origin 45 m up in flight);
    // the points fall 100 m.
    struct Row {
        const char *name;
        double pointsZ;  // m, as set
        double shiftZ;   // m, ShiftCG along z afterwards (moves the points by -shift)
    };
    for (const Row &row : {Row{"set", -50.0, 0.0}, Row{"shifted", -5.0, 45.0}}) {
        SCOPED_TRACE(row.name);
        VECTOR3 rpos = _V(0, 0, kRadius + 150.0 - row.shiftZ);
        VESSEL *ship = Add(row.name, FreeStatus(rpos, SurfaceVel(rpos)));
        ASSERT_NE(ship, nullptr);
        ship->SetTouchdownPoints(_V(0, -5, row.pointsZ), _V(-5, 3, row.pointsZ), _V(5, 3, row.pointsZ));
        if (row.shiftZ != 0.0) ship->ShiftCG(_V(0, 0, row.shiftZ));
        const int frames = FramesToLand(ship);
        EXPECT_EQ(ship->GetFlightStatus() & 1, 1) << "landed";
        EXPECT_NEAR(frames * 0.1, std::sqrt(2 * 100.0 / 9.82), 0.3) << "after a free fall of 100 m";
        world->DeleteVessel(ship->GetHandle());
        world->Step(0.1);
    }
}

TEST_F(PhysicsFlight, DescendingVesselLandsInTheFrameItsLowestPointReachesTheMeanRadius) {
    // 10 m/s down at 0.1 s frames: a metre per frame, a little more with gravity. With touchdown points
    // 2 m below its centre the vessel lands 2 m higher.
    struct Row {
        double height;  // m, of the centre over the mean radius
        bool points;
        int frames;  // to landing
    };
    const Row rows[] = {{0.5, false, 1}, {1.5, false, 2}, {2.5, false, 3}, {2.5, true, 1}, {4.5, true, 3}};
    int n = 0;
    for (const Row &r : rows) {
        SCOPED_TRACE(r.height);
        const VECTOR3 rpos = _V(0, 0, kRadius + r.height);
        const std::string name = "ship" + std::to_string(n++);
        VESSEL *ship = Add(name.c_str(), FreeStatus(rpos, SurfaceVel(rpos) + _V(0, 0, -10.0)));
        ASSERT_NE(ship, nullptr);
        if (r.points) ship->SetTouchdownPoints(_V(1, 0, -2), _V(-1, 1, -2), _V(-1, -1, -2));
        EXPECT_EQ(FramesToLand(ship), r.frames);
    }
}

TEST_F(PhysicsFlight, FreeVesselBelowTheSurfaceIsSetDownAboveItNeverFlung) {
    // Scenario vessels in free flight deep inside the body: near and at the centre, where the point
    // mass's pull has no bound, and one climbing out through the rock. Each stands on the surface from
    // the first frame on, at the latitude of the direction it lay in, moving with the ground.
    struct Row {
        const char *name, *rpos, *rvel;
        double latitude, direction;  // deg: on the surface, and the global direction from +x towards +z
    };
    const Row rows[] = {
        {"Deep", "1000 0 0", "0 0 0", 0.0, 0.0},
        {"Metre", "1 0 0", "0 0 0", 0.0, 0.0},
        {"Centre", "0 0 0", "0 0 7730", 0.0, 0.0},                 // on the +x axis
        {"North", "600 800 0", "0 0 0", 53.130102354155979, 0.0},  // asin(0.8)
        {"Climbing", "3000000 0 -3000000", "20000 0 -20000", 0.0, -45.0},
    };
    // The body's rotation angle at the scenario's date: 0 at MJD 51544.5, a turn every 86164.1 s.
    const double turned = PI2 * (60000.5 - 51544.5) * 86400.0 / 86164.1;  // rad
    std::string ships;
    for (const Row &r : rows)
        ships += std::string(r.name) + ":Physics/body\n  STATUS Orbiting Earth\n  RPOS " + r.rpos +
                 "\n  RVEL " + r.rvel + "\nEND\n";
    std::string error;
    ASSERT_TRUE(world->LoadScenario(
        vhost_test::WriteScenario("below.scn",
                                  "BEGIN_ENVIRONMENT\n  Date MJD 60000.5\nEND_ENVIRONMENT\n"
                                  "BEGIN_SHIPS\n" +
                                      ships + "END_SHIPS\n"),
        error))
        << error;
    for (int i = 0; i < 10; ++i) world->Step(0.1);
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        VESSEL *v = world->Interface(r.name);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->GetFlightStatus() & 1, 1) << "landed";
        EXPECT_NEAR(v->GetAltitude(), 0.0, 1e-6) << "on the mean radius";
        double lng, lat, rad;
        v->GetEquPos(lng, lat, rad);
        EXPECT_NEAR(lat * DEG, r.latitude, 1e-9);
        EXPECT_NEAR(std::remainder(lng - (r.direction * RAD - turned), PI2), 0.0, 1e-9)
            << "below where it lay when the frame began";
        EXPECT_NEAR(length(Vel(v)), kOmega * kRadius * std::cos(lat), 1e-6) << "the ground's speed after 1 s";
        EXPECT_NEAR(v->GetGroundspeed(), 0.0, 1e-6);
        int notes = 0;
        for (const vhost::Event &e : world->Events())
            notes += e.kind == "log" && e.vessel == r.name &&
                     e.text.find("below the surface") != std::string::npos;
        EXPECT_EQ(notes, 1) << "the log says it was set down, once";
        EXPECT_EQ(ErrorsNaming(r.name), 0);
    }
}

TEST_F(PhysicsFlight, LandedVesselLiftsOffOnlyWhenThrustExceedsWeightLessTheCentrifugalTerm) {
    // Thrust as a fraction of the full mu/R^2 weight. Standing on the turning surface the weight is
    // less by omega^2 R cos^2(lat) / g: 0.345 % at the equator, 0.086 % at 60 deg.
    struct Row {
        const char *name;
        double lat;       // rad
        double fraction;  // of m mu / R^2
        bool liftsOff;
    };
    const Row rows[] = {
        {"strong", 0.2, 1.2, true},
        {"weak", 0.2, 0.9, false},
        {"equator_above", 0.0, 0.998, true},
        {"equator_below", 0.0, 0.995, false},
        {"sixty_above", PI / 3, 0.9995, true},
        {"sixty_below", PI / 3, 0.9985, false},
    };
    for (const Row &row : rows) {
        VESSEL *ship = Add(row.name, LandedStatus(0.3, row.lat, 0.0));
        ASSERT_NE(ship, nullptr);
        PROPELLANT_HANDLE tank = ship->CreatePropellantResource(1.0);
        const double thrust = row.fraction * ship->GetMass() * kMu / (kRadius * kRadius);  // N
        // Vacuum-rated with a huge isp: the same thrust at any pressure and a negligible flow; the plain
        // vessel lands lying level, y up.
        THRUSTER_HANDLE th = ship->CreateThruster(_V(0, 0, 0), _V(0, 1, 0), thrust, tank, 1e7);
        ship->SetThrusterLevel(th, 1.0);
    }
    for (int i = 0; i < 20; ++i) world->Step(0.1);
    for (const Row &row : rows) {
        VESSEL *ship = world->Interface(row.name);
        SCOPED_TRACE(row.name);
        EXPECT_EQ((ship->GetFlightStatus() & 1) == 0, row.liftsOff);
        if (row.liftsOff)
            EXPECT_GT(ship->GetAltitude(), 1e-3);
        else
            EXPECT_LT(ship->GetAltitude(), 1e-6);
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
    world->Step(0.1);  // switched on in flight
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
        {"nanlevel",
         [](VESSEL *v) {
             PROPELLANT_HANDLE t = v->CreatePropellantResource(10.0);
             THRUSTER_HANDLE th = v->CreateThruster(_V(0, 0, 0), _V(0, 0, 1), 100.0, t, 3000.0);
             v->SetThrusterLevel(th, sNan);
         }},
        {"nanspin", [](VESSEL *v) { v->SetAngularVel(_V(sNan, 0, 0)); }},
        {"nanvelz", [](VESSEL *v) { Restate(v, [](VESSELSTATUS &st) { st.rvel.z = sNan; }); }},
        {"nanattitude", [](VESSEL *v) { Restate(v, [](VESSELSTATUS &st) { st.arot.y = sNan; }); }},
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
        VESSEL *held = world->Interface(row.name);
        VECTOR3 q = Pos(held), u = Vel(held);
        EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z)) << "held, not poisoned";
        EXPECT_TRUE(std::isfinite(u.x) && std::isfinite(u.y) && std::isfinite(u.z))
            << "its last finite velocity";
        MATRIX3 R;
        held->GetRotationMatrix(R);
        for (double x : R.data) EXPECT_TRUE(std::isfinite(x)) << "its last finite orientation";
    }
}

TEST_F(PhysicsFlight, NonFiniteThrusterValueWrittenInFlightHoldsTheVesselWithItsPropellantUntilMended) {
    // The vessel flies some frames on finite values first; then one write of each kind puts a value
    // that is not finite into a thruster that does not burn.
    struct Row {
        const char *name;
        THRUSTER_HANDLE (*poison)(VESSEL *, THRUSTER_HANDLE spare);  // the thruster made bad
    };
    static double sNan;
    sNan = std::numeric_limits<double>::quiet_NaN();
    const Row rows[] = {
        {"level", [](VESSEL *v, THRUSTER_HANDLE t) { return v->SetThrusterLevel(t, sNan), t; }},
        {"inclevel", [](VESSEL *v, THRUSTER_HANDLE t) { return v->IncThrusterLevel(t, sNan), t; }},
        {"grouphandle",
         [](VESSEL *v, THRUSTER_HANDLE t) {
             return v->SetThrusterGroupLevel(v->CreateThrusterGroup(&t, 1, THGROUP_USER), sNan), t;
         }},
        {"grouptype",
         [](VESSEL *v, THRUSTER_HANDLE t) {
             v->CreateThrusterGroup(&t, 1, THGROUP_HOVER);
             return v->SetThrusterGroupLevel(THGROUP_HOVER, sNan), t;
         }},
        {"status",
         [](VESSEL *v, THRUSTER_HANDLE t) {
             v->CreateThrusterGroup(&t, 1, THGROUP_HOVER);
             VESSELSTATUS s;
             v->GetStatus(s);
             s.eng_hovr = sNan;
             return v->DefSetState(&s), t;
         }},
        {"max0", [](VESSEL *v, THRUSTER_HANDLE t) { return v->SetThrusterMax0(t, HUGE_VAL), t; }},
        {"ref", [](VESSEL *v, THRUSTER_HANDLE t) { return v->SetThrusterRef(t, _V(sNan, 0, 0)), t; }},
        {"dir", [](VESSEL *v, THRUSTER_HANDLE t) { return v->SetThrusterDir(t, _V(0, HUGE_VAL, 0)), t; }},
        {"created",
         [](VESSEL *v, THRUSTER_HANDLE) {
             return v->CreateThruster(_V(0, 0, 0), _V(0, 0, 1), 10.0, v->GetPropellantHandleByIndex(0), sNan);
         }},
    };
    const double r = kRadius + 400e3;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        VESSEL *v = Add(row.name, FreeStatus(_V(r, 0, 0), _V(0, 0, std::sqrt(kMu / r))));
        ASSERT_NE(v, nullptr);
        PROPELLANT_HANDLE tank = v->CreatePropellantResource(100.0);
        v->SetThrusterLevel(v->CreateThruster(_V(0, 0, -1), _V(0, 0, 1), 100.0, tank, 3000.0), 1.0);
        THRUSTER_HANDLE spare = v->CreateThruster(_V(1, 0, 0), _V(0, 1, 0), 100.0, tank, 3000.0);
        for (int i = 0; i < 3; ++i) world->Step(0.1);
        ASSERT_EQ(ErrorsNaming(row.name), 0);
        THRUSTER_HANDLE bad = row.poison(v, spare);
        const VECTOR3 p0 = Pos(v);
        const double m0 = v->GetPropellantMass(tank);
        for (int i = 0; i < 2; ++i) world->Step(0.1);
        EXPECT_EQ(ErrorsNaming(row.name), 1) << "held and named once";
        EXPECT_EQ(Pos(v).x, p0.x);
        EXPECT_EQ(Pos(v).z, p0.z);
        EXPECT_EQ(v->GetPropellantMass(tank), m0) << "no propellant drawn while held";
        // Once the bad value is gone the vessel flies and burns again.
        ASSERT_TRUE(v->DelThruster(bad));
        world->Step(0.1);
        EXPECT_NE(Pos(v).z, p0.z);
        EXPECT_LT(v->GetPropellantMass(tank), m0);
    }
}

TEST_F(PhysicsFlight, NonFiniteMadeWithinAStepHoldsTheLastFiniteStateAndNeverReachesASave) {
    // A finite speed whose travel over the step overflows; and a rate set to nan after the last
    // frame, just before the save.
    const VECTOR3 rpos = _V(kRadius + 400e3, 0, 0), rvel = _V(0, 0, 7600);
    VESSEL *fast = Add("overflow", FreeStatus(rpos, _V(1e308, 0, 0)));
    VESSEL *late = Add("late", FreeStatus(rpos, rvel));
    ASSERT_TRUE(fast && late);
    for (int i = 0; i < 3; ++i) {
        world->Step(0.1);
        EXPECT_EQ(Pos(fast).x, rpos.x) << "held at its last finite state from the first frame on";
        EXPECT_EQ(Vel(fast).x, 1e308);
    }
    EXPECT_EQ(ErrorsNaming("overflow"), 1) << "reported once, by name";
    EXPECT_EQ(ErrorsNaming("late"), 0);
    late->SetAngularVel(_V(std::numeric_limits<double>::quiet_NaN(), 0, 0));
    const std::string saved = world->ScenarioText();
    for (const char *bad : {"nan", "inf", "NAN", "INF"})
        EXPECT_EQ(saved.find(bad), std::string::npos) << bad << " in\n" << saved;
    EXPECT_NE(saved.find("RVEL 1e+308 0 0"), std::string::npos) << saved;
    const std::string dump = world->ToJson();
    for (const char *bad : {"nan", "inf", "NAN", "INF"}) EXPECT_EQ(dump.find(bad), std::string::npos) << bad;
}

}  // namespace

namespace {

// ---------------------------------------------------------------------------------------------
// Levels and fills out of range

TEST_F(PhysicsFlight, LevelsAboveOneOrBelowZeroAreHeldAtOneAndZeroEveryWayTheyAreSet) {
    // Far out in vacuum: whichever way a level is given, one of 1.7 or -0.4 reads 1 or 0, and the next
    // step draws the level read x max0 / isp x dt.
    const double max0 = 300.0, isp = 3000.0, dt = 0.1;  // N, m/s, s
    for (const LevelWay &row : kLevelWays) {
        VESSEL *v = Add(row.name, FreeStatus(_V(1e11, 0, 0), _V(0, 0, 0)));
        ASSERT_NE(v, nullptr);
        PROPELLANT_HANDLE tank = v->CreatePropellantResource(100.0);
        THRUSTER_HANDLE th = v->CreateThruster(_V(0, 0, -1), _V(0, 0, 1), max0, tank, isp);
        for (const auto &[given, held] :
             {std::pair{0.5, 0.5}, std::pair{0.8, 0.8}, std::pair{1.7, 1.0}, std::pair{-0.4, 0.0}}) {
            SCOPED_TRACE(std::string(row.name) + " " + std::to_string(given));
            row.set(v, th, given);
            EXPECT_EQ(v->GetThrusterLevel(th), held);
            const double before = v->GetPropellantMass(tank);
            world->Step(dt);
            EXPECT_NEAR(before - v->GetPropellantMass(tank), held * max0 / isp * dt, 1e-12);
        }
    }
}

TEST_F(PhysicsFlight, TankFillsAreHeldBetweenEmptyAndFull) {
    VESSEL *v = Add("ship", FreeStatus(_V(1e11, 0, 0), _V(0, 0, 0)));
    ASSERT_NE(v, nullptr);
    PROPELLANT_HANDLE over = v->CreatePropellantResource(100.0, 150.0);
    EXPECT_EQ(v->GetPropellantMass(over), 100.0) << "created with more than it holds";
    v->SetPropellantMass(over, -5.0);
    EXPECT_EQ(v->GetPropellantMass(over), 0.0);
    v->SetPropellantMass(over, 250.0);
    EXPECT_EQ(v->GetPropellantMass(over), 100.0);
    // The status record's fill level of the default tank.
    for (const auto &[fuel, mass] : {std::pair{1.5, 100.0}, std::pair{-0.5, 0.0}, std::pair{0.25, 25.0}}) {
        Restate(v, [fuel = fuel](VESSELSTATUS &st) { st.fuel = fuel; });
        EXPECT_EQ(v->GetPropellantMass(over), mass) << fuel;
    }
    EXPECT_EQ(v->GetMass(), 1000.0 + 25.0);
}

// ---------------------------------------------------------------------------------------------
// Orbital elements of an escape trajectory

TEST_F(PhysicsFlight, EscapeTrajectoryGivesTheElementsOfItsHyperbola) {
    // Periapsis 300 km up, e = 1.5, 30 deg inclination; before and after periapsis. Hyperbolic anomaly
    // F from tanh(F/2) = sqrt((e-1)/(e+1)) tan(nu/2), mean anomaly M = e sinh F - F, and the time to
    // periapsis -M / n with n = sqrt(mu / |a|^3): negative once it has passed.
    const double rp = kRadius + 300e3, e = 1.5, inc = 30 * RAD, lan = 70 * RAD, argPeri = 20 * RAD;
    const double a = rp / (1 - e), p = rp * (1 + e), n = std::sqrt(kMu / -(a * a * a));
    for (double nu : {-60 * RAD, 75 * RAD}) {
        SCOPED_TRACE(nu * DEG);
        const vhost_test::OrbitState s = vhost_test::StateOnOrbit(rp, e, inc, lan, argPeri, nu);
        world.reset();
        world = vhost_test::MakeWorld();
        VESSEL *ship = Add("ship", FreeStatus(s.pos, s.vel));
        ASSERT_NE(ship, nullptr);
        ELEMENTS el;
        ORBITPARAM prm;
        ASSERT_TRUE(ship->GetElements(ship->GetSurfaceRef(), el, &prm, 0, FRAME_EQU));
        const double F = 2 * std::atanh(std::sqrt((e - 1) / (e + 1)) * std::tan(nu / 2));
        const double M = e * std::sinh(F) - F;
        EXPECT_NEAR(el.a, a, 1e-9 * -a);
        EXPECT_NEAR(el.e, e, 1e-9);
        EXPECT_NEAR(el.i, inc, 1e-9);
        EXPECT_NEAR(el.theta, lan, 1e-9);
        EXPECT_NEAR(el.omegab, lan + argPeri, 1e-9);
        EXPECT_NEAR(prm.PeD, rp, 1e-9 * rp);
        EXPECT_NEAR(prm.SMi, -a * std::sqrt(e * e - 1), 1e-9 * -a) << "semi-minor axis, a length";
        EXPECT_NEAR(prm.Lec, p, 1e-9 * p);
        EXPECT_NEAR(prm.TrA, nu < 0 ? nu + PI2 : nu, 1e-9);
        EXPECT_NEAR(prm.EcA, F, 1e-9);
        EXPECT_NEAR(prm.MnA, M, 1e-9);
        EXPECT_NEAR(prm.PeT, -M / n, 1e-9 * std::fabs(M / n));
        EXPECT_EQ(prm.T, 0.0);
        EXPECT_EQ(prm.ApT, 0.0);
    }
}

// ---------------------------------------------------------------------------------------------
// Touchdown heading

TEST_F(PhysicsFlight, VesselComingDownNoseWestStandsAtHeading270) {
    // Over the equator at +x, level, y up, the nose along -z (west): the angles (180, 0, -90) deg
    // give the vessel axes x = +y, y = +x, z = -z in global terms. It falls 10 m and stands with its
    // heading, measured from north towards east, at 270 deg.
    const VECTOR3 rpos = _V(kRadius + 10.0, 0, 0);
    VESSELSTATUS s = FreeStatus(rpos, SurfaceVel(rpos));
    s.arot = _V(PI, 0, -PI05);
    VESSEL *ship = Add("ship", s);
    ASSERT_NE(ship, nullptr);
    VECTOR3 nose;
    ship->GlobalRot(_V(0, 0, 1), nose);
    ASSERT_NEAR(nose.z, -1.0, 1e-12) << "set-up: nose west";
    EXPECT_LT(FramesToLand(ship), 200);
    const vhost::VesselView v = world->View("ship");
    ASSERT_EQ(v.status, vhost::FlightStatus::Landed);
    EXPECT_NEAR(v.heading, 1.5 * PI, 1e-9);
    VESSELSTATUS landed;
    ship->GetStatus(landed);
    EXPECT_NEAR(landed.vdata[0].z, 1.5 * PI, 1e-9);
    const std::string saved = world->ScenarioText();
    EXPECT_NE(saved.find("  HEADING 270"), std::string::npos) << saved;
}

// ---------------------------------------------------------------------------------------------
// A landed vessel given a place that is not finite

// Held once, it stands on its own place again, which a save writes as it was given.
TEST_F(PhysicsFlight, LandedVesselGivenANonFinitePlaceGoesBackToItsOwnPlaceAndIsSavedThere) {
    const char *kPad =
        "BEGIN_SHIPS\nPad:Physics/body\n  STATUS Landed Earth\n  POS 17 28\n  HEADING 45\nEND\nEND_SHIPS\n";
    for (int poisoned = 0; poisoned < 3; ++poisoned) {  // longitude, latitude, heading
        SCOPED_TRACE(poisoned);
        world.reset();
        world = vhost_test::MakeWorld();
        std::string error;
        ASSERT_TRUE(world->LoadScenario(vhost_test::WriteScenario("pad", kPad), error)) << error;
        VESSEL *pad = world->Interface("Pad");
        world->Step(0.1);
        VESSELSTATUS s;
        pad->GetStatus(s);
        s.vdata[0].data[poisoned] = std::numeric_limits<double>::quiet_NaN();
        pad->DefSetState(&s);
        for (int i = 0; i < 3; ++i) world->Step(0.1);
        EXPECT_EQ(ErrorsNaming("Pad"), 1) << "held and named once";
        // Back on its own place, turning with the ground.
        EXPECT_EQ(pad->GetFlightStatus() & 1, 1);
        double lng = 0, lat = 0, radius = 0;
        pad->GetEquPos(lng, lat, radius);
        EXPECT_NEAR(lng, 17 * RAD, 1e-9);
        EXPECT_NEAR(lat, 28 * RAD, 1e-9);
        VECTOR3 nose;
        pad->HorizonRot(_V(0, 0, 1), nose);
        EXPECT_NEAR(std::atan2(nose.x, nose.z), 45 * RAD, 1e-9) << "heading";
        VESSELSTATUS held;
        pad->GetStatus(held);
        EXPECT_NEAR(held.vdata[0].x, 17 * RAD, 1e-12);
        EXPECT_NEAR(held.vdata[0].y, 28 * RAD, 1e-12);
        EXPECT_NEAR(held.vdata[0].z, 45 * RAD, 1e-12);
        const std::string saved = world->VesselScenarioText("Pad");
        EXPECT_NE(saved.find("\n  POS 17 28\n  HEADING 45\n"), std::string::npos) << saved;
    }
}

// ---------------------------------------------------------------------------------------------
// The status record

TEST_F(PhysicsFlight, StatusRecordReadsAndSetsMainLessRetroHoverAndTheLandedPlace) {
    // eng_main is the main level less the retro level: positive for main thrust, negative for retro.
    VESSEL *ship = Add("ship", LandedStatus(0.3, -0.4, 2.5));
    ASSERT_NE(ship, nullptr);
    PROPELLANT_HANDLE tank = ship->CreatePropellantResource(100.0);
    for (THGROUP_TYPE type : {THGROUP_MAIN, THGROUP_RETRO, THGROUP_HOVER}) {
        THRUSTER_HANDLE th = ship->CreateThruster(_V(0, 0, 0), _V(0, 0, 1), 100.0, tank, 3000.0);
        ship->CreateThrusterGroup(&th, 1, type);
    }
    ship->SetThrusterGroupLevel(THGROUP_RETRO, 0.6);
    ship->SetThrusterGroupLevel(THGROUP_HOVER, 0.25);
    VESSELSTATUS s;
    ship->GetStatus(s);
    EXPECT_EQ(s.status, 1);
    EXPECT_NEAR(s.vdata[0].x, 0.3, 1e-15);
    EXPECT_NEAR(s.vdata[0].y, -0.4, 1e-15);
    EXPECT_NEAR(s.vdata[0].z, 2.5, 1e-15);
    EXPECT_DOUBLE_EQ(s.eng_main, -0.6);
    EXPECT_EQ(s.eng_hovr, 0.25);
    ENGINESTATUS es;
    oapiGetEngineStatus(ship->GetHandle(), &es);
    EXPECT_DOUBLE_EQ(es.main, -0.6);
    EXPECT_EQ(es.hover, 0.25);
    for (double main : {0.7, -0.45}) {
        SCOPED_TRACE(main);
        s.eng_main = main;
        ship->DefSetState(&s);
        EXPECT_EQ(ship->GetThrusterGroupLevel(THGROUP_MAIN), main > 0 ? main : 0.0);
        EXPECT_EQ(ship->GetThrusterGroupLevel(THGROUP_RETRO), main < 0 ? -main : 0.0);
        EXPECT_EQ(ship->GetThrusterGroupLevel(THGROUP_HOVER), 0.25);
    }
}

// ---------------------------------------------------------------------------------------------
// The total force

TEST_F(PhysicsFlight, FallingPlateAtItsTerminalSpeedFeelsNoNetForce) {
    // Drag balances the weight at terminal speed: the force vector, weight and air together, is near 0.
    VECTOR3 rpos = _V(0, 0, kRadius + 3000.0);
    VESSEL *plate = Add("plate", FreeStatus(rpos, SurfaceVel(rpos)));
    ASSERT_NE(plate, nullptr);
    plate->CreateAirfoil(LIFT_VERTICAL, _V(0, 0, 0), PlateCoeffs, 1.0, 10.0, 1.0);
    while (plate->GetAltitude() > 1500.0 && world->SimTime() < 200.0) world->Step(0.05);
    VECTOR3 weight, force;
    ASSERT_TRUE(plate->GetWeightVector(weight));
    ASSERT_TRUE(plate->GetForceVector(force));
    EXPECT_LT(length(force), 0.02 * length(weight));
}

// ---------------------------------------------------------------------------------------------
// Navigation mode 1 at its limits

TEST_F(PhysicsFlight, KillRotationDrivesAGroupAtMostAtLevelOneAndNeverOneOnAnEmptyTank) {
    // 1000 kg and a 100 kg tank, moments of inertia 1 m^2 per kg: 1100 kg m^2 about x. The pitch-down
    // group's 50 N at 2 m stops 100 / 1100 x 0.1 rad/s of a 0.5 rad/s pitch rate in a 0.1 s step,
    // at level 1; on an empty tank it stops nothing and stays at 0.
    const double r = kRadius + 400e3;
    for (const bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "empty tank" : "full tank");
        VESSEL *ship = Add(empty ? "empty" : "full", FreeStatus(_V(r, 0, 0), _V(0, 0, std::sqrt(kMu / r))));
        ASSERT_NE(ship, nullptr);
        AddAttitudeGroups(ship);
        if (empty) ship->SetPropellantMass(ship->GetPropellantHandleByIndex(0), 0.0);
        ship->SetAngularVel(_V(0.5, 0, 0));
        ASSERT_TRUE(ship->ActivateNavmode(NAVMODE_KILLROT));
        world->Step(0.1);
        EXPECT_EQ(ship->GetThrusterGroupLevel(THGROUP_ATT_PITCHDOWN), empty ? 0.0 : 1.0);
        EXPECT_EQ(ship->GetThrusterGroupLevel(THGROUP_ATT_PITCHUP), 0.0);
        VECTOR3 w;
        ship->GetAngularVel(w);
        EXPECT_NEAR(w.x, empty ? 0.5 : 0.5 - 0.1 * 100.0 / 1100.0, 1e-6);
        EXPECT_TRUE(ship->GetNavmodeState(NAVMODE_KILLROT)) << "still turning: the mode stays on";
    }
}

// ---------------------------------------------------------------------------------------------
// Burns at a high flow

TEST_F(PhysicsFlight, HeavyBurnGivesIspLnM0M1ToTheLastDigits) {
    // 1000 kg with 1000 kg of propellant burning 100 kg/s (300 kN at 3000 m/s) for half a second, far
    // out in vacuum: the speed gained is isp ln(m0/m1) whatever the mass lost within each step.
    VESSEL *ship = Add("ship", FreeStatus(_V(1e12, 0, 0), _V(0, 0, 0)));
    ASSERT_NE(ship, nullptr);
    PROPELLANT_HANDLE tank = ship->CreatePropellantResource(1000.0);
    ship->SetThrusterLevel(ship->CreateThruster(_V(0, 0, -2), _V(0, 0, 1), 3e5, tank, 3000.0), 1.0);
    for (int i = 0; i < 5; ++i) world->Step(0.1);
    EXPECT_NEAR(ship->GetPropellantMass(tank), 950.0, 1e-9);
    const double expected = 3000.0 * std::log(2000.0 / 1950.0);
    EXPECT_NEAR(length(Vel(ship)), expected, 1e-10 * expected);
}

TEST_F(PhysicsFlight, StatusFillOfADefaultTankWithoutRoomIsZero) {
    VESSEL *ship = Add("ship", FreeStatus(_V(1e11, 0, 0), _V(0, 0, 0)));
    ASSERT_NE(ship, nullptr);
    ship->CreatePropellantResource(0.0);
    VESSELSTATUS s;
    ship->GetStatus(s);
    EXPECT_EQ(s.fuel, 0.0);
    ship->DefSetState(&s);
    world->Step(0.1);
    EXPECT_EQ(ErrorsNaming("ship"), 0);
}

TEST_F(PhysicsFlight, VesselPoisonedBeforeItsFirstFrameIsHeldWhereItWasMade) {
    const VECTOR3 rpos = _V(kRadius + 400e3, 1e3, -2e3), rvel = _V(0, 0, 7600);
    VESSEL *v = Add("early", FreeStatus(rpos, rvel));
    ASSERT_NE(v, nullptr);
    Restate(v, [](VESSELSTATUS &st) { st.arot.y = std::numeric_limits<double>::quiet_NaN(); });
    world->Step(0.1);
    EXPECT_EQ(ErrorsNaming("early"), 1);
    EXPECT_EQ(Pos(v).x, rpos.x);
    EXPECT_EQ(Pos(v).y, rpos.y);
    EXPECT_EQ(Pos(v).z, rpos.z);
    EXPECT_EQ(Vel(v).z, rvel.z);
}

TEST_F(PhysicsFlight, AttachedVesselWithANonFiniteThrusterLevelIsHeldAndNamedOnce) {
    // Two vessels of the test module, the second on the first's point for children.
    const VECTOR3 rpos = _V(kRadius + 400e3, 0, 0);
    OBJHANDLE base = world->CreateVessel("base", "HostTest/hosttest", FreeStatus(rpos, _V(0, 0, 7600)));
    OBJHANDLE load = world->CreateVessel("load", "HostTest/hosttest", FreeStatus(rpos, _V(0, 0, 7600)));
    VESSEL *b = oapiGetVesselInterface(base), *l = oapiGetVesselInterface(load);
    ASSERT_TRUE(b && l);
    ASSERT_TRUE(b->AttachChild(load, b->GetAttachmentHandle(false, 0), l->GetAttachmentHandle(true, 0)));
    PROPELLANT_HANDLE tank = l->GetPropellantHandleByIndex(0);
    const double full = l->GetPropellantMass(tank);
    l->SetThrusterLevel(l->GetThrusterHandleByIndex(0), std::numeric_limits<double>::quiet_NaN());
    for (int i = 0; i < 3; ++i) world->Step(0.1);
    EXPECT_EQ(ErrorsNaming("load"), 1);
    EXPECT_EQ(ErrorsNaming("base"), 0);
    EXPECT_EQ(l->GetPropellantMass(tank), full);
}

}  // namespace
