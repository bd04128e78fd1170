// First-stage and upper-stage autopilots, one step at a time on a vehicle placed free: throttle
// schedule, acceleration limit, lift-off, cut-off and hand-over, coast, ignition, fairing, level law
// and cut-off of the upper stage.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "guidance_world.h"

namespace lvtest {
namespace {

struct ThrottleCase {
    const char *what;
    int build;     // index in kBuilds
    int mode;      // LaunchMode: 1 FREE, 2 ON_PAD
    double clock;  // s before the step
    double dt;     // s
    double level;  // main level before the step
    double want;   // main level after it
};

TEST(FirstStageAutopilot, ThrottleScheduleByLaunchMode) {
    const ThrottleCase cases[] = {
        {"free, 10 s exactly: off", 1, 1, 9.875, 0.125, 0.5, 0.0},
        {"free, just after 10 s: full", 1, 1, 10, 0.125, 0.0, 1.0},
        {"pad, 8 s exactly: off", 1, 2, 7.875, 0.125, 0.5, 0.0},
        {"pad, 9 s: rising 0.5 per second", 1, 2, 8.9, 0.1, 0.4, 0.45},
        {"pad, 10 s with 0.99: no upper bound within the rise", 1, 2, 9.875, 0.125, 0.99, 1.0525},
        {"throttle-down at 40 s", 1, 1, 39.9, 0.1, 0.85, 0.84},
        {"throttle-down held at 0.8", 1, 1, 39.9, 0.1, 0.805, 0.8},
        {"at the throttle-up time the level still falls", 1, 1, 65.875, 0.125, 0.9, 0.8875},
        {"after the throttle-up time: rising", 1, 1, 66, 0.125, 0.9, 0.9125},
        {"rising, held at 1", 1, 1, 66, 0.125, 0.99, 1.0},
        {"three boosters, free at 35 s: full", 8, 1, 34.9, 0.1, 1.0, 1.0},
        {"three boosters, pad at 35 s: falling", 8, 2, 34.9, 0.1, 1.0, 0.99},
    };
    for (const ThrottleCase &c : cases) {
        const BuildRow &b = kBuilds[c.build];
        VehicleWorld w(b);
        GuidedVehicle g(w, b, At(0.3, 300000, 7700, 0, 0));
        g.v->SetThrusterGroupLevel(THGROUP_MAIN, c.level);
        LvState f = g.State();
        f.state.firstStageAutopilotOn = 1;
        f.state.ascentPhase = GRAVITY_TURN;
        f.state.sequenceTimer = c.clock;
        f.work.launchMode = static_cast<LaunchMode>(c.mode);
        f.work.lastSimdt = c.dt;
        g.Set(f);
        ASSERT_TRUE(g.Call("FirstStageAutopilot"));
        // The host keeps levels within 0..1.
        EXPECT_NEAR(g.v->GetThrusterGroupLevel(THGROUP_MAIN), std::min(c.want, 1.0), 1e-12) << c.what;
        EXPECT_EQ(g.State().state.sequenceTimer, c.clock + c.dt) << c.what;
    }
}

TEST(FirstStageAutopilot, LaunchModeAndLiftoff) {
    VehicleWorld w(kS37);
    // Exactly 70 m up, rising: still before lift-off; a free vehicle decides on FREE.
    GuidedVehicle g(w, kS37, At(0.3, 70, GroundSpeedEast(0.3, 70), 0, 20));
    LvState f = g.State();
    f.state.firstStageAutopilotOn = 1;
    f.state.sequenceTimer = 20;
    f.work.lastSimdt = 0.1;
    g.Set(f);
    ASSERT_TRUE(g.Call("FirstStageAutopilot"));
    f = g.State();
    EXPECT_EQ(f.state.ascentPhase, 0);
    EXPECT_EQ(f.work.launchMode, LaunchMode::FREE);
    EXPECT_EQ(g.v->GetThrusterGroupLevel(THGROUP_MAIN), 1.0);
}

TEST(FirstStageAutopilot, FlightLoadedInTheGravityTurnDecidesOnFreeLaunch) {
    // Three boosters, clock at 35 s: the free times keep full level where the pad's would lower it.
    const BuildRow &b = kBuilds[8];
    VehicleWorld w(b, VehicleScenario("VireoTest/lvtest_vireo3_s37",
                                      {"SOST 0 1 3 0 0", "SOPR 0.5 200000 200000 186000 35.00 1.2"}));
    w.vessel->SetThrusterGroupLevel(THGROUP_MAIN, 1.0);
    w.world.Step(0.1);
    const LvState f = w.State();
    EXPECT_EQ(f.work.launchMode, LaunchMode::FREE);
    EXPECT_NEAR(f.state.sequenceTimer, 35.1, 1e-9);
    EXPECT_EQ(w.vessel->GetThrusterGroupLevel(THGROUP_MAIN), 1.0);
}

TEST(FirstStageAutopilot, AccelerationLimit) {
    // Boosters and fairing gone, nearly dry and in vacuum, the core alone would pass 60 m/s^2: the
    // level is held to 60 m / Fmax.
    VehicleWorld w(kS37);
    GuidedVehicle light(w, kS37, At(0.3, 100000, 3000, 0, 20));
    VESSEL *v = light.v;
    for (int i = 0; i < static_cast<int>(v->GetPropellantCount()); ++i) {
        PROPELLANT_HANDLE tank = v->GetPropellantHandleByIndex(i);
        v->SetPropellantMass(tank, i == 0 ? 100.0 : 0.0);
    }
    for (const char *op :
         {"SeparateBoosterGroup1", "SeparateBoosterGroup2", "SeparateBoosterGroup3", "JettisonFairing"}) {
        ASSERT_TRUE(light.Call(op));
    }
    LvState f = light.State();
    f.state.firstStageAutopilotOn = 1;
    f.state.sequenceTimer = 20;
    f.work.lastSimdt = 0.1;
    light.Set(f);
    ASSERT_TRUE(light.Call("FirstStageAutopilot"));
    const double fmax = v->GetThrusterMax(v->GetThrusterHandleByIndex(CoreEngineIndex(kS37)));
    const double cap = 60 / (fmax / v->GetMass());
    ASSERT_LT(cap, 1.0);
    EXPECT_NEAR(v->GetThrusterGroupLevel(THGROUP_MAIN), cap, 1e-12);
    EXPECT_EQ(light.State().state.ascentPhase, 1);  // lifted off, rolling
}

TEST(FirstStageAutopilot, SecondAndThirdStageStepsDoNothing) {
    for (int stage : {1, 2}) {
        VehicleWorld w(kS37);
        GuidedVehicle g(w, kS37, At(0.3, 300000, 7700, 0, 0));
        LvState f = g.State();
        f.state.firstStageAutopilotOn = 1;
        f.state.flightStage = static_cast<FlightStage>(stage);
        f.state.ascentPhase = ROLL_PROGRAM;
        f.state.sequenceTimer = 20;
        f.work.lastSimdt = 0.1;
        f.work.headingAngle = 0.25;
        g.Set(f);
        g.v->SetThrusterGroupLevel(THGROUP_MAIN, 0.3);
        ASSERT_TRUE(g.Call("FirstStageAutopilot"));
        f = g.State();
        EXPECT_EQ(f.state.sequenceTimer, 20.0) << stage;
        EXPECT_EQ(f.work.headingAngle, 0.25) << stage;
        EXPECT_EQ(f.state.ascentPhase, 1) << stage;
        EXPECT_EQ(f.state.flightStage, stage) << stage;
        EXPECT_EQ(g.v->GetThrusterGroupLevel(THGROUP_MAIN), 0.3) << stage;
    }
}

TEST(FirstStageAutopilot, CoreRunningDryCutsOffDropsTheCoreAndHandsOver) {
    VehicleWorld w(kS37);
    GuidedVehicle g(w, kS37, At(0.3, 150000, 6500, 0, 100));
    g.v->SetThrusterGroupLevel(THGROUP_MAIN, 1.0);
    g.v->SetPropellantMass(g.v->GetPropellantHandleByIndex(0), 0.0);
    LvState f = g.State();
    f.state.firstStageAutopilotOn = 1;
    f.state.ascentPhase = CLOSED_LOOP;
    f.state.boosterGroupsSpent = 3;
    f.work.lastSimdt = 0.1;
    g.Set(f);
    const size_t from = w.LogSize();
    ASSERT_TRUE(g.Call("FirstStageAutopilot"));
    f = g.State();
    EXPECT_EQ(f.state.ascentPhase, 6);
    EXPECT_EQ(f.state.firstStageAutopilotOn, 0);
    EXPECT_EQ(f.state.upperStageAutopilotOn, 1);
    EXPECT_EQ(f.state.flightStage, 1);
    EXPECT_EQ(f.state.upperStageSequence, UpperStageSequence::COAST);
    EXPECT_TRUE(g.NavmodeOn(1));
    const std::vector<std::string> created = w.CreatedSince(from);
    EXPECT_NE(std::find(created.begin(), created.end(), "Vireo2_Stg1"), created.end());
    // The second stage's engine waits for the coast; its attitude groups rest.
    EXPECT_EQ(g.v->GetThrusterGroupLevel(THGROUP_MAIN), 0.0);
    for (int type = 3; type <= 8; ++type) EXPECT_EQ(g.GroupLevel(type), 0.0) << type;
}

// A second stage under the upper-stage autopilot, 200 km up and flying east at a given speed.
struct UpperStage {
    UpperStage(double speed, double climb = 0, double altitude = 200000)
        : w(kS37), g(w, kS37, At(0.0, altitude, speed, 0, climb)) {
        LvState f = g.State();
        f.state.flightStage = SECOND_STAGE;
        g.Set(f);
        EXPECT_TRUE(g.Call("ConfigureSecondStage"));
        engine = g.v->GetThrusterHandleByIndex(SecondStageEngineIndex(kS37));
    }
    LvState Step(int sequence, double clock, double dt, double level, int fairing = 0) {
        g.v->SetThrusterLevel(engine, level);
        return Run(sequence, clock, dt, fairing);
    }
    // One call with the engine at the level it has.
    LvState Run(int sequence, double clock, double dt, int fairing) {
        LvState f = g.State();
        f.state.upperStageAutopilotOn = 1;
        f.state.upperStageSequence = static_cast<UpperStageSequence>(sequence);
        f.state.sequenceTimer = clock;
        f.state.fairingJettisoned = fairing;
        f.state.perigeeAltitude = 200000;
        f.state.apogeeAltitude = 200000;
        f.work.lastSimdt = dt;
        f.work.maxAttitudeRate = 2 * kRad;
        f.work.steerTargetLocal = _V(0.1, 0.2, 0.3);
        g.Set(f);
        EXPECT_TRUE(g.Call("UpperStageAutopilot"));
        return g.State();
    }
    double Level() const { return g.v->GetThrusterLevel(engine); }
    VehicleWorld w;
    GuidedVehicle g;
    THRUSTER_HANDLE engine = nullptr;
};

const double kTargetSpeed = std::sqrt(kMu / (kR + 200000));  // m/s, 200 by 200 km

TEST(UpperStageAutopilot, CoastThenIgnitionAtFiveSeconds) {
    {
        UpperStage u(7000);
        const LvState f = u.Step(0, 4.75, 0.125, 0);
        EXPECT_EQ(f.state.upperStageSequence, UpperStageSequence::COAST);
        EXPECT_EQ(f.state.sequenceTimer, 4.875);
        EXPECT_EQ(u.Level(), 0.0);
        EXPECT_EQ(f.work.steerTargetLocal.x, 0.1);  // no guidance during the coast
    }
    UpperStage u(7000);
    u.g.v->ActivateNavmode(1);
    const LvState f = u.Step(0, 4.875, 0.125, 0);
    EXPECT_EQ(f.state.upperStageSequence, UpperStageSequence::BURN);
    EXPECT_EQ(f.state.sequenceTimer, 0.0);
    // Lit at 1, then the guidance of the same step may take at most 0.2 per second off it.
    EXPECT_GE(u.Level(), 1 - 0.2 * 0.125);
    EXPECT_LE(u.Level(), 1.0);
    EXPECT_FALSE(u.g.NavmodeOn(1));
    EXPECT_NE(f.work.steerTargetLocal.x, 0.1);
}

TEST(UpperStageAutopilot, FairingGoesAfterTwentySecondsOfBurn) {
    UpperStage u(7000);
    LvState f = u.Step(1, 19.875, 0.125, 1.0);
    EXPECT_EQ(f.state.fairingJettisoned, 0);
    EXPECT_EQ(f.state.sequenceTimer, 20.0);
    f = u.Step(1, 20.0, 0.125, 1.0);
    EXPECT_EQ(f.state.fairingJettisoned, 1);
    EXPECT_EQ(f.state.sequenceTimer, 0.0);
    // Once it is gone the clock stands.
    f = u.Step(1, 7.0, 0.125, 1.0, 1);
    EXPECT_EQ(f.state.sequenceTimer, 7.0);
}

TEST(UpperStageAutopilot, LevelMovesAtMostPointTwoPerSecond) {
    // Far from the target speed and climbing: the level target is above 0.5, so 0.5 rises by 0.02.
    UpperStage u(5000, 100);
    const LvState f = u.Step(1, 0, 0.1, 0.5, 1);
    EXPECT_NEAR(u.Level(), 0.52, 1e-12);
    EXPECT_EQ(f.state.upperStageAutopilotOn, 1);
    EXPECT_FALSE(u.g.NavmodeOn(1));
    // The steering target is the heading raised by the elevation the law asks for, in the vessel frame.
    VECTOR3 t;
    u.g.v->HorizonRot(f.work.steerTargetLocal, t);
    EXPECT_NEAR(std::hypot(t.x, t.z) * std::hypot(t.x, t.z) + t.y * t.y, 1.0, 1e-12);
    EXPECT_NEAR(std::atan2(t.x, t.z), f.work.headingAngle, 1e-9);
}

// The guidance of one step worked out from the vehicle's state: timing ratio and thrust elevation.
struct UpperStageLaw {
    double timingRatio, sine;  // tgo / tA; sine of the thrust elevation
};

UpperStageLaw WorkOut(const VESSEL &v, THRUSTER_HANDLE engine, double perigee) {
    const double m = v.GetMass();
    VECTOR3 vg = _V(0, 0, 0), rel = _V(0, 0, 0), weight = _V(0, 0, 0), nose;
    v.GetGroundspeedVector(FRAME_HORIZON, vg);
    v.GetRelativeVel(v.GetSurfaceRef(), rel);
    v.GetWeightVector(weight);
    v.HorizonRot(_V(0, 0, 1), nose);
    const double vy = vg.y, speed = length(rel), h = v.GetAltitude();
    const double vh = std::sqrt(speed * speed - vy * vy);
    const double gnet = vh * vh / (h + kR) - length(weight) / m;
    const double fmax = v.GetThrusterMax(engine), isp = v.GetThrusterIsp(engine);
    const double amax = fmax / m, level = v.GetThrusterLevel(engine);
    UpperStageLaw law;
    const double theta = std::atan2(nose.y, std::hypot(nose.x, nose.z));
    const double mp = m - m / std::exp((kTargetSpeed - vh) / std::cos(theta) / isp);
    const double tgo = mp / (fmax * level / isp);
    ELEMENTS el;
    ORBITPARAM prm;
    v.GetElements(v.GetSurfaceRef(), el, &prm, 0, FRAME_EQU);
    law.timingRatio = tgo / prm.ApT;
    // A vertical acceleration falling linearly to reach the perigee altitude level after tgo: its
    // start value, less the net downward pull.
    const double a = 6 * (perigee - h) / (tgo * tgo) - 4 * vy / tgo - gnet;
    law.sine = std::min(1.0, std::max(-1.0, a / (level * amax)));
    return law;
}

struct LawCase {
    const char *what;
    double altitude, speed, climb;  // m, m/s east, m/s up
    double acceleration;            // m/s^2 of the engine at full level; 0: as built
    double wantCap;                 // level after a long step; < 0: the timing ratio
};

TEST(UpperStageAutopilot, LevelCapsAndThrustElevationFollowTheLaw) {
    // A 10 s step lets the level reach its cap (far from the target speed the speed to go does not
    // bind); the steering target is the heading raised by the elevation the law asks for.
    const LawCase cases[] = {
        {"60 m/s^2: acceleration cap 50/60", 200000, 5000, 100, 60, 50.0 / 60},
        {"100 m/s^2: acceleration cap 0.7", 200000, 5000, 100, 100, 0.7},
        {"apoapsis close ahead: no cap, thrust straight up", 200000, 5000, 100, 0, 1.0},
        {"descending: timing cap 1 whatever tgo/tA", 200000, 7740, -10, 0, 1.0},
        {"climbing, tgo/tA below 0.7: timing cap 0.7", 190000, 7740, 100, 0, 0.7},
        {"tgo/tA between 0.7 and 1: timing cap tgo/tA", 190000, 7680, 100, 0, -1},
        {"below the perigee altitude, climbing fast: pitched down", 190000, 7600, 100, 0, 1.0},
        {"at the perigee altitude, climbing slowly", 200000, 7680, 30, 0, 1.0},
    };
    for (const LawCase &c : cases) {
        UpperStage u(c.speed, c.climb, c.altitude);
        if (c.acceleration > 0) u.g.v->SetThrusterMax0(u.engine, c.acceleration * u.g.v->GetMass());
        u.g.v->SetThrusterLevel(u.engine, 1.0);
        const UpperStageLaw law = WorkOut(*u.g.v, u.engine, 200000);
        double want = c.wantCap;
        if (c.wantCap < 0) {
            ASSERT_GT(law.timingRatio, 0.7) << c.what;
            ASSERT_LT(law.timingRatio, 1.0) << c.what;
            want = law.timingRatio;
        } else if (c.climb < 0) {
            ASSERT_LT(law.timingRatio, 0.7) << c.what;
        }
        const LvState f = u.Run(1, 0, 10, 1);
        EXPECT_NEAR(u.Level(), want, 1e-9) << c.what;
        EXPECT_EQ(f.state.upperStageAutopilotOn, 1) << c.what;
        VECTOR3 t;
        u.g.v->HorizonRot(f.work.steerTargetLocal, t);
        EXPECT_NEAR(t.y, law.sine, 1e-9) << c.what;
        EXPECT_NEAR(std::hypot(t.x, t.z), std::cos(std::asin(law.sine)), 1e-9) << c.what;
        EXPECT_NEAR(std::atan2(t.x, t.z), f.work.headingAngle, 1e-9) << c.what;
    }
}

TEST(UpperStageAutopilot, LastThirtyMetresPerSecondHoldTheAttitude) {
    UpperStage u(kTargetSpeed - 20);
    const LvState f = u.Step(1, 0, 0.1, 1.0, 1);
    EXPECT_TRUE(u.g.NavmodeOn(1));
    EXPECT_EQ(f.work.steerTargetLocal.x, 0.1);
    EXPECT_NEAR(u.Level(), 0.98, 1e-12);  // towards at most 0.7, by 0.2 per second
    EXPECT_EQ(f.state.upperStageAutopilotOn, 1);
}

TEST(UpperStageAutopilot, LongLastFrameBurnsWhatIsLeftAndATenthMore) {
    // 10 m/s^2 at full level, from level 0.7 within the last 30 m/s.
    struct {
        const char *what;
        double dt, toGo;  // s, m/s
        double want;      // level after the step
    } cases[] = {
        {"0.1 s: the slew holds the level up to the cut-off", 0.1, 0.3, 0.68},
        {"1 s that would pass the target: 1.1 x 5 m/s over 10 m/s", 1, 5, 0.55},
        {"1 s short of the target: the 0.7 cap", 1, 25, 0.7},
    };
    for (const auto &c : cases) {
        UpperStage u(kTargetSpeed - c.toGo);
        u.g.v->SetThrusterMax0(u.engine, 10 * u.g.v->GetMass());
        const LvState f = u.Step(1, 0, c.dt, 0.7, 1);
        EXPECT_NEAR(u.Level(), c.want, 1e-9) << c.what;
        EXPECT_EQ(f.state.upperStageAutopilotOn, 1) << c.what;
    }
}

TEST(UpperStageAutopilot, CutsOffOnceTheSpeedPassesTheTarget) {
    UpperStage u(kTargetSpeed + 0.5);
    for (int type = 3; type <= 6; ++type) {
        u.g.v->SetThrusterGroupLevel(static_cast<THGROUP_TYPE>(type), 0.5);
    }
    const LvState f = u.Step(1, 0, 0.1, 0.8, 1);
    EXPECT_EQ(f.state.upperStageAutopilotOn, 0);
    EXPECT_EQ(u.Level(), 0.0);
    EXPECT_TRUE(u.g.NavmodeOn(1));
    EXPECT_EQ(f.work.steerTargetLocal.x, 0.1);
    EXPECT_EQ(f.state.upperStageSequence, UpperStageSequence::BURN);
    for (int type = 3; type <= 6; ++type) EXPECT_EQ(u.g.GroupLevel(type), 0.0) << type;
}

TEST(UpperStageAutopilot, IdleEngineAfterACutoffRisesWithoutUndefinedSteering) {
    UpperStage u(7000);
    const LvState f = u.Step(1, 0, 0.1, 0.0, 1);
    EXPECT_NEAR(u.Level(), 0.02, 1e-12);
    EXPECT_TRUE(u.g.NavmodeOn(1));
    EXPECT_EQ(f.work.steerTargetLocal.x, 0.1);
    for (int type = 3; type <= 6; ++type) EXPECT_EQ(u.g.GroupLevel(type), 0.0) << type;
}

// Switched on in the first stage (only a hand-made scenario does that), the autopilot commands the
// second-stage engine but reads the present level of the present stage's own engine, the core's: the
// second-stage engine's new level is the core's 0.5 raised by at most 0.2 per second.
TEST(UpperStageAutopilot, InTheFirstStageReadsTheCoreEnginesLevel) {
    VehicleWorld w(kS37);
    GuidedVehicle g(w, kS37, At(0.0, 200000, 7000, 0, 0));
    LvState f = g.State();
    f.state.upperStageAutopilotOn = 1;
    f.state.upperStageSequence = UpperStageSequence::BURN;
    f.state.fairingJettisoned = 1;
    f.state.perigeeAltitude = 200000;
    f.state.apogeeAltitude = 200000;
    f.work.lastSimdt = 0.1;
    g.Set(f);
    THRUSTER_HANDLE core = g.v->GetThrusterHandleByIndex(CoreEngineIndex(kS37));
    THRUSTER_HANDLE second = g.v->GetThrusterHandleByIndex(SecondStageEngineIndex(kS37));
    g.v->SetThrusterLevel(core, 0.5);
    g.v->SetThrusterLevel(second, 0.3);
    ASSERT_TRUE(g.Call("UpperStageAutopilot"));
    EXPECT_EQ(g.State().state.upperStageAutopilotOn, 1);
    EXPECT_NEAR(g.v->GetThrusterLevel(second), 0.52, 1e-12);
    EXPECT_EQ(g.v->GetThrusterLevel(core), 0.5);
}

TEST(UpperStageAutopilot, SwitchesItselfOffInTheThirdStage) {
    VehicleWorld w(kS37);
    GuidedVehicle g(w, kS37, At(0.0, 200000, 7000, 0, 0));
    LvState f = g.State();
    f.state.flightStage = THIRD_STAGE;
    f.state.upperStageAutopilotOn = 1;
    f.state.upperStageSequence = UpperStageSequence::BURN;
    f.state.sequenceTimer = 3;
    g.Set(f);
    ASSERT_TRUE(g.Call("UpperStageAutopilot"));
    f = g.State();
    EXPECT_EQ(f.state.upperStageAutopilotOn, 0);
    EXPECT_EQ(f.state.sequenceTimer, 3.0);
}

}  // namespace
}  // namespace lvtest
