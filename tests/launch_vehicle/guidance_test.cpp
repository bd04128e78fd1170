// Launch heading, target speed, attitude laws and pitch programme, run on a vehicle placed free at a
// chosen point and velocity, their results read from its fields and the host's view of its groups.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "guidance_world.h"

namespace lvtest {
namespace {

const double kFixedSpeed = std::sqrt(67967952.72195698);  // m/s, first-stage target speed

struct HeadingCase {
    const char *what;
    double latitude, inclination;  // rad
    double altitude, north;        // m, m/s
    double storedInclination;      // rad, after the call
    bool southGoing;
};

TEST(LaunchHeading, ClampBranchAndVelocityCorrection) {
    const HeadingCase cases[] = {
        {"south of the equator: raised to +|latitude|", -0.5, 0.3, 300000, 0, 0.5, false},
        {"|inclination| equal to |latitude|, south-going: east", 0.5, -0.5, 300000, 0, -0.5, true},
        {"moving south above 10000 m: south-going", 0.4, 0.6, 10001, -2, 0.6, true},
        {"moving south at 9999 m: north-going", 0.4, 0.6, 9999, -2, 0.6, false},
        {"northward speed of -1 m/s: north-going", 0.4, 0.6, 10001, -1, 0.6, false},
        {"on the equator: never turns over", 0.0, 0.6, 10001, -2, 0.6, false},
        {"south, moving north, south-going chosen: north-going", -0.4, -0.6, 10001, 2, -0.6, false},
        {"south, moving north, north-going chosen: kept", -0.4, 0.6, 10001, 2, 0.6, false},
    };
    for (const HeadingCase &c : cases) {
        VehicleWorld w(kS37);
        GuidedVehicle g(w, kS37, At(c.latitude, c.altitude, 0, c.north, 0));
        LvState f = g.State();
        f.state.targetInclination = c.inclination;
        g.Set(f);
        const double h = g.Value("ComputeLaunchHeading");
        f = g.State();
        EXPECT_NEAR(f.state.targetInclination, c.storedInclination, 1e-12) << c.what;
        const double i = std::fabs(c.storedInclination);
        const double d = std::asin(std::min(1.0, std::cos(i) / std::cos(c.latitude)));
        const double az = c.southGoing ? PI - d : d;
        const double want = std::atan2(kFixedSpeed * std::sin(az), kFixedSpeed * std::cos(az) - c.north);
        EXPECT_NEAR(h, want, 1e-9) << c.what;
        EXPECT_EQ(f.work.headingAngle, h) << c.what;
        EXPECT_NEAR(f.work.headingVector.x, std::sin(h), 1e-15) << c.what;
        EXPECT_EQ(f.work.headingVector.y, 0.0) << c.what;
        EXPECT_NEAR(f.work.headingVector.z, std::cos(h), 1e-15) << c.what;
        // The same direction in the vessel frame.
        VECTOR3 back;
        g.v->HorizonRot(f.work.rollReference, back);
        EXPECT_NEAR(back.x, f.work.headingVector.x, 1e-12) << c.what;
        EXPECT_NEAR(back.y, 0.0, 1e-12) << c.what;
        EXPECT_NEAR(back.z, f.work.headingVector.z, 1e-12) << c.what;
    }
}

TEST(LaunchHeading, CorrectsForTheVelocityTheVehicleHas) {
    // 3000 m/s east at 200 km, due-east target: the heading still points east, and a northward
    // speed turns it south of east.
    VehicleWorld w(kS37);
    GuidedVehicle g(w, kS37, At(0, 200000, 3000, 400, 0));
    LvState f = g.State();
    f.state.targetInclination = 0;
    g.Set(f);
    const double h = g.Value("ComputeLaunchHeading");
    EXPECT_NEAR(h, std::atan2(kFixedSpeed - 3000, -400.0), 1e-9);
    EXPECT_GT(h, PI / 2);
}

TEST(TargetSpeed, FixedUntilTheUpperStageAutopilotTakesOver) {
    VehicleWorld w(kS37);
    GuidedVehicle g(w, kS37, At(0.3, 300000, 0, 0, 0));
    LvState f = g.State();
    EXPECT_EQ(g.Value("TargetInsertionSpeed"), kFixedSpeed);
    EXPECT_NEAR(kFixedSpeed, 8244.27, 0.005);
    f.state.perigeeAltitude = 400000;
    f.state.apogeeAltitude = 900000;
    g.Set(f);
    EXPECT_EQ(g.Value("TargetInsertionSpeed"), kFixedSpeed);  // the user's orbit does not count yet
    f.state.upperStageAutopilotOn = 1;
    f.state.perigeeAltitude = 200000;
    f.state.apogeeAltitude = 200000;
    g.Set(f);
    EXPECT_NEAR(g.Value("TargetInsertionSpeed"), std::sqrt(kMu / (kR + 200000)), 1e-9);
    EXPECT_NEAR(g.Value("TargetInsertionSpeed"), 7788.48, 0.005);
    f.state.apogeeAltitude = 2000000;
    g.Set(f);
    EXPECT_NEAR(g.Value("TargetInsertionSpeed"), kFixedSpeed, 1e-6);  // the 200 by 2000 km orbit
}

// First-stage attitude: angular acceleration per level of one pitch or yaw group, rad/s^2, with
// thrusters of a maximum thrust (N).
double FirstStagePitchAlpha(const GuidedVehicle &g, double thrust = 10000) {
    return 2 * thrust * 20 / (60 * g.v->GetMass());
}

// Every thruster of the rotational groups at a new maximum thrust (N).
void SetAttitudeThrust(const GuidedVehicle &g, double thrust) {
    for (const vhost::GroupRecord &group : g.View().groups) {
        if (group.type < 3 || group.type > 8) continue;
        for (int index : group.thrusters) g.v->SetThrusterMax0(g.v->GetThrusterHandleByIndex(index), thrust);
    }
}

// Level of the rate law from rest: 0.9 of the rate that alpha stops within the error, no more than the
// cap, nor, over frames longer than 0.1 s, than the rate that closes the error in one frame; reached
// within the frame.
double RateLawLevel(double error, double alpha, double dt, double rateCap) {
    double rate = std::min(0.9 * std::sqrt(2 * alpha * error), rateCap);
    if (dt > 0.1) rate = std::min(rate, error / dt);
    return rate / (alpha * dt);
}

enum AxisLaw { kSaturated, kRateLaw, kFineLaw };

struct AxisCase {
    const char *what;
    VECTOR3 target;    // steering target, vessel frame
    double pitchRate;  // rad/s, x component of the angular velocity
    double rateCap;    // rad/s
    double dt;         // s
    int group, opposite;
    AxisLaw law;
    double error;           // rad, magnitude of the error of the commanded axis
    double thrust = 10000;  // N, of each attitude thruster
};

TEST(AttitudeLaws, PitchAndYawLawsOnTheirGroups) {
    const double e001 = 0.01 * kRad, e05 = 0.5 * kRad, e99 = 0.99 * kRad, e101 = 1.01 * kRad;
    const double e30 = 30 * kRad;
    auto below = [](double e) { return _V(0, -std::sin(e), std::cos(e)); };
    const AxisCase cases[] = {
        // Within 1 degree the proportional law saturates at once over a short frame; just outside it
        // the rate law does not.
        {"0.99 deg below, 0.1 s: fine law, saturated", below(e99), 0, 5 * kRad, 0.1, 4, 3, kSaturated, e99},
        {"1.01 deg below, 0.1 s: rate law at a 0.1 deg/s cap", below(e101), 0, 0.1 * kRad, 0.1, 4, 3,
         kRateLaw, e101},
        {"1.01 deg below, 0.1 s, strong thrusters: 0.9 of the rate they stop within the error", below(e101),
         0, 60 * kRad, 0.1, 4, 3, kRateLaw, e101, 3.4e6},
        {"1.01 deg below, 2 s: no faster than closing the error in the frame", below(e101), 0, 5 * kRad, 2, 4,
         3, kRateLaw, e101},
        {"1.01 deg above, 2 s: pitch up", _V(0, std::sin(e101), std::cos(e101)), 0, 5 * kRad, 2, 3, 4,
         kRateLaw, e101},
        {"30 deg right, 10 s: yaw right at the 2 deg/s cap", _V(std::sin(e30), 0, std::cos(e30)), 0, 2 * kRad,
         10, 6, 5, kRateLaw, e30},
        {"30 deg left, 10 s: yaw left, closing the error in the frame", _V(-std::sin(e30), 0, std::cos(e30)),
         0, 5 * kRad, 10, 5, 6, kRateLaw, e30},
        {"large error, short step: saturated", below(e30), 0, 5 * kRad, 0.01, 4, 3, kSaturated, e30},
        // The fine law's time constant is 0.1 s, or the frame when that is longer: over one frame the
        // rate never changes by more than the error and rate it damps.
        {"0.01 deg below, 0.05 s: fine law over 0.1 s", below(e001), 0, 5 * kRad, 0.05, 4, 3, kFineLaw, e001},
        {"0.01 deg below, 0.1 s", below(e001), 0, 5 * kRad, 0.1, 4, 3, kFineLaw, e001},
        {"0.5 deg below, 0.5 s: fine law over the frame", below(e05), 0, 5 * kRad, 0.5, 4, 3, kFineLaw, e05},
        {"0.99 deg below, 2 s", below(e99), 0, 5 * kRad, 2, 4, 3, kFineLaw, e99},
        {"0.5 deg below, turning down at 0.02 rad/s, 0.5 s: brakes", below(e05), -0.02, 5 * kRad, 0.5, 3, 4,
         kFineLaw, e05},
    };
    for (const AxisCase &c : cases) {
        VehicleWorld w(kS37);
        GuidedVehicle g(w, kS37, At(0, 300000, 7700, 0, 0));
        for (int type = 3; type <= 6; ++type) {
            g.v->SetThrusterGroupLevel(static_cast<THGROUP_TYPE>(type), 0.3);
        }
        g.v->SetAngularVel(_V(c.pitchRate, 0, 0));
        SetAttitudeThrust(g, c.thrust);
        LvState f = g.State();
        f.work.steerTargetLocal = c.target;
        f.work.maxAttitudeRate = c.rateCap;
        f.work.lastSimdt = c.dt;
        g.Set(f);
        ASSERT_TRUE(g.Call("PitchYawControl"));
        const double alpha = FirstStagePitchAlpha(g, c.thrust);
        double want = 1.0;
        if (c.law == kRateLaw) {
            want = RateLawLevel(c.error, alpha, c.dt, c.rateCap);
        } else if (c.law == kFineLaw) {
            // The error is positive below the nose; the command (-e - w) / T / alpha.
            want = std::fabs(-c.error - c.pitchRate) / std::max(c.dt, 0.1) / alpha;
        }
        if (c.law != kSaturated) {
            ASSERT_LT(want, 1.0) << c.what;
        }
        // 1e-10: the thin air at 300 km lowers the attitude thrust by parts in 1e11.
        EXPECT_NEAR(g.GroupLevel(c.group), want, 1e-10) << c.what;
        EXPECT_EQ(g.GroupLevel(c.opposite), 0.0) << c.what;
        // The other axis is on target and not turning: both of its groups rest.
        const int other = c.group <= 4 ? 5 : 3;
        EXPECT_EQ(g.GroupLevel(other), 0.0) << c.what;
        EXPECT_EQ(g.GroupLevel(other + 1), 0.0) << c.what;
        EXPECT_FALSE(g.NavmodeOn(1)) << c.what;
    }
}

TEST(AttitudeLaws, UndefinedTargetLeavesTheGroupsAtZeroAndNavmodeOff) {
    VehicleWorld w(kS37);
    GuidedVehicle g(w, kS37, At(0, 300000, 7700, 0, 0));
    g.v->ActivateNavmode(1);
    for (int type = 3; type <= 8; ++type) g.v->SetThrusterGroupLevel(static_cast<THGROUP_TYPE>(type), 0.5);
    LvState f = g.State();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    f.work.steerTargetLocal = _V(nan, nan, nan);
    f.work.lastSimdt = 0.1;
    g.Set(f);
    ASSERT_TRUE(g.Call("PitchYawControl"));
    for (int type = 3; type <= 6; ++type) EXPECT_EQ(g.GroupLevel(type), 0.0) << type;
    EXPECT_FALSE(g.NavmodeOn(1));
}

TEST(AttitudeLaws, SecondStageEstimatesFollowTheAttitudeSet) {
    // 10 deg off in pitch and yaw, over a frame long enough that the rate law does not saturate: the
    // levels show each set's estimates.
    const double e = 10 * kRad;
    for (int set : {0, 1}) {
        VehicleWorld w(kS37);
        GuidedVehicle g(w, kS37, At(0, 300000, 7700, 0, 0));
        LvState f = g.State();
        f.state.flightStage = SECOND_STAGE;
        g.Set(f);
        ASSERT_TRUE(g.Call("ConfigureSecondStage"));
        ASSERT_TRUE(g.Call(set == 1 ? "SelectRcsAttitudeSet" : "SelectEngineAttitudeSet"));
        const double m = g.v->GetMass();
        const double pitchAlpha = set == 1 ? 2 * 200 * 0.4195 / (9 * m) : 3 * 2000 / (9 * m);
        const double yawAlpha = set == 1 ? 2 * 200 * 0.398 / (9 * m) : 3 * 2000 / (9 * m);
        const double ep = std::atan2(std::tan(e), 1.0);
        // Over this frame the yaw rate closes the error in the frame and reaches half the yaw estimate.
        const double dt = std::sqrt(2 * ep / yawAlpha);
        f = g.State();
        ASSERT_EQ(f.work.attitudeSet, set);
        // Pitch error e below the nose, yaw error e to the right.
        f.work.steerTargetLocal = _V(std::tan(e), -std::tan(e), 1);
        f.work.maxAttitudeRate = 5 * kRad;
        f.work.lastSimdt = dt;
        g.Set(f);
        ASSERT_TRUE(g.Call("PitchYawControl"));
        EXPECT_NEAR(g.GroupLevel(4), RateLawLevel(ep, pitchAlpha, dt, 5 * kRad), 1e-12) << set;
        EXPECT_NEAR(g.GroupLevel(6), 0.5, 1e-12) << set;
        if (set == 1) {
            EXPECT_NE(g.GroupLevel(4), g.GroupLevel(6));
        }
    }
}

struct RollCase {
    const char *what;
    int phase;
    double error;  // rad
    double climb;  // m/s vertical airspeed
    int phaseAfter;
};

TEST(AttitudeLaws, RollLawAndTheEndOfTheRollProgramme) {
    const RollCase cases[] = {
        {"small error, climbing fast: pitch-over", 1, 0.09, 50.1, 2},
        {"error 0.11 rad: rolling on", 1, 0.11, 50.1, 1},
        {"climbing at 49.9 m/s: rolling on", 1, 0.09, 49.9, 1},
        {"error just below -0.1 rad: rolling on", 1, -0.11, 50.1, 1},
        {"outside the roll programme: no phase change", 3, 0.0, 100, 3},
        {"roll reference on +y: error pi", 1, PI, 100, 1},
    };
    for (const RollCase &c : cases) {
        VehicleWorld w(kS37);
        GuidedVehicle g(w, kS37, At(0, 1000, GroundSpeedEast(0, 1000), 0, c.climb));
        g.v->ActivateNavmode(1);
        LvState f = g.State();
        f.state.ascentPhase = static_cast<AscentPhase>(c.phase);
        f.work.rollReference = _V(std::sin(c.error), -std::cos(c.error), 0);
        f.work.maxAttitudeRate = 5 * kRad;
        f.work.lastSimdt = 0.1;
        g.Set(f);
        ASSERT_TRUE(g.Call("RollControl"));
        f = g.State();
        EXPECT_EQ(f.state.ascentPhase, c.phaseAfter) << c.what;
        EXPECT_EQ(f.work.maxAttitudeRate, c.phaseAfter == 2 ? 2 * kRad : 5 * kRad) << c.what;
        EXPECT_FALSE(g.NavmodeOn(1)) << c.what;
        // Positive errors bank left, negative right; none leaves both at 0.
        const double left = g.GroupLevel(7), right = g.GroupLevel(8);
        if (c.error > 0) {
            EXPECT_GT(left, 0.0) << c.what;
            EXPECT_EQ(right, 0.0) << c.what;
        } else if (c.error < 0) {
            EXPECT_GT(right, 0.0) << c.what;
            EXPECT_EQ(left, 0.0) << c.what;
        } else {
            EXPECT_EQ(left + right, 0.0) << c.what;
        }
    }
}

TEST(AttitudeLaws, FromClosedLoopTheRollReferenceIsTheDownwardVertical) {
    VehicleWorld w(kS37);
    GuidedVehicle g(w, kS37, At(0.2, 60000, 3000, 0, 500));
    LvState f = g.State();
    f.state.ascentPhase = CLOSED_LOOP;
    f.work.rollReference = _V(1, 0, 0);
    f.work.lastSimdt = 0.1;
    g.Set(f);
    ASSERT_TRUE(g.Call("RollControl"));
    VECTOR3 down;
    g.v->HorizonRot(g.State().work.rollReference, down);
    EXPECT_NEAR(down.x, 0, 1e-12);
    EXPECT_NEAR(down.y, -1, 1e-12);
    EXPECT_NEAR(down.z, 0, 1e-12);
}

// Pitch programme: the vehicle coasts (no thrust) unless a case lights the core.
struct PitchWorld {
    explicit PitchWorld(const BuildRow &b, const VESSELSTATUS &s) : w(b), g(w, b, s) {}
    VehicleWorld w;
    GuidedVehicle g;
    LvState Run(int phase, double pitch, double cutoff = 186000, int boostersSpent = 0, double dt = 0.1) {
        LvState f = g.State();
        f.state.ascentPhase = static_cast<AscentPhase>(phase);
        f.state.targetInclination = 0;
        f.state.pitchCommand = pitch;
        f.state.cutoffAltitude = cutoff;
        f.state.boosterGroupsSpent = boostersSpent;
        f.state.sequenceTimer = 42;
        f.work.headingVector = _V(0.6, 0, 0.8);
        f.work.lastSimdt = dt;
        g.Set(f);
        EXPECT_TRUE(g.Call("UpdatePitchProgram"));
        return g.State();
    }
};

TEST(PitchProgram, RampTargetPitchAndItsCap) {
    // No thrust: the time to 180 m/s is negative and the pitch jumps to the target.
    PitchWorld p(kS37, At(0.3, 3000, GroundSpeedEast(0.3, 3000), 0, 100));
    LvState f = p.Run(2, 90 * kRad);
    const double want =
        (-0.25 * std::cos(0.0)) * kRad + ((186000.0 - 200000) / 100000 * 1.5 + 0.5) * kRad + 74 * kRad;
    EXPECT_NEAR(f.state.pitchCommand / kRad, 74.04, 1e-9);
    EXPECT_NEAR(f.state.pitchCommand, want, 1e-15);
    EXPECT_EQ(f.state.ascentPhase, 2);
    // The steering target is the heading raised by the pitch.
    EXPECT_EQ(f.work.steerTargetHorizon.x, 0.6);
    EXPECT_EQ(f.work.steerTargetHorizon.y, std::tan(f.state.pitchCommand));
    EXPECT_EQ(f.work.steerTargetHorizon.z, 0.8);
    f = p.Run(2, 90 * kRad, 1200000);
    EXPECT_EQ(f.state.pitchCommand, 88.5 * kRad);
}

TEST(PitchProgram, RampFollowsTheThrustUntil180MetresPerSecond) {
    // Core and ground-lit boosters at full level, 100 m/s up: the pitch moves (P - A) / tr * dt
    // towards A, and snaps to A when the frame reaches past the end of the ramp.
    const double a = 74.04 * kRad;
    struct {
        const char *what;
        double frames;  // frame length as a share of tr; < 0: 0.1 s
        double want;    // rad; < 0: the 0.1 s move
    } cases[] = {
        {"0.1 s frame", -1, -1},
        {"half the time to go: half way", 0.5, (90 * kRad + a) / 2},
        {"one and a half times the time to go: at the target, not past it", 1.5, a},
    };
    for (const auto &c : cases) {
        PitchWorld p(kS37, At(0.3, 3000, GroundSpeedEast(0.3, 3000), 0, 100));
        p.g.v->SetThrusterGroupLevel(THGROUP_MAIN, 1.0);
        for (int k = 1; k < 3; ++k) {
            p.g.v->SetThrusterLevel(p.g.v->GetThrusterHandleByIndex(FirstBoosterThruster(kS37) + k), 1.0);
        }
        VECTOR3 thrust;
        p.g.v->GetThrustVector(thrust);
        const double tr = (180 - 100) / (length(thrust) / p.g.v->GetMass() - 9.8);
        ASSERT_GT(tr, 1.0);
        const double dt = c.frames < 0 ? 0.1 : c.frames * tr;
        const double want = c.want < 0 ? 90 * kRad - (90 * kRad - a) / tr * 0.1 : c.want;
        const LvState f = p.Run(2, 90 * kRad, 186000, 0, dt);
        EXPECT_NEAR(f.state.pitchCommand, want, 1e-6) << c.what;
        EXPECT_EQ(f.state.ascentPhase, 2) << c.what;  // 100 m/s: still the ramp
    }
}

TEST(PitchProgram, GravityTurnBeginsPast180MetresPerSecondWithPositiveAngleOfAttack) {
    // Not turned, the nose points east and the vessel's y axis north: a northward air speed
    // component sets the sign of the angle of attack.
    for (double north : {-20.0, 20.0}) {
        const double east = GroundSpeedEast(0, 5000) + 200;
        PitchWorld p(kS37, At(0, 5000, east, north, 0));
        const double aoa = p.g.v->GetAOA();
        ASSERT_NE(aoa, 0.0);
        const LvState f = p.Run(2, 80 * kRad);
        EXPECT_EQ(f.state.ascentPhase, aoa > 0 ? 3 : 2) << north;
    }
    // 150 m/s: the ramp goes on whatever the angle.
    PitchWorld p(kS37, At(0, 5000, GroundSpeedEast(0, 5000) + 150, -20, 0));
    ASSERT_GT(p.g.v->GetAOA(), 0.0);
    EXPECT_EQ(p.Run(2, 80 * kRad).state.ascentPhase, 2);
}

TEST(PitchProgram, GravityTurnAndEntryToTheClosedLoop) {
    // Descending: the pitch never goes below the horizon.
    {
        PitchWorld p(kS37, At(0.3, 45000, 2000, 0, -50));
        const LvState f = p.Run(3, 30 * kRad, 186000, 3);
        EXPECT_EQ(f.state.pitchCommand, 0.0);
    }
    // Climbing above 40 km: the flight-path angle; the closed loop only once every group is gone.
    for (int spent : {2, 3}) {
        const double east = GroundSpeedEast(0.3, 45000) + 2000;
        PitchWorld p(kS37, At(0.3, 45000, east, 0, 500));
        const LvState f = p.Run(3, 30 * kRad, 186000, spent);
        EXPECT_NEAR(f.state.pitchCommand, std::atan2(500.0, 2000.0), 1e-6) << spent;
        EXPECT_EQ(f.state.ascentPhase, spent == 3 ? 4 : 3) << spent;
        EXPECT_EQ(f.state.sequenceTimer, spent == 3 ? 0.0 : 42.0) << spent;
    }
    // Three- and four-booster builds enter with their one group gone.
    const BuildRow &three = kBuilds[8];
    PitchWorld p(three, At(0.3, 45000, GroundSpeedEast(0.3, 45000) + 2000, 0, 500));
    EXPECT_EQ(p.Run(3, 30 * kRad, 186000, 1).state.ascentPhase, 4);
}

TEST(PitchProgram, ClosedLoopLawLimitsAndCutoff) {
    const double nosePitchTolerance = 1e-12;
    // Slow and heavy at 100 km: the law asks for more than the sine limit allows.
    {
        PitchWorld p(kS37, At(0.3, 100000, 1000, 0, 0));
        p.g.v->SetThrusterGroupLevel(THGROUP_MAIN, 1.0);
        const LvState f = p.Run(4, 30 * kRad, 186000, 3);
        EXPECT_EQ(f.state.pitchCommand, std::asin(0.9962));
        EXPECT_NEAR(f.state.pitchCommand / kRad, 85.0035, 5e-5);
        EXPECT_EQ(f.state.ascentPhase, 4);
    }
    // The core tank reads 0: cut-off, and the pitch of that step is the nose's.
    {
        PitchWorld p(kS37, At(0.3, 150000, 6000, 0, 100));
        p.g.v->SetThrusterGroupLevel(THGROUP_MAIN, 1.0);
        p.g.v->SetPropellantMass(p.g.v->GetPropellantHandleByIndex(0), 0.0);
        const LvState f = p.Run(4, 30 * kRad, 186000, 3);
        EXPECT_EQ(f.state.ascentPhase, 5);
        VECTOR3 n;
        p.g.v->HorizonRot(_V(0, 0, 1), n);
        EXPECT_NEAR(f.state.pitchCommand, std::atan2(n.y, std::hypot(n.x, n.z)), nosePitchTolerance);
    }
    // An idle engine gives no burn time: the nose pitch is held, nothing undefined is steered to.
    {
        PitchWorld p(kS37, At(0.3, 150000, 6000, 0, 100));
        const LvState f = p.Run(4, 30 * kRad, 186000, 3);
        EXPECT_EQ(f.state.ascentPhase, 4);
        VECTOR3 n;
        p.g.v->HorizonRot(_V(0, 0, 1), n);
        EXPECT_NEAR(f.state.pitchCommand, std::atan2(n.y, std::hypot(n.x, n.z)), nosePitchTolerance);
        EXPECT_TRUE(
            std::isfinite(f.work.steerTargetLocal.x + f.work.steerTargetLocal.y + f.work.steerTargetLocal.z));
    }
}

TEST(PitchProgram, ClosedLoopPitchClimbsToTopOutAtTheCutoffAltitude) {
    // The net vertical acceleration x for the burn time left, then a coast at g, tops out at H; the
    // sine of the pitch adds back gravity less the centripetal term taken twice, over the thrust
    // acceleration at the mass less a share of the core propellant.
    struct {
        const char *what;
        int build;         // index in kBuilds
        double massShare;  // of the core propellant taken off the mass
        double altitude, east, up;
    } cases[] = {
        {"vireo9_s37 at 60 km, climbing fast", 1, 0.125, 60000, 2500, 1200},
        {"vireo9_s37 at 120 km, nearly level", 1, 0.125, 120000, 5000, 150},
        {"vireo9h_s37, half the propellant off the mass", 3, 0.5, 90000, 4000, 600},
        {"vireo9_two: vertical air speed", 4, 0.125, 80000, 3500, 900},
    };
    for (const auto &c : cases) {
        const BuildRow &b = kBuilds[c.build];
        PitchWorld p(b, At(0.3, c.altitude, c.east, 0, c.up));
        VESSEL *v = p.g.v;
        v->SetThrusterGroupLevel(THGROUP_MAIN, 1.0);
        THRUSTER_HANDLE core = v->GetThrusterHandleByIndex(CoreEngineIndex(b));
        const double prop = v->GetPropellantMass(v->GetPropellantHandleByIndex(0));
        const double f = v->GetThrusterMax(core), isp = v->GetThrusterIsp(core);
        const double m = v->GetMass();
        const double tb = prop / (f / isp);
        VECTOR3 vg = _V(0, 0, 0), rel = _V(0, 0, 0), weight = _V(0, 0, 0);
        v->GetGroundspeedVector(FRAME_HORIZON, vg);
        v->GetRelativeVel(v->GetSurfaceRef(), rel);
        v->GetWeightVector(weight);
        const double vy = vg.y, alt = v->GetAltitude();
        const double vh = std::sqrt(dotp(rel, rel) - vy * vy);
        const double ac = vh * vh / (alt + kR);
        const double g = length(weight) / m - ac;
        const double h = 186000;
        const double a2 = tb * tb / (2 * g), bq = vy * tb / g + tb * tb / 2;
        const double cq = -(h - alt - vy * tb - vy * vy / (2 * g));
        const double x = (std::sqrt(bq * bq - 4 * a2 * cq) - bq) / (2 * a2);
        const double sine = (x + g - ac) / (f / (m - c.massShare * prop));
        ASSERT_GT(tb, 2) << c.what;
        ASSERT_GE(bq * bq - 4 * a2 * cq, 0) << c.what;
        ASSERT_LT(std::fabs(sine), 0.9962) << c.what;
        // The climb x for tb, then the coast, ends at H.
        const double top = alt + vy * tb + x * tb * tb / 2 + std::pow(vy + x * tb, 2) / (2 * g);
        ASSERT_NEAR(top, h, 1e-6) << c.what;
        const LvState fields = p.Run(4, 30 * kRad, h, BoosterGroups(b) == 3 ? 3 : 1);
        EXPECT_NEAR(fields.state.pitchCommand, std::asin(sine), 1e-9) << c.what;
        EXPECT_EQ(fields.state.ascentPhase, 4) << c.what;
    }
}

TEST(PitchProgram, BeforeThePitchOverTheTargetLeansAgainstTheGroundSpeed) {
    const double east = GroundSpeedEast(0.3, 2000);
    PitchWorld p(kS37, At(0.3, 2000, east + 10, 4, 80));
    const LvState f = p.Run(1, 90 * kRad);
    EXPECT_EQ(f.state.pitchCommand, 90 * kRad);
    EXPECT_NEAR(f.work.steerTargetHorizon.x, -5, 1e-6);
    EXPECT_NEAR(f.work.steerTargetHorizon.y, 80, 1e-6);
    EXPECT_NEAR(f.work.steerTargetHorizon.z, -2, 1e-6);
}

}  // namespace
}  // namespace lvtest

namespace lvtest {
namespace {

// Climbing fast just below the cut-off altitude with a few seconds of burn left, the law asks for a
// sine below -0.9962: the pitch is held at asin(-0.9962), 85.0035 deg below the horizon.
TEST(PitchProgram, ClosedLoopLawHoldsThePitchAtItsFloor) {
    struct {
        double up, gap, burn;  // m/s climbing, m below the cut-off altitude, s of core burn left
    } cases[] = {{200, 1200, 5}, {150, 600, 8}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.up);
        const double cutoff = 186000;
        PitchWorld p(kS37, At(0.3, cutoff - c.gap, 3000, 0, c.up));
        VESSEL *v = p.g.v;
        v->SetThrusterGroupLevel(THGROUP_MAIN, 1.0);
        THRUSTER_HANDLE core = v->GetThrusterHandleByIndex(CoreEngineIndex(kS37));
        v->SetPropellantMass(v->GetPropellantHandleByIndex(0),
                             c.burn * v->GetThrusterMax(core) / v->GetThrusterIsp(core));
        const LvState f = p.Run(4, 30 * kRad, cutoff, 3);
        EXPECT_EQ(f.state.pitchCommand, std::asin(-0.9962));
        EXPECT_NEAR(f.state.pitchCommand / kRad, -85.0035, 5e-5);
        EXPECT_EQ(f.state.ascentPhase, 4);
    }
}

}  // namespace
}  // namespace lvtest
