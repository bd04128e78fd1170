// Stage configurations and the second stage's attitude sets, looked at through the host's view of
// the groups and thrusters that remain.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "lv_test_support.h"

namespace lvtest {
namespace {

// A thruster by what it is: "S2" second-stage engine, "E0".."E3" engine-mounted, "R0".."R7" RCS,
// "M3" third-stage motor, "core", "B" booster, "fs" first-stage attitude, "spin" spin rocket.
// Positions are compared as created: ShiftCG moves every thruster by the shift.
std::string Label(const vhost::ThrusterRecord &t, const VECTOR3 &cgShift) {
    // Each row gives, for R0 to R7 in order, the as-created y position, the as-created z position,
    // dir.x and dir.y that identify that RCS thruster.
    const double rcs[8][4] = {{0.73, -0.398, -1, 0}, {-0.73, -0.398, 1, 0}, {-0.73, -0.398, -1, 0},
                              {0.73, -0.398, 1, 0},  {0.79, -0.398, 0, -1}, {0.79, -0.441, 0, -1},
                              {-0.79, -0.398, 0, 1}, {-0.79, -0.441, 0, 1}};
    if (t.max0 == 43655) return "S2";
    if (t.max0 == 48506 || t.max0 == 68309) return "M3";
    if (t.max0 == 1055000) return "core";
    if (t.max0 == 10000) return "fs";
    if (t.max0 == 0) return "spin";
    if (t.max0 == 2000) {
        const VECTOR3 d = t.dir;
        // The direction's sign picks the engine-mounted label: positive x gives E0, negative x
        // gives E1, otherwise negative y gives E2 and anything else gives E3.
        return d.x > 0 ? "E0" : d.x < 0 ? "E1" : d.y < 0 ? "E2" : "E3";
    }
    if (t.max0 == 200) {
        for (int i = 0; i < 8; ++i) {
            // The stored z already carries the centre-of-gravity shift, so adding it back recovers
            // the created position. The tolerance absorbs the rounding of that addition, while y
            // and the direction are compared exactly.
            const double z = t.pos.z + cgShift.z;
            if (t.pos.y == rcs[i][0] && std::fabs(z - rcs[i][1]) < 1e-9 && t.dir.x == rcs[i][2] &&
                t.dir.y == rcs[i][3]) {
                return "R" + std::to_string(i);
            }
        }
    }
    // Anything not matched above falls through to "B", including a 200 thruster whose position and
    // direction match no row.
    return "B";
}

using Groups = std::map<int, std::vector<std::string>>;

// Builds a map from each group type to its members' labels, in the group's own thruster order, so
// comparing with kEngineSet or kRcsSet also checks member order.
Groups GroupsOf(const vhost::VesselView &v) {
    Groups g;
    for (const vhost::GroupRecord &r : v.groups) {
        std::vector<std::string> &members = g[r.type];
        // g[r.type] creates an empty list for a new type, so a non-empty list means a second group
        // of that type was seen.
        EXPECT_TRUE(members.empty()) << "two groups of type " << r.type;
        for (int i : r.thrusters) members.push_back(Label(v.thrusters[i], v.hull.cgShift));
    }
    return g;
}

// Counts thrusters per label, so tests can check which thrusters were deleted and which remain,
// independent of grouping.
std::map<std::string, int> Count(const vhost::VesselView &v) {
    std::map<std::string, int> c;
    for (const vhost::ThrusterRecord &t : v.thrusters) ++c[Label(t, v.hull.cgShift)];
    return c;
}

// Returns the level of the first thruster with this label. It returns -1 when none exists, so a
// deleted thruster fails a check that expects level 0.
double LevelOf(const vhost::VesselView &v, const std::string &label) {
    for (const vhost::ThrusterRecord &t : v.thrusters) {
        if (Label(t, v.hull.cgShift) == label) return t.level;
    }
    return -1;
}

// Keys are THGROUP_TYPE values: 0 is main, 3 to 6 are pitch up/down and yaw left/right, 7 and 8
// are bank left/right. Both sets share the main and bank entries and differ only in the pitch and
// yaw members.
const Groups kEngineSet = {{0, {"S2"}}, {3, {"E2"}},       {4, {"E3"}},      {5, {"E0"}},
                           {6, {"E1"}}, {7, {"R0", "R1"}}, {8, {"R2", "R3"}}};
const Groups kRcsSet = {{0, {"S2"}},       {3, {"R4", "R5"}}, {4, {"R6", "R7"}}, {5, {"R1", "R3"}},
                        {6, {"R0", "R2"}}, {7, {"R0", "R1"}}, {8, {"R2", "R3"}}};

// The flight stage is set in the saved state before ConfigureSecondStage is called, so the call
// sees the vehicle already in the second stage.
void ToSecondStage(const VehicleWorld &w) {
    LvState f = w.State();
    f.state.flightStage = SECOND_STAGE;
    w.Set(f);
    ASSERT_TRUE(w.Call("ConfigureSecondStage"));
}

// x and y share the same inertia and cross-section values and are checked here; z differs per
// stage and is checked by the caller. Touchdown points differ only in their z.
void ExpectStageHull(const vhost::VesselView &v, double size, double pmi, double cs, double tdZ, double chord,
                     double area) {
    EXPECT_EQ(v.hull.size, size);
    EXPECT_EQ(v.hull.pmi.x, pmi);
    EXPECT_EQ(v.hull.pmi.y, pmi);
    EXPECT_EQ(v.hull.crossSections.x, cs);
    EXPECT_EQ(v.hull.crossSections.y, cs);
    ASSERT_EQ(v.hull.touchdown.size(), 3u);
    ExpectVec(v.hull.touchdown[0].pos, 0, -5, tdZ, "touchdown 1");
    ExpectVec(v.hull.touchdown[1].pos, -5, 3, tdZ, "touchdown 2");
    ExpectVec(v.hull.touchdown[2].pos, 5, 3, tdZ, "touchdown 3");
    ASSERT_EQ(v.airfoils.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(v.airfoils[i].orientation, i);
        EXPECT_EQ(v.airfoils[i].chord, chord);
        EXPECT_EQ(v.airfoils[i].area, area);
        EXPECT_EQ(v.airfoils[i].aspect, 0.16);
    }
}

TEST(AttitudeSets, SecondStagePitchAndYawFollowTheEngine) {
    for (const BuildRow &b : kBuilds) {
        SCOPED_TRACE(b.module);
        VehicleWorld w(b);
        ToSecondStage(w);
        EXPECT_EQ(GroupsOf(w.View()), kEngineSet);
        const size_t thrusters = w.View().thrusters.size();

        // Engine off: the next frame switches to RCS pairs, and stays there.
        w.world.Step(0.01);
        // With the main group at its default level, a single step is enough to switch to the RCS
        // set (attitudeSet 1).
        EXPECT_EQ(w.State().work.attitudeSet, 1);
        EXPECT_EQ(GroupsOf(w.View()), kRcsSet);
        w.world.Step(0.01);
        EXPECT_EQ(GroupsOf(w.View()), kRcsSet);
        // Selecting the already active set twice must leave the groups unchanged; a duplicated
        // group type would trip GroupsOf's check.
        ASSERT_TRUE(w.Call("SelectRcsAttitudeSet"));
        ASSERT_TRUE(w.Call("SelectRcsAttitudeSet"));
        EXPECT_EQ(w.State().work.attitudeSet, 1);
        EXPECT_EQ(GroupsOf(w.View()), kRcsSet);

        // Engine on: back to the engine set; the pairs that leave are at level 0 and still exist.
        w.vessel->SetThrusterGroupLevel(THGROUP_ATT_PITCHUP, 1.0);
        // Setting the pitch-up group reaches R4, which confirms the group-to-thruster mapping of
        // kRcsSet before the switch back.
        EXPECT_EQ(LevelOf(w.View(), "R4"), 1.0);
        w.vessel->SetThrusterGroupLevel(THGROUP_MAIN, 0.5);
        // With the main engine at 0.5, the next step selects the engine set (attitudeSet 0) and
        // zeroes the pairs that left their groups.
        w.world.Step(0.01);
        EXPECT_EQ(w.State().work.attitudeSet, 0);
        EXPECT_EQ(GroupsOf(w.View()), kEngineSet);
        EXPECT_EQ(LevelOf(w.View(), "R4"), 0.0);
        EXPECT_EQ(LevelOf(w.View(), "R5"), 0.0);
        // Switching sets only regroups thrusters; the thruster count before and after must match.
        EXPECT_EQ(w.View().thrusters.size(), thrusters);
        ASSERT_TRUE(w.Call("SelectEngineAttitudeSet"));
        ASSERT_TRUE(w.Call("SelectEngineAttitudeSet"));
        EXPECT_EQ(w.State().work.attitudeSet, 0);
        EXPECT_EQ(GroupsOf(w.View()), kEngineSet);

        // ZeroAttitudeGroups stops every rotational group and leaves the main engine alone.
        for (int type = 3; type <= 8; ++type) {
            w.vessel->SetThrusterGroupLevel(static_cast<THGROUP_TYPE>(type), 1.0);
        }
        w.vessel->SetThrusterGroupLevel(THGROUP_MAIN, 0.7);
        ASSERT_TRUE(w.Call("ZeroAttitudeGroups"));
        const vhost::VesselView v = w.View();
        // R4 to R7 are in no group of the engine set, so they are not driven here; their zero
        // level was already checked after the switch.
        for (const char *t : {"E0", "E1", "E2", "E3", "R0", "R1", "R2", "R3"}) {
            EXPECT_EQ(LevelOf(v, t), 0.0) << t;
        }
        // The main engine keeps the 0.7 set just before ZeroAttitudeGroups.
        EXPECT_EQ(LevelOf(v, "S2"), 0.7);
        EXPECT_TRUE(w.EventsOf("error").empty());
    }
}

TEST(StageConfigurations, SecondStage) {
    for (const BuildRow &b : kBuilds) {
        SCOPED_TRACE(b.module);
        VehicleWorld w(b);
        // The counts taken before staging include "core" and "fs". The second stage must delete
        // exactly those two labels and keep every other thruster.
        const std::map<std::string, int> before = Count(w.View());
        ToSecondStage(w);
        const vhost::VesselView v = w.View();
        EXPECT_EQ(GroupsOf(v), kEngineSet);
        std::map<std::string, int> want = before;
        want.erase("core");
        want.erase("fs");
        EXPECT_EQ(Count(v), want);
        EXPECT_EQ(v.propellant[0].mass, 0.0);
        EXPECT_EQ(v.propellant[1].mass, 6000.0);
        // With propellant[0] empty, the default tank must be propellant[1].
        EXPECT_EQ(w.vessel->GetFuelMass(), 6000.0);  // the second-stage tank is the default
        ExpectVec(v.lights[0].pos, 0, 0, -3.5, "light");
        ExpectStageHull(v, 5, 9, 22, -10, 5, 10);
        EXPECT_EQ(v.hull.pmi.z, 1.9);
        EXPECT_EQ(v.hull.crossSections.z, 4.0);
        // The camera z offset depends on whether the build has a third stage: 0 for three-stage
        // builds, -3 otherwise.
        ExpectVec(v.camera.offset, 0, 2, ThreeStage(b) ? 0 : -3, "camera");
        ExpectVec(v.hull.cgShift, 0, 0, 0, "centre of gravity");
    }
}

TEST(StageConfigurations, ThirdStageInFlightOrderAndOnRestore) {
    for (const BuildRow &b : kBuilds) {
        if (!ThreeStage(b)) continue;
        // The third-stage tank mass and centre-of-gravity z depend on which upper stage the build
        // carries.
        const double tank = b.upper == S37 ? 1067 : 2012;
        const double cgZ = b.upper == S37 ? 3.78 : 3.6;
        // 0: after the second stage with the engine set; 1: with RCS pairs; 2: straight from set-up.
        for (int path = 0; path < 3; ++path) {
            SCOPED_TRACE(std::string(b.module) + " path " + std::to_string(path));
            VehicleWorld w(b);
            const std::map<std::string, int> setup = Count(w.View());
            if (path < 2) ToSecondStage(w);
            if (path == 1) {
                ASSERT_TRUE(w.Call("SelectRcsAttitudeSet"));
            }
            LvState f = w.State();
            f.state.flightStage = THIRD_STAGE;
            w.Set(f);
            ASSERT_TRUE(w.Call("ConfigureThirdStage"));

            const vhost::VesselView v = w.View();
            // Only the main group remains, holding just the third-stage motor.
            EXPECT_EQ(GroupsOf(v), (Groups{{0, {"M3"}}}));
            std::map<std::string, int> want = setup;
            for (const char *gone : {"core", "fs"}) want.erase(gone);
            // Path 2 never ran ConfigureSecondStage, so its second-stage thrusters stay; only
            // "core" and "fs" leave. For path 0, "E0" matches (true == true) and is erased, while
            // "R4" does not (false == true) and stays. Path 1 erases the reverse.
            if (path < 2) {
                // With the second stage's groups went its engine, the bank pairs and the pitch and yaw
                // members in force, each once.
                want.erase("S2");
                for (const char *gone : {"R0", "R1", "R2", "R3"}) want.erase(gone);
                const bool engineSet = path == 0;
                for (const char *gone : {"E0", "E1", "E2", "E3", "R4", "R5", "R6", "R7"}) {
                    if ((gone[0] == 'E') == engineSet) want.erase(gone);
                }
            }
            EXPECT_EQ(Count(v), want);
            EXPECT_TRUE(w.EventsOf("error").empty());
            EXPECT_EQ(v.propellant[0].mass, 0.0);
            EXPECT_EQ(v.propellant[1].mass, 0.0);
            EXPECT_EQ(v.propellant[2].mass, 0.0);
            // Propellant[3] is the only tank still holding fuel; its mass comes from the
            // upper-stage choice made above.
            EXPECT_EQ(v.propellant[3].mass, tank);
            EXPECT_EQ(w.vessel->GetFuelMass(), tank);  // the third-stage tank is the default
            // The non-zero shift here is why Label adds cgShift.z before matching RCS positions.
            ExpectVec(v.hull.cgShift, 0, 0, cgZ, "centre of gravity");
            ExpectVec(v.lights[0].pos, 0, 0, -1.5, "light");
            ExpectStageHull(v, 3, 4, 1, -1, 1, 1);
            EXPECT_EQ(v.hull.pmi.z, 4.0);
            EXPECT_EQ(v.hull.crossSections.z, 1.0);
            ExpectVec(v.camera.offset, 0, 2, 0, "camera");
        }
    }
}

}  // namespace
}  // namespace lvtest
