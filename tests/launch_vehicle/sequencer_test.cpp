// Per-frame sequencer, run by the host's frames: high-q stream, booster ignition and burn-out,
// the booster separations it triggers, and the engine light.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lv_test_support.h"

namespace lvtest {
namespace {

THRUSTER_HANDLE Thruster(const VehicleWorld &w, int index) {
    return w.vessel->GetThrusterHandleByIndex(index);
}

double Level(const VehicleWorld &w, int index) { return w.View().thrusters[index].level; }

// Booster thruster index of a BoosterGroup (elements 0, 1, 2 hold groups 3, 2, 1).
int GroupThruster(const BuildRow &b, int group) {
    return FirstBoosterThruster(b) + (b.boosters == 9 ? 3 - group : 0);
}

PROPELLANT_HANDLE GroupTank(const VehicleWorld &w, const BuildRow &b, int group) {
    return w.vessel->GetPropellantHandleByIndex(FirstBoosterTank(b) + (b.boosters == 9 ? 3 - group : 0));
}

void SetMainLevel(const VehicleWorld &w, const BuildRow &b, double level) {
    w.vessel->SetThrusterLevel(Thruster(w, CoreEngineIndex(b)), level);
}

std::vector<std::string> Deleted(const vhost::VesselView &v) {
    std::vector<std::string> out;
    for (const vhost::MeshRecord &m : v.meshes) {
        if (m.deleted) out.push_back(std::to_string(m.index));
    }
    return out;
}

TEST(HighQStream, LevelFromDynamicPressureInTheFirstStageOnly) {
    struct Case {
        double q;
        int stage;
        double level;
    };
    const Case cases[] = {{0, 0, 0},     {30000, 0, 0}, {31500, 0, 0.5}, {33000, 0, 1},
                          {90000, 0, 1}, {90000, 1, 0}, {90000, 2, 0},   {31500, 1, 0}};
    for (const BuildRow &b : kBuilds) {
        VehicleWorld w(b);  // loads the test module
        for (const Case &c : cases) {
            EXPECT_EQ(HighQLevel(std::string("lvtest_") + b.module, c.q, c.stage), c.level)
                << b.module << " q " << c.q << " stage " << c.stage;
        }
    }
}

TEST(HighQStream, FollowsTheHostsDynamicPressure) {
    WorldOptions o;
    o.free = true;
    VehicleWorld w(kBuilds[1], o);
    w.world.Step(0.01);
    EXPECT_EQ(w.State().work.highQLevel, 0.0);  // 300 km up: no air

    // Low and fast: far above 33000 Pa.
    VESSELSTATUS s = Free();
    s.rpos = _V(6371010 + 8000, 0, 0);
    s.rvel = _V(0, 0, 3000);
    ASSERT_TRUE(w.world.CreateVessel("Low", "VireoTest/lvtest_vireo9_s37", s));
    w.world.Step(0.01);
    VESSEL *low = w.world.Interface("Low");
    ASSERT_GT(low->GetDynPressure(), 33000.0);
    LvState f;
    w.hooks.state(low, 0, &f);
    EXPECT_EQ(f.work.highQLevel, 1.0);
    f.state.flightStage = SECOND_STAGE;
    w.hooks.setState(low, &f);
    w.world.Step(0.01);
    w.hooks.state(low, 0, &f);
    EXPECT_EQ(f.work.highQLevel, 0.0);
}

TEST(BoosterSequence, GroundLitBoostersLightOnlyAboveMainLevel095) {
    for (const BuildRow &b : kBuilds) {
        SCOPED_TRACE(b.module);
        VehicleWorld w(b);
        SetMainLevel(w, b, 0.95);
        w.world.Step(0.01);
        EXPECT_EQ(Level(w, GroupThruster(b, 1)), 0.0);
        if (b.boosters == 9) {
            EXPECT_EQ(Level(w, GroupThruster(b, 2)), 0.0);
        }

        SetMainLevel(w, b, 0.951);
        w.world.Step(0.01);
        EXPECT_EQ(Level(w, GroupThruster(b, 1)), 1.0);
        if (b.boosters == 9) {
            EXPECT_EQ(Level(w, GroupThruster(b, 2)), 1.0);
            EXPECT_EQ(Level(w, GroupThruster(b, 3)), 0.0);  // lit in the air only
        }
        // Once lit they burn on, whatever the main level does.
        SetMainLevel(w, b, 0.5);
        w.world.Step(0.01);
        EXPECT_EQ(Level(w, GroupThruster(b, 1)), 1.0);
    }
}

// Nine-booster builds: the boosters of group 1, then those of group 2, shed since the log mark, their
// two tanks gone, two groups spent.
void ExpectGroupsOneAndTwoShed(const VehicleWorld &w, size_t mark, size_t tanks) {
    EXPECT_EQ(w.CreatedSince(mark), (std::vector<std::string>{"Vireo_SRB_3", "Vireo_SRB_2", "Vireo_SRB_1",
                                                              "Vireo_SRB_6", "Vireo_SRB_5", "Vireo_SRB_4"}));
    EXPECT_EQ(w.State().state.boosterGroupsSpent, 2);
    EXPECT_EQ(w.View().propellant.size(), tanks - 2);
}

TEST(BoosterSequence, EmptyTanksSeparateTheirGroupsInOrder) {
    for (const BuildRow &b : kBuilds) {
        SCOPED_TRACE(b.module);
        VehicleWorld w(b);
        SetMainLevel(w, b, 1.0);
        w.world.Step(0.01);
        const size_t tanks = w.View().propellant.size();
        size_t mark = w.LogSize();
        if (b.boosters != 9) {
            w.vessel->SetPropellantMass(GroupTank(w, b, 1), 0.0);  // exactly 0 counts as empty
            w.world.Step(0.01);
            std::vector<std::string> want;
            for (int i = 1; i <= b.boosters; ++i) want.push_back("Vireo_SRB_" + std::to_string(i));
            EXPECT_EQ(w.CreatedSince(mark), want);
            EXPECT_EQ(w.State().state.boosterGroupsSpent, 1);
            EXPECT_EQ(w.View().propellant.size(), tanks - 1);
            EXPECT_EQ(Level(w, GroupThruster(b, 1)), 0.0);
            std::vector<std::string> gone;
            for (int m = 4; m < 4 + b.boosters; ++m) gone.push_back(std::to_string(m));
            EXPECT_EQ(Deleted(w.View()), gone);
            continue;
        }
        // Both ground-lit groups empty in one frame: group 1 goes first, then group 2.
        w.vessel->SetPropellantMass(GroupTank(w, b, 1), 0.0);
        w.vessel->SetPropellantMass(GroupTank(w, b, 2), 0.0);
        w.world.Step(0.01);
        ExpectGroupsOneAndTwoShed(w, mark, tanks);
        EXPECT_EQ(Deleted(w.View()), (std::vector<std::string>{"7", "8", "9", "10", "11", "12"}));
        EXPECT_EQ(Level(w, GroupThruster(b, 1)), 0.0);
        EXPECT_EQ(Level(w, GroupThruster(b, 2)), 0.0);
        // Group 3 lights in the next frame, with the main engine at any level.
        EXPECT_EQ(Level(w, GroupThruster(b, 3)), 0.0);
        SetMainLevel(w, b, 0.0);
        w.world.Step(0.01);
        EXPECT_EQ(Level(w, GroupThruster(b, 3)), 1.0);

        mark = w.LogSize();
        w.vessel->SetPropellantMass(w.vessel->GetPropellantHandleByIndex(FirstBoosterTank(b)), 0.0);
        w.world.Step(0.01);
        EXPECT_EQ(w.CreatedSince(mark),
                  (std::vector<std::string>{"Vireo_SRB_9", "Vireo_SRB_8", "Vireo_SRB_7"}));
        EXPECT_EQ(w.State().state.boosterGroupsSpent, 3);
        EXPECT_EQ(w.View().propellant.size(), tanks - 3);
        EXPECT_EQ(Level(w, GroupThruster(b, 3)), 0.0);
        for (const vhost::MeshRecord &m : w.View().meshes) {
            EXPECT_EQ(m.deleted, m.index >= 4 && m.index <= 12);
        }
    }
}

// Group 2 empty while group 1 still burns (a hand-made scenario): group 2 waits, unlit, and goes in the
// frame group 1 goes, after it; the spent count never says more groups than have gone.
TEST(BoosterSequence, GroupTwoEmptyFirstWaitsForGroupOne) {
    for (const BuildRow &b : kBuilds) {
        if (b.boosters != 9) continue;
        SCOPED_TRACE(b.module);
        VehicleWorld w(b);
        SetMainLevel(w, b, 1.0);
        w.world.Step(0.01);
        const size_t tanks = w.View().propellant.size();
        const size_t mark = w.LogSize();
        w.vessel->SetPropellantMass(GroupTank(w, b, 2), 0.0);
        for (int i = 0; i < 3; ++i) {
            SetMainLevel(w, b, 1.0);
            w.world.Step(0.01);
        }
        EXPECT_EQ(w.State().state.boosterGroupsSpent, 0);
        EXPECT_EQ(w.CreatedSince(mark), std::vector<std::string>{});
        EXPECT_EQ(w.View().propellant.size(), tanks);
        EXPECT_EQ(Level(w, GroupThruster(b, 2)), 0.0);
        EXPECT_EQ(Level(w, GroupThruster(b, 1)), 1.0);
        w.vessel->SetPropellantMass(GroupTank(w, b, 1), 0.0);
        w.world.Step(0.01);
        ExpectGroupsOneAndTwoShed(w, mark, tanks);
    }
}

TEST(BoosterSequence, GroupOneRunsDryFirstWithTheConfiguredThrusts) {
    for (const BuildRow &b : kBuilds) {
        if (b.boosters != 9) continue;
        SCOPED_TRACE(b.module);
        VehicleWorld w(b);
        // Both ground-lit groups burn from equal tanks at their own flow, max thrust / vacuum Isp. The
        // tanks are drained here as well, so the order shows whether or not the host burns propellant.
        const double dt = 0.25;  // s
        for (int i = 0; i < 1000 && w.State().state.boosterGroupsSpent == 0; ++i) {
            SetMainLevel(w, b, 1.0);
            w.world.Step(dt);
            if (w.State().state.boosterGroupsSpent != 0) break;
            for (int group : {1, 2}) {
                const vhost::ThrusterRecord t = w.View().thrusters[GroupThruster(b, group)];
                PROPELLANT_HANDLE tank = GroupTank(w, b, group);
                const double left = w.vessel->GetPropellantMass(tank) - t.level * t.max0 / t.ispVac * dt;
                w.vessel->SetPropellantMass(tank, left > 0 ? left : 0);
            }
        }
        ASSERT_EQ(w.State().state.boosterGroupsSpent, 1);
        EXPECT_GT(w.vessel->GetPropellantMass(GroupTank(w, b, 2)), 0.0);
    }
}

TEST(EngineLight, OffAtLevelZeroAndFlickersBelowTheLevel) {
    for (const BuildRow &b : kBuilds) {
        SCOPED_TRACE(b.module);
        VehicleWorld w(b);
        w.world.Step(0.01);
        EXPECT_FALSE(w.View().lights[0].active);
        for (int i = 0; i < 20; ++i) {
            SetMainLevel(w, b, 1.0);
            w.world.Step(0.01);
            const vhost::LightRecord l = w.View().lights[0];
            EXPECT_TRUE(l.active);
            EXPECT_GE(l.intensity, 0.70);
            EXPECT_LE(l.intensity, 0.85);
        }
        SetMainLevel(w, b, 0.0);
        w.world.Step(0.01);
        EXPECT_FALSE(w.View().lights[0].active);
    }
}

}  // namespace
}  // namespace lvtest
