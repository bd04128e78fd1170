// The spent second stage: its tanks and thrusters in the order the launch vehicle relies on, the
// switch of its attitude groups, the spin run-down, its life and its "ANMS" line.
#include <algorithm>
#include <string>
#include <vector>

#include "spent_world.h"

namespace {

constexpr const char *kClass = "Vireo2/vireo2_stg2";

// Thruster indices in creation order: main, E1..E4, R1..R8.
enum { MAIN = 0, E1, E2, E3, E4, R1, R2, R3, R4, R5, R6, R7, R8 };

std::vector<int> Members(const vhost::VesselView &v, int type) {
    for (const vhost::GroupRecord &g : v.groups)
        if (g.type == type) return g.thrusters;
    return {-1};
}

double SpinPhase(const vhost::VesselView &v) { return v.animations.at(0).state; }

using SecondStageTest = SpentWorld;

TEST_F(SecondStageTest, TanksAndThrustersInTheOrderTheVehicleRelies) {
    Load({{"Vireo2_Stg2", kClass, {}}});
    const vhost::VesselView v = world->View("Vireo2_Stg2");
    ASSERT_EQ(v.propellant.size(), 2u);
    EXPECT_EQ(v.propellant[0].maxMass, 6000);
    EXPECT_EQ(v.propellant[0].mass, 6000);
    EXPECT_EQ(v.propellant[1].maxMass, 50);
    EXPECT_EQ(v.propellant[1].mass, 50);
    EXPECT_EQ(v.hull.emptyMass, 900);

    struct Row {
        VECTOR3 pos, dir;
        double max0;
        int tank;
        double isp;
    };
    const Row rows[] = {
        {_V(0, 0, -3), _V(0, 0, 1), 43655, 0, 3443},            // main
        {_V(0, 0, -3), _V(1, 0, 0), 2000, 0, 3443},             // E1
        {_V(0, 0, -3), _V(-1, 0, 0), 2000, 0, 3443},            // E2
        {_V(0, 0, -3), _V(0, -1, 0), 2000, 0, 3443},            // E3
        {_V(0, 0, -3), _V(0, 1, 0), 2000, 0, 3443},             // E4
        {_V(0.077, 0.73, -0.398), _V(-1, 0, 0), 200, 1, 800},   // R1
        {_V(-0.077, -0.73, -0.398), _V(1, 0, 0), 200, 1, 800},  // R2
        {_V(0.077, -0.73, -0.398), _V(-1, 0, 0), 200, 1, 800},  // R3
        {_V(-0.077, 0.73, -0.398), _V(1, 0, 0), 200, 1, 800},   // R4
        {_V(0, 0.79, -0.398), _V(0, -1, 0), 200, 1, 800},       // R5
        {_V(0, 0.79, -0.441), _V(0, -1, 0), 200, 1, 800},       // R6
        {_V(0, -0.79, -0.398), _V(0, 1, 0), 200, 1, 800},       // R7
        {_V(0, -0.79, -0.441), _V(0, 1, 0), 200, 1, 800},       // R8
    };
    ASSERT_EQ(v.thrusters.size(), 13u);
    for (int i = 0; i < 13; ++i) {
        const vhost::ThrusterRecord &t = v.thrusters[i];
        SCOPED_TRACE("thruster " + std::to_string(i));
        EXPECT_EQ(t.pos.x, rows[i].pos.x);
        EXPECT_EQ(t.pos.y, rows[i].pos.y);
        EXPECT_EQ(t.pos.z, rows[i].pos.z);
        EXPECT_EQ(t.dir.x, rows[i].dir.x);
        EXPECT_EQ(t.dir.y, rows[i].dir.y);
        EXPECT_EQ(t.dir.z, rows[i].dir.z);
        EXPECT_EQ(t.max0, rows[i].max0);
        EXPECT_EQ(t.tank, rows[i].tank);
        EXPECT_EQ(t.ispVac, rows[i].isp);
        EXPECT_EQ(t.ispRef, rows[i].isp);
        EXPECT_EQ(t.pRef, 101400);
    }

    // Flames: the main engine in its own frame, then R1..R8 in theirs; none on E1..E4.
    ASSERT_EQ(v.exhausts.size(), 9u);
    EXPECT_EQ(v.exhausts[0].thruster, MAIN);
    EXPECT_EQ(v.exhausts[0].texture, "Exhaust2");
    EXPECT_EQ(v.exhausts[0].lscale, 15);
    EXPECT_EQ(v.exhausts[0].wscale, 1.25);
    EXPECT_EQ(v.exhausts[0].pos.z, -3.3);
    EXPECT_EQ(v.exhausts[0].dir.z, -1);
    for (int i = 1; i < 9; ++i) {
        EXPECT_EQ(v.exhausts[i].thruster, R1 + i - 1);
        EXPECT_EQ(v.exhausts[i].texture, "exhaust_atrcs");
        EXPECT_EQ(v.exhausts[i].lscale, 1);
        EXPECT_EQ(v.exhausts[i].wscale, 0.1);
        EXPECT_FALSE(v.exhausts[i].ownFrame);
    }

    ASSERT_EQ(v.animations.size(), 1u);
    ASSERT_EQ(v.animations[0].components.size(), 1u);
    const vhost::AnimationComponentRecord &spin = v.animations[0].components[0];
    EXPECT_EQ(spin.mesh, 0u);
    EXPECT_EQ(spin.groups, (std::vector<UINT>{0, 2, 3}));
    EXPECT_EQ(spin.axis.z, -1);
    EXPECT_EQ(spin.angle, static_cast<float>(2 * 3.141592653589793));
    ASSERT_EQ(v.airfoils.size(), 2u);
    EXPECT_EQ(v.airfoils[0].chord, 5);
    EXPECT_EQ(v.airfoils[1].area, 10);
}

TEST_F(SecondStageTest, PitchAndYawGroupsFollowTheMainEngine) {
    Load({{"Vireo2_Stg2", kClass, {}}});
    const std::vector<int> bankRight{R3, R4}, bankLeft{R1, R2};
    auto expectSet = [&](const std::vector<std::vector<int>> &pitchYaw, const char *what) {
        const vhost::VesselView v = world->View("Vireo2_Stg2");
        SCOPED_TRACE(what);
        EXPECT_EQ(v.groups.size(), 7u);
        EXPECT_EQ(Members(v, THGROUP_ATT_PITCHUP), pitchYaw[0]);
        EXPECT_EQ(Members(v, THGROUP_ATT_PITCHDOWN), pitchYaw[1]);
        EXPECT_EQ(Members(v, THGROUP_ATT_YAWRIGHT), pitchYaw[2]);
        EXPECT_EQ(Members(v, THGROUP_ATT_YAWLEFT), pitchYaw[3]);
        EXPECT_EQ(Members(v, THGROUP_ATT_BANKRIGHT), bankRight);
        EXPECT_EQ(Members(v, THGROUP_ATT_BANKLEFT), bankLeft);
        EXPECT_EQ(Members(v, THGROUP_MAIN), std::vector<int>{MAIN});
        EXPECT_EQ(v.thrusters.size(), 13u);
    };
    const std::vector<std::vector<int>> engineSet{{E3}, {E4}, {E2}, {E1}};
    const std::vector<std::vector<int>> rcsSet{{R5, R6}, {R7, R8}, {R1, R3}, {R2, R4}};

    expectSet(engineSet, "after set-up");
    world->Step(0.1);
    expectSet(rcsSet, "first step with the engine at 0");
    world->Step(0.1);
    expectSet(rcsSet, "engine still off");

    VESSEL *stage = world->Interface("Vireo2_Stg2");
    stage->SetThrusterLevel(stage->GetThrusterHandleByIndex(MAIN), 0.01);
    world->Step(0.1);
    expectSet(engineSet, "engine lit");
    stage->SetThrusterLevel(stage->GetThrusterHandleByIndex(MAIN), 0.0);
    world->Step(0.1);
    expectSet(rcsSet, "engine off again");
}

TEST_F(SecondStageTest, SpinRunsDownToRestInEightSeconds) {
    Load({{"Vireo2_Stg2", kClass, {}}});
    const double expectedPhase[] = {0.21875, 0.40625, 0.5625, 0.6875, 0.78125, 0.84375, 0.875, 0.875};
    for (int i = 0; i < 8; ++i) {
        world->Step(1.0);
        EXPECT_EQ(SpinPhase(world->View("Vireo2_Stg2")), expectedPhase[i]) << "after step " << i + 1;
    }
    EXPECT_EQ(SavedValue("Vireo2_Stg2", "ANMS"), "0 0.8750 8.0000 0.0000") << "rate 0, not yet stopped";
    world->Step(1.0);
    EXPECT_EQ(SavedValue("Vireo2_Stg2", "ANMS"), "1 0.8750 9.0000 0.0000");
    world->Step(1.0);
    EXPECT_EQ(SpinPhase(world->View("Vireo2_Stg2")), 0.875);
}

TEST_F(SecondStageTest, PhaseWrapsOnlyPastAFullTurn) {
    // Each starts at rate 0.25 and turns 0.21875 in its first 1 s step.
    Load({{"ExactlyOne", kClass, {"ANMS 0 0.78125 0 0.25"}},
          {"PastOne", kClass, {"ANMS 0 0.80125 0 0.25"}},
          {"StoppedPastOne", kClass, {"ANMS 1 1.5 0 0"}}});
    world->Step(1.0);
    EXPECT_EQ(SpinPhase(world->View("ExactlyOne")), 1.0);
    EXPECT_NEAR(SpinPhase(world->View("PastOne")), 0.02, 1e-12);
    EXPECT_EQ(SpinPhase(world->View("StoppedPastOne")), 1.5) << "a stopped table keeps its phase";
}

TEST_F(SecondStageTest, DeletesItselfAfterAThousandSecondsAndFinishesThatStep) {
    Load({{"Vireo2_Stg2", kClass, {"ANMS 0 0 999 0.25"}}, {"Probe", "SpentTest/probe", {}}});
    world->Step(1.0);
    EXPECT_TRUE(world->Has("Vireo2_Stg2")) << "at exactly 1000 s";
    world->Step(1.0);
    EXPECT_FALSE(world->Has("Vireo2_Stg2"));
    // In the step that asked for the deletion the groups still switched and the table still turned.
    const std::vector<std::string> seen = LogLines("probe t 2.000");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], "probe t 2.000 Vireo2_Stg2 spin 0.406250 pitchup 2");
}

// The stopped flag as a scenario may give it: kept and saved back as it came, and the spin runs down
// only at 0. Reals beyond +-1e9 are held at the bound.
TEST_F(SecondStageTest, LoadedValuesAsTheyCome) {
    const int flags[] = {-1, 0, 1, 2};
    std::vector<Ship> ships;
    for (int flag : flags) {
        ships.push_back(
            {"Stopped" + std::to_string(flag), kClass, {"ANMS " + std::to_string(flag) + " 0.5 10 0.125"}});
    }
    ships.push_back({"Bounded", kClass, {"ANMS 0 5e9 -5e9 -2e9"}});
    Load(ships);
    for (int flag : flags) {
        EXPECT_EQ(SavedValue("Stopped" + std::to_string(flag), "ANMS"),
                  std::to_string(flag) + " 0.5000 10.0000 0.1250");
    }
    EXPECT_EQ(SavedValue("Bounded", "ANMS"), "0 1000000000.0000 -1000000000.0000 -1000000000.0000");
    world->Step(1.0);
    for (int flag : flags) {
        const std::string name = "Stopped" + std::to_string(flag);
        // Running: the rate falls by 0.03125 to 0.09375 and the phase turns by that much.
        EXPECT_EQ(SavedValue(name, "ANMS"),
                  flag == 0 ? "0 0.5938 11.0000 0.0938" : std::to_string(flag) + " 0.5000 11.0000 0.1250");
        EXPECT_EQ(SpinPhase(world->View(name)), flag == 0 ? 0.59375 : 0.5) << name;
    }
    // A rate below 0 stops the spin at once, at rate 0; the phase, whole turns past 1, wraps to 0.
    EXPECT_EQ(SavedValue("Bounded", "ANMS"), "1 0.0000 -999999999.0000 0.0000");
}

TEST_F(SecondStageTest, StateLineSavesAndLoads) {
    Load({{"Full", kClass, {"ANMS 0 0.5 12.25 0.125"}},
          {"TwoValues", kClass, {"anms 1 0.5"}},
          {"Default", kClass, {}},
          {"NotFinitePhase", kClass, {"ANMS 0 nan 5 0.1"}},
          {"FlagOverflow", kClass, {"ANMS 99999999999999999999 0.5"}}});
    EXPECT_EQ(SavedValue("Full", "ANMS"), "0 0.5000 12.2500 0.1250");
    EXPECT_EQ(SavedValue("TwoValues", "ANMS"), "1 0.5000 0.0000 0.2500");
    EXPECT_EQ(SavedValue("Default", "ANMS"), "0 0.0000 0.0000 0.2500");
    EXPECT_EQ(SavedValue("NotFinitePhase", "ANMS"), "0 0.0000 0.0000 0.2500") << "reading stops at the NaN";
    // A flag beyond the int range is held at its end, as the vehicle and the pad hold theirs.
    EXPECT_EQ(SavedValue("FlagOverflow", "ANMS"), "2147483647 0.5000 0.0000 0.2500");
    for (const char *name : {"Full", "TwoValues", "NotFinitePhase"})
        EXPECT_TRUE(LogLines(name).empty()) << name;
}

}  // namespace
