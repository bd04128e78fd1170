// The pad's frame with rockets of the test module standing at its launch positions: venting and smoke,
// the launch timer, the release, the umbilical arms, self-deletion and the effects at high time
// acceleration.
#include <gtest/gtest.h>

#include <algorithm>

#include "pad_test_support.h"

using namespace pad_test;

namespace {

constexpr const char *kRising = "PadTest/rising_rocket";
constexpr const char *kHeld = "PadTest/held_rocket";
constexpr const char *kDry = "PadTest/dry_rocket";

bool Standing(const vhost::HostWorld &w, const char *point) {
    return !Point(w.View(kPad), point).attached.empty();
}

double MainLevel(const std::string &rocket) {
    ENGINESTATUS es;
    oapiGetEngineStatus(oapiGetVesselByName(rocket.c_str()), &es);
    return es.main;
}

int DeletedEvents(const vhost::HostWorld &w, const std::string &name) {
    return static_cast<int>(std::count_if(w.Events().begin(), w.Events().end(), [&](const vhost::Event &e) {
        return e.kind == "deleted" && e.vessel == name;
    }));
}

// Velocity relative to the rotating ground at the vessel's place (the body turns about global +y).
VECTOR3 OverGround(const vhost::VesselView &v) {
    const VECTOR3 bodyRotation = _V(0, PI2 / 86164.1, 0);  // rad/s
    return v.rvel - crossp(v.rpos, bodyRotation);
}

}  // namespace

// A rising main level: the timer flag from the first step above 0.9 with the arm held at the vehicle,
// the release without separation speed in the first step above 0.95, then the arm swings away.
TEST(PadSequencer, ReleaseSequenceOfARisingVehicle) {
    auto w = MakeWorld();
    Load(*w, PadScene{kRising, "", ""});
    ASSERT_TRUE(Standing(*w, "PDA"));
    const double dt = 0.01;

    // The pad reads the level the rocket left at the end of the previous frame.
    double seen = MainLevel("RocketA");
    int step = 0;
    while (seen <= 0.9) {
        w->Step(dt);
        ++step;
        ASSERT_EQ(SavedLine(*w, "TIMR"), "0 0.0000") << "step " << step << " level " << seen;
        seen = MainLevel("RocketA");
        ASSERT_LT(step, 2000);
    }
    w->Step(dt);  // the first step in which the pad sees the level above 0.9
    EXPECT_EQ(SavedLine(*w, "TIMR"), "1 0.0000");
    EXPECT_EQ(SavedLine(*w, "UMB").substr(0, 9), "0 0.0000 ");
    EXPECT_EQ(ThrusterLevel(w->View(kPad), SMOKE_A), 1);
    EXPECT_EQ(ThrusterLevel(w->View(kPad), VENT_A), 1);

    double timer = 0;
    seen = MainLevel("RocketA");
    while (seen <= 0.95) {
        w->Step(dt);
        timer += dt;
        ASSERT_TRUE(Standing(*w, "PDA")) << "released at level " << seen;
        EXPECT_EQ(SavedLine(*w, "UMB").substr(0, 9), "0 0.0000 ");
        seen = MainLevel("RocketA");
    }
    w->Step(dt);  // the first step above 0.95
    timer += dt;
    EXPECT_FALSE(Standing(*w, "PDA"));
    EXPECT_EQ(SavedLine(*w, "UMB").substr(0, 9), "0 0.0000 ");  // still read as standing in this step
    EXPECT_NEAR(std::stod(SavedLine(*w, "TIMR").substr(2)), timer, 1e-9);
    // No separation speed: the rocket's speed over the ground after the release step is what its own
    // acceleration adds in the next step.
    const VECTOR3 released = OverGround(w->View("RocketA"));
    w->Step(dt);
    const VECTOR3 nextStep = OverGround(w->View("RocketA")) - released;
    EXPECT_GT(length(released), 0.1);
    EXPECT_LT(length(released - nextStep), 0.005);
    EXPECT_EQ(SavedLine(*w, "UMB").substr(0, 9), "1 0.0080 ");
    double opening = 0;
    while (SavedLine(*w, "UMB")[0] == '1') {
        w->Step(dt);
        opening += dt;
        ASSERT_LT(opening, 2.0);
    }
    EXPECT_EQ(SavedLine(*w, "UMB").substr(0, 9), "2 1.0000 ");
    EXPECT_NEAR(opening, 1.25, 0.011);
    EXPECT_EQ(AnimationStates(w->View(kPad))[0], 1.0);
    EXPECT_EQ(ThrusterLevel(w->View(kPad), SMOKE_A), 0);
    EXPECT_EQ(ThrusterLevel(w->View(kPad), VENT_A), 0);
}

// Each boundary is strict: one step of a rocket held at a level.
TEST(PadSequencer, LevelBoundaries) {
    struct Row {
        double level;
        double smoke;
        const char *timr;
        bool released;
    };
    const Row rows[] = {
        {0.0, 0, "0 0.0000", false},       {1e-9, 1, "0 0.0000", false}, {0.9, 1, "0 0.0000", false},
        {0.9000001, 1, "1 0.0000", false}, {0.95, 1, "1 0.0000", false}, {0.9500001, 1, "1 0.0000", true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE("main level " + std::to_string(row.level));
        auto w = MakeWorld();
        Load(*w, PadScene{kHeld, "", ""});
        SetMainLevel(*w, "RocketA", row.level);
        w->Step(0.1);
        const vhost::VesselView pad = w->View(kPad);
        EXPECT_EQ(ThrusterLevel(pad, VENT_A), 1);
        EXPECT_EQ(ThrusterLevel(pad, SMOKE_A), row.smoke);
        EXPECT_EQ(SavedLine(*w, "TIMR"), row.timr);
        EXPECT_EQ(!Standing(*w, "PDA"), row.released);
        // The arm stays at a standing vehicle; the empty position B swings its arm away.
        EXPECT_EQ(SavedValuesDiffer(*w, "UMB", "0 0 1 0.08"), "");
    }
}

TEST(PadSequencer, VehicleWithoutPropellantIsNeverReleased) {
    auto w = MakeWorld();
    Load(*w, PadScene{kDry, "", "  TIMR 1 20.0\n"});
    for (int i = 0; i < 150; ++i) {
        w->Step(0.1);
        const vhost::VesselView pad = w->View(kPad);
        ASSERT_EQ(ThrusterLevel(pad, VENT_A), 0);
        ASSERT_EQ(ThrusterLevel(pad, SMOKE_A), 0);
    }
    EXPECT_EQ(MainLevel("RocketA"), 1.0);
    EXPECT_TRUE(Standing(*w, "PDA"));
    EXPECT_EQ(SavedLine(*w, "UMB").substr(0, 9), "0 0.0000 ");
    // The standing vessel stopped the timer in the first step, after it had counted that step.
    EXPECT_EQ(SavedLine(*w, "TIMR"), "0 20.1000");
}

TEST(PadSequencer, KeyVSwitchesVentingWhileSmokeFollowsTheEngine) {
    auto w = MakeWorld();
    Load(*w, PadScene{kHeld, "", ""});
    SetMainLevel(*w, "RocketA", 0.5);
    w->Step(0.1);
    EXPECT_EQ(ThrusterLevel(w->View(kPad), VENT_A), 1);
    EXPECT_EQ(w->SendKey(OAPI_KEY_V), 1);
    w->Step(0.1);
    EXPECT_EQ(ThrusterLevel(w->View(kPad), VENT_A), 0);
    EXPECT_EQ(ThrusterLevel(w->View(kPad), SMOKE_A), 1);
    SetMainLevel(*w, "RocketA", 0);
    w->Step(0.1);
    EXPECT_EQ(ThrusterLevel(w->View(kPad), SMOKE_A), 0);
    EXPECT_EQ(w->SendKey(OAPI_KEY_V), 1);
    w->Step(0.1);
    EXPECT_EQ(ThrusterLevel(w->View(kPad), VENT_A), 1);
    // Nothing stands at B: its effects stay off.
    EXPECT_EQ(ThrusterLevel(w->View(kPad), VENT_B), 0);
    EXPECT_EQ(ThrusterLevel(w->View(kPad), SMOKE_B), 0);
}

// A vehicle standing at B clears the timer flag in every step, so the launch at A leaves the timer
// standing until B's own engine is up.
TEST(PadSequencer, SecondVehicleHoldsTheTimer) {
    auto w = MakeWorld();
    Load(*w, PadScene{kRising, kHeld, ""});
    for (int i = 0; i < 150; ++i) w->Step(0.1);
    EXPECT_FALSE(Standing(*w, "PDA"));
    EXPECT_TRUE(Standing(*w, "PDB"));
    EXPECT_EQ(SavedLine(*w, "TIMR"), "0 0.0000");
    EXPECT_EQ(SavedLine(*w, "UMB"), "2 1.0000 0 0.0000");
    EXPECT_EQ(ThrusterLevel(w->View(kPad), VENT_B), 1);

    SetMainLevel(*w, "RocketB", 0.96);
    w->Step(0.1);
    EXPECT_FALSE(Standing(*w, "PDB"));
    EXPECT_EQ(SavedLine(*w, "TIMR"), "1 0.0000");
    w->Step(0.5);
    EXPECT_EQ(SavedLine(*w, "TIMR"), "1 0.5000");
}

// The pad deletes itself in the step in which the running timer passes 300 s (exactly 300 keeps it),
// and the host runs it no more.
TEST(PadSequencer, SelfDeletionAfterThreeHundredSeconds) {
    auto w = MakeWorld();
    Load(*w, PadScene{"", "", "  TIMR 1 299.5\n"});
    w->Step(0.5);
    ASSERT_TRUE(w->Has(kPad));
    EXPECT_EQ(SavedLine(*w, "TIMR"), "1 300.0000");
    w->Step(0.5);
    EXPECT_FALSE(w->Has(kPad));
    EXPECT_EQ(DeletedEvents(*w, kPad), 1);
    w->Step(0.5);
    EXPECT_EQ(DeletedEvents(*w, kPad), 1);

    // A stopped timer never deletes the pad, whatever it holds.
    w.reset();
    w = MakeWorld();
    Load(*w, PadScene{"", "", "  TIMR 0 500\n"});
    w->Step(1.0);
    EXPECT_TRUE(w->Has(kPad));
    EXPECT_EQ(SavedLine(*w, "TIMR"), "0 500.0000");
}

// The timer flag as a scenario may give it: kept and saved back as it came; only exactly 1 runs the
// timer (and may end the pad), and only exactly 1 is cleared by a vessel standing at a position.
TEST(PadSequencer, TimerFlagAsLoaded) {
    for (int flag : {-1, 0, 1, 2}) {
        const std::string n = std::to_string(flag);
        SCOPED_TRACE("TIMR " + n);
        {
            auto w = MakeWorld();
            Load(*w, PadScene{"", "", "  TIMR " + n + " 299.75\n"});
            EXPECT_EQ(SavedLine(*w, "TIMR"), n + " 299.7500");
            w->Step(0.5);
            EXPECT_EQ(w->Has(kPad), flag != 1);
            if (flag != 1) {
                EXPECT_EQ(SavedLine(*w, "TIMR"), n + " 299.7500");
            }
        }
        auto w = MakeWorld();
        Load(*w, PadScene{kHeld, "", "  TIMR " + n + " 10\n"});
        ASSERT_TRUE(Standing(*w, "PDA"));
        w->Step(0.5);
        EXPECT_EQ(SavedLine(*w, "TIMR"), flag == 1 ? "0 10.5000" : n + " 10.0000");
    }
}

TEST(PadSequencer, EffectsStopAboveTimeAccelerationTen) {
    struct Row {
        double accel;
        double level;
    };
    const Row rows[] = {{1, 1}, {10, 1}, {10.5, 0}, {100, 0}};
    for (const Row &row : rows) {
        SCOPED_TRACE("time acceleration " + std::to_string(row.accel));
        auto w = MakeWorld();
        Load(*w, PadScene{kHeld, kHeld, ""});
        SetMainLevel(*w, "RocketA", 0.5);
        SetMainLevel(*w, "RocketB", 0.5);
        w->SetTimeAcceleration(row.accel);
        w->Step(0.01);
        const vhost::VesselView pad = w->View(kPad);
        for (int t : {VENT_B, VENT_A, SMOKE_B, SMOKE_A}) EXPECT_EQ(ThrusterLevel(pad, t), row.level) << t;
    }
}
