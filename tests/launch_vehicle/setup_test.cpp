// The vehicle as the class set-up leaves it, in each of the twelve builds: field defaults, meshes,
// tanks, thrusters, groups, flames, streams, airfoils, attachment points, light, hull and camera.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "lv_test_support.h"

namespace lvtest {
namespace {

// Expected mesh record: the file name passed when the mesh was added and its offset in vessel
// coordinates.
struct MeshWant {
    std::string file;
    VECTOR3 offset;
};

// X of the nine booster meshes, indexed by k. Each (kAzimuthX[k], kAzimuthY[k]) pair lies 1.7 from
// the z axis, the same radius used by the four- and three-booster tables.
const double kAzimuthX[9] = {1.7,
                             -0.8499999999999996,
                             -0.8500000000000008,
                             1.3022755533022625,
                             -1.597477455336044,
                             0.29520190203378094,
                             0.2952019020337817,
                             -1.5974774553360445,
                             1.3022755533022623};
// Y partner of kAzimuthX, same index k; the two arrays must stay the same length and order.
const double kAzimuthY[9] = {0,
                             1.4722431864335457,
                             -1.4722431864335452,
                             1.0927389364671167,
                             0.581434243653637,
                             -1.6741731801207538,
                             1.6741731801207536,
                             -0.5814342436536359,
                             -1.0927389364671172};
// Four boosters at 1.7 on the +x, +y, -x and -y axes, in that order.
const double kFourXY[4][2] = {{1.7, 0}, {0, 1.7}, {-1.7, 0}, {0, -1.7}};
// Three boosters 120 degrees apart at radius about 1.7, given to two decimals; the test compares
// these within ExpectVec's tolerance.
const double kThreeXY[3][2] = {{1.7, 0}, {-0.85, 1.47}, {-0.85, -1.47}};

// Booster (x, y) of mesh 4 + k.
void BoosterXY(const BuildRow &b, int k, double &x, double &y) {
    // The table is chosen by booster count alone: 9 and 4 have their own tables and any other
    // count falls to the three-booster one, so k must stay below that count.
    if (b.boosters == 9) {
        x = kAzimuthX[k];
        y = kAzimuthY[k];
    } else if (b.boosters == 4) {
        x = kFourXY[k][0];
        y = kFourXY[k][1];
    } else {
        x = kThreeXY[k][0];
        y = kThreeXY[k][1];
    }
}

// Builds the mesh list in the order the vehicle adds it: second stage, both fairing halves, core,
// then one mesh per booster from index 4, then the third-stage motor and stowed yo-yos when there
// is an upper stage. Example: a four-booster S37 build gives 4 + 4 + 2 = 10 meshes. With large
// set, the other fairing files are used and both halves move from z 5 to 5.35.
std::vector<MeshWant> ExpectedMeshes(const BuildRow &b, bool large) {
    std::vector<MeshWant> m;
    // Only three-stage builds use the spinning second-stage mesh; two-stage builds get the
    // "_nospin" file.
    m.push_back({ThreeStage(b) ? "Vireo2/vireo2stg2" : "Vireo2/vireo2stg2_nospin", _V(0, 0, 0)});
    const double fz = large ? 5.35 : 5;
    m.push_back({large ? "Vireo2/vireo2fair10l_1" : "Vireo2/vireo2fair9_1", _V(0, 0, fz)});
    m.push_back({large ? "Vireo2/vireo2fair10l_2" : "Vireo2/vireo2fair9_2", _V(0, 0, fz)});
    m.push_back({"Vireo2/vireo2core", _V(0, 0, -14.8)});
    for (int k = 0; k < b.boosters; ++k) {
        double x, y;
        BoosterXY(b, k, x, y);
        m.push_back({"Vireo2/gem", _V(x, y, -22.2)});
    }
    // Builds with neither S37 nor S48 add no upper-stage meshes, so the list ends at the last
    // booster.
    if (b.upper == S37) {
        m.push_back({"Vireo2/star_37fm", _V(0, 0, 3.78)});
        m.push_back({"Vireo2/yoyos_stowed", _V(0, 0, 4.1)});
    } else if (b.upper == S48) {
        m.push_back({"Vireo2/star_48b", _V(0, 0, 3.6)});
        m.push_back({"Vireo2/yoyos_stowed", _V(0, 0, 4.3)});
    }
    return m;
}

// Payload attachment height: 4.37 above an S37, 4.5 above an S48, otherwise 2.707. The adaptor
// mesh is expected at this same height.
double PayloadZ(const BuildRow &b) { return b.upper == S37 ? 4.37 : b.upper == S48 ? 4.5 : 2.707; }

void ExpectMeshes(const vhost::VesselView &v, const std::vector<MeshWant> &want, const std::string &what) {
    // The size is asserted first so the indexed loop cannot read past either vector; on a mismatch
    // the whole comparison is skipped.
    ASSERT_EQ(v.meshes.size(), want.size()) << what;
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(v.meshes[i].file, want[i].file) << what << " mesh " << i;
        ExpectVec(v.meshes[i].offset, want[i].offset.x, want[i].offset.y, want[i].offset.z,
                  what + " mesh " + std::to_string(i));
        // Every mesh is expected with visibility 3, whatever its kind.
        EXPECT_EQ(v.meshes[i].visibility, 3) << what << " mesh " << i;
    }
}

// Position and thrust direction of one spin rocket.
struct Rocket {
    VECTOR3 pos, dir;
};
// Eight spin rockets in four pairs: each pair shares x and y, sits at z 2.928 and 3.006, and
// pushes along the same axis. Opposite pairs push in opposite directions.
const Rocket kSpinRockets[8] = {
    {_V(-0.663, -0.18, 2.928), _V(0, 1, 0)}, {_V(-0.663, -0.18, 3.006), _V(0, 1, 0)},
    {_V(0.663, 0.18, 2.928), _V(0, -1, 0)},  {_V(0.663, 0.18, 3.006), _V(0, -1, 0)},
    {_V(-0.18, 0.663, 2.928), _V(1, 0, 0)},  {_V(-0.18, 0.663, 3.006), _V(1, 0, 0)},
    {_V(0.18, -0.663, 2.928), _V(-1, 0, 0)}, {_V(0.18, -0.663, 3.006), _V(-1, 0, 0)},
};

// One expected thruster: position, direction, maximum thrust, vacuum and reference Isp, and the
// index of its propellant tank.
struct ThrusterWant {
    VECTOR3 pos, dir;
    double max0, ispVac, ispRef;
    int tank;
};

// Lists the thrusters in creation order: third-stage motor if any, second-stage engine, core,
// boosters, twelve first-stage attitude jets, four second-stage attitude jets, eight RCS jets, and
// in three-stage builds eight spin rockets. Example: a three-stage nine-booster build gives 1 + 1
// + 1 + 3 + 12 + 4 + 8 + 8 = 38.
std::vector<ThrusterWant> ExpectedThrusters(const BuildRow &b) {
    std::vector<ThrusterWant> t;
    const bool three = ThreeStage(b);
    // Tank indices follow the propellant creation order. The core is 0 and takes the index
    // literally in the core and first-stage attitude entries.
    const int s2Tank = 1, rcsTank = 2, thirdTank = 3;
    if (b.upper == S37) t.push_back({_V(0, 0, -1), _V(0, 0, 1), 48506, 2864, 2864, thirdTank});
    if (b.upper == S48) t.push_back({_V(0, 0, -1.3), _V(0, 0, 1), 68309, 2886, 2886, thirdTank});
    t.push_back({_V(0, 0, -3), _V(0, 0, 1), 43655, 3443, 3443, s2Tank});
    t.push_back({_V(0, 0, -20), _V(0, 0, 1), 1055000, 2965, 2695, 0});
    // Booster tanks come after the third-stage tank when there is one, so they start at 4 in
    // three-stage builds and at 3 otherwise.
    const int firstBoosterTank = three ? 4 : 3;
    if (b.boosters == 9) {
        // Elements 0, 1, 2 are groups 3, 2, 1.
        for (int e = 0; e < 3; ++e) {
            // Element e takes the thrust of group 3 - e, because boosterThrust is stored by group
            // and the elements are created in the order 3, 2, 1.
            t.push_back({_V(0, 0, -20), _V(0, 0, 1), b.boosterThrust[2 - e], b.boosterIsp[0], b.boosterIsp[1],
                         firstBoosterTank + e});
        }
    } else {
        t.push_back({_V(0, 0, -20), _V(0, 0, 1), b.boosterThrust[0], b.boosterIsp[0], b.boosterIsp[1],
                     firstBoosterTank});
    }
    // First-stage attitude jets all sit at z -20. Rows 0-7 lie on the y axis and push along ±x.
    // Rows 8-11 lie on the x axis and push along ±y. The groups test relies on this row order
    // through FirstStageAttitudeIndex.
    const double fs[12][6] = {{0, 2, -20, 1, 0, 0},   {0, 2, -20, -1, 0, 0},  {0, -2, -20, 1, 0, 0},
                              {0, -2, -20, -1, 0, 0}, {0, 4, -20, 1, 0, 0},   {0, 4, -20, -1, 0, 0},
                              {0, -4, -20, 1, 0, 0},  {0, -4, -20, -1, 0, 0}, {2, 0, -20, 0, 1, 0},
                              {2, 0, -20, 0, -1, 0},  {-2, 0, -20, 0, 1, 0},  {-2, 0, -20, 0, -1, 0}};
    // All twelve draw from tank 0, the core tank, with the core's Isp pair.
    for (const auto &r : fs) t.push_back({_V(r[0], r[1], r[2]), _V(r[3], r[4], r[5]), 10000, 2965, 2695, 0});
    const double ea[4][3] = {{1, 0, 0}, {-1, 0, 0}, {0, -1, 0}, {0, 1, 0}};
    // Four second-stage attitude jets at the engine's z -3, pushing along +x, -x, -y, +y in that
    // order.
    for (const auto &d : ea) t.push_back({_V(0, 0, -3), _V(d[0], d[1], d[2]), 2000, 3443, 3443, s2Tank});
    const double rcs[8][6] = {{0.077, 0.73, -0.398, -1, 0, 0},  {-0.077, -0.73, -0.398, 1, 0, 0},
                              {0.077, -0.73, -0.398, -1, 0, 0}, {-0.077, 0.73, -0.398, 1, 0, 0},
                              {0, 0.79, -0.398, 0, -1, 0},      {0, 0.79, -0.441, 0, -1, 0},
                              {0, -0.79, -0.398, 0, 1, 0},      {0, -0.79, -0.441, 0, 1, 0}};
    for (const auto &r : rcs) {
        t.push_back({_V(r[0], r[1], r[2]), _V(r[3], r[4], r[5]), 200, 800, 800, rcsTank});
    }
    // Spin rockets have zero maximum thrust, 100000 vacuum Isp and 0 reference Isp, and draw from
    // the RCS tank.
    if (three) {
        for (const auto &r : kSpinRockets) t.push_back({r.pos, r.dir, 0, 100000, 0, rcsTank});
    }
    return t;
}

TEST(LaunchVehicleSetup, FieldDefaultsAfterClassSetup) {
    for (const BuildRow &b : kBuilds) {
        SCOPED_TRACE(b.module);
        VehicleWorld w(b);
        LvState f;
        // With selector 1 the hook reads the state as class set-up left it; the large-fairing test
        // compares this with the later State() to show the two differ.
        w.hooks.state(w.vessel, 1, &f);
        for (int i = 0; i < 3; ++i) {
            // All three payload slots start unnamed with the name "NULL" and zero mass.
            EXPECT_STREQ(f.work.payloadNames[i], "NULL");
            EXPECT_EQ(f.work.payloadMasses[i], 0.0);
        }
        EXPECT_EQ(f.work.payloadCount, 0);
        EXPECT_EQ(f.work.emptyMassValid, 0);
        EXPECT_EQ(f.state.targetInclination, 0.0);
        // The cutoff altitude starts from a per-build value, unlike perigee and apogee, which are
        // fixed at 200000.
        EXPECT_EQ(f.state.cutoffAltitude, b.initialCutoffAltitude);
        EXPECT_EQ(f.state.perigeeAltitude, 200000.0);
        EXPECT_EQ(f.state.apogeeAltitude, 200000.0);
        EXPECT_EQ(f.setup.fairingMass, 880.0);
        // Provisional until the first update: fairing 880 + 6580 + the booster term of the build.
        const double boosterTerm = b.boosters == 9 ? (b.heavy ? 5640 : 3306) : b.boosters == 4 ? 4408 : 3306;
        EXPECT_EQ(f.hostEmptyMass, 880 + 6580 + boosterTerm);
        EXPECT_EQ(f.work.lastSimdt, 0.0);
        // The initial pitch command is pi/2.
        EXPECT_EQ(f.state.pitchCommand, 1.5707963267948966);
        EXPECT_EQ(f.state.sequenceTimer, 0.0);
        // The attitude-rate limit is pi/36, five degrees in radians.
        EXPECT_EQ(f.work.maxAttitudeRate, 0.08726646259971647);
        EXPECT_EQ(f.work.highQLevel, 0.0);
        EXPECT_EQ(f.state.upperStageAutopilotOn, 0);
        EXPECT_EQ(f.state.firstStageAutopilotOn, 0);
        EXPECT_EQ(f.state.fairingJettisoned, 0);
        EXPECT_EQ(f.state.flightStage, 0);
        EXPECT_EQ(f.work.attitudeSet, 0);
        EXPECT_EQ(f.state.ascentPhase, 0);
        EXPECT_EQ(f.work.aftView, 0);
        EXPECT_EQ(f.state.upperStageSequence, UpperStageSequence::COAST);
        EXPECT_EQ(f.work.launchMode, LaunchMode::UNSET);
        EXPECT_EQ(f.state.boosterGroupsSpent, 0);
        EXPECT_EQ(f.work.headingAngle, 0.0);
        // Roll reference points along -y, while the heading and both steering targets start along
        // +y.
        ExpectVec(f.work.rollReference, 0, -1, 0, "rollReference");
        ExpectVec(f.work.headingVector, 0, 1, 0, "headingVector");
        ExpectVec(f.work.steerTargetHorizon, 0, 1, 0, "steerTargetHorizon");
        ExpectVec(f.work.steerTargetLocal, 0, 1, 0, "steerTargetLocal");
        EXPECT_EQ(f.work.mainEngineLevel, 0.0);
        EXPECT_FALSE(f.setup.largeFairing);
        EXPECT_FALSE(f.setup.adaptorLoaded);
        EXPECT_EQ(f.state.spinPhase, 0.0);
        EXPECT_EQ(f.state.yoyoDeployment, 0.0);
        EXPECT_EQ(f.state.spinRate, 0.0);
        EXPECT_EQ(f.state.spinState, 0);
        EXPECT_EQ(f.state.yoyoState, 0);
        // Three spin components without an adaptor, and the three yo-yo ones, in the three-stage builds.
        EXPECT_EQ(SetCount(f.setup.spinComponents), ThreeStage(b) ? 3 : 0);
        EXPECT_EQ(SetCount(f.setup.yoyoComponents), ThreeStage(b) ? 3 : 0);
        // The reference arrays hold the creation values. The spin-up test turns these same
        // references by the table phase.
        if (ThreeStage(b)) {
            // Spin-rocket positions and directions exactly as created.
            for (int i = 0; i < 8; ++i) {
                ExpectVec(f.setup.spinRocketRefs[i], kSpinRockets[i].pos.x, kSpinRockets[i].pos.y,
                          kSpinRockets[i].pos.z, "spin rocket ref");
                ExpectVec(f.setup.spinRocketDirs[i], kSpinRockets[i].dir.x, kSpinRockets[i].dir.y,
                          kSpinRockets[i].dir.z, "spin rocket dir");
            }
        }
    }
}

TEST(LaunchVehicleSetup, MeshesTanksThrustersAndGroups) {
    for (const BuildRow &b : kBuilds) {
        SCOPED_TRACE(b.module);
        VehicleWorld w(b);
        // Each check here reads one snapshot of the vessel taken right after construction.
        const vhost::VesselView v = w.View();
        // The plain variant always carries the small fairing.
        ExpectMeshes(v, ExpectedMeshes(b, false), b.module);

        // Tanks by resource index: core, second stage, RCS, third stage, boosters of groups 3, 2, 1.
        std::vector<double> tanks = {96120, 6000, 50};
        if (b.upper == S37) tanks.push_back(1067);
        if (b.upper == S48) tanks.push_back(2012);
        // One tank per booster group, all with the same mass.
        for (int g = 0; g < BoosterGroups(b); ++g) tanks.push_back(b.boosterTankMass);
        ASSERT_EQ(v.propellant.size(), tanks.size());
        for (size_t i = 0; i < tanks.size(); ++i) {
            EXPECT_EQ(v.propellant[i].maxMass, tanks[i]) << "tank " << i;
            // Mass equal to maximum: every tank is full after set-up.
            EXPECT_EQ(v.propellant[i].mass, tanks[i]) << "tank " << i;
            EXPECT_EQ(v.propellant[i].efficiency, 1.0) << "tank " << i;
        }

        const std::vector<ThrusterWant> th = ExpectedThrusters(b);
        ASSERT_EQ(v.thrusters.size(), th.size());
        for (size_t i = 0; i < th.size(); ++i) {
            const std::string what = "thruster " + std::to_string(i);
            ExpectVec(v.thrusters[i].pos, th[i].pos.x, th[i].pos.y, th[i].pos.z, what);
            ExpectVec(v.thrusters[i].dir, th[i].dir.x, th[i].dir.y, th[i].dir.z, what);
            EXPECT_EQ(v.thrusters[i].max0, th[i].max0) << what;
            EXPECT_EQ(v.thrusters[i].ispVac, th[i].ispVac) << what;
            EXPECT_EQ(v.thrusters[i].ispRef, th[i].ispRef) << what;
            // Every thruster, spin rockets included, has a reference pressure of 101400.
            EXPECT_EQ(v.thrusters[i].pRef, 101400.0) << what;
            EXPECT_EQ(v.thrusters[i].tank, th[i].tank) << what;
        }
        // The thrust check above compares with the table. This one also ties table entries 0 and 2
        // to 1.015 times entry 1, exactly, so it compares bit for bit.
        if (b.boosters == 9) {
            // Groups 1 and 3 carry exactly 1.015 times the group-2 thrust.
            const double outer = 1.015 * b.boosterThrust[1];
            EXPECT_EQ(v.thrusters[FirstBoosterThruster(b)].max0, outer);
            EXPECT_EQ(v.thrusters[FirstBoosterThruster(b) + 2].max0, outer);
        }

        // Each row is a group type, then up to two thruster indices, with -1 for no second member.
        // The pairs follow the first-stage attitude rows. Types 3 and 4 hold the two jets pushing
        // -y and +y, and 6 and 5 the two pushing -x and +x. Types 8 and 7 pair jets at y +4 and -4
        // that push in opposite directions. Type 0 holds the core engine only, so boosters are in
        // no group.
        const int fs = FirstStageAttitudeIndex(b);
        const int want[7][3] = {{3, fs + 9, fs + 11},       {4, fs + 8, fs + 10}, {6, fs + 1, fs + 3},
                                {5, fs + 0, fs + 2},        {8, fs + 4, fs + 7},  {7, fs + 5, fs + 6},
                                {0, CoreEngineIndex(b), -1}};
        // Exactly seven groups; the second-stage, RCS and spin-rocket thrusters belong to none.
        ASSERT_EQ(v.groups.size(), 7u);
        for (int g = 0; g < 7; ++g) {
            EXPECT_EQ(v.groups[g].type, want[g][0]) << "group " << g;
            std::vector<int> members = {want[g][1]};
            if (want[g][2] >= 0) members.push_back(want[g][2]);
            EXPECT_EQ(v.groups[g].thrusters, members) << "group " << g;
        }
    }
}

TEST(LaunchVehicleSetup, FlamesAirfoilsAttachmentsLightHullAndCamera) {
    for (const BuildRow &b : kBuilds) {
        SCOPED_TRACE(b.module);
        VehicleWorld w(b);
        const vhost::VesselView v = w.View();

        // e walks the exhaust list in creation order; each expectFlame call consumes the next
        // record.
        size_t e = 0;
        auto expectFlame = [&](int thruster, double l, double wd, bool own, double z, const char *tex) {
            // In a lambda an ASSERT returns only from the lambda, so a short list still lets the
            // remaining calls run and report.
            ASSERT_LT(e, v.exhausts.size());
            const vhost::ExhaustRecord &x = v.exhausts[e++];
            EXPECT_EQ(x.thruster, thruster) << "exhaust " << e - 1;
            EXPECT_EQ(x.lscale, l) << "exhaust " << e - 1;
            EXPECT_EQ(x.wscale, wd) << "exhaust " << e - 1;
            EXPECT_EQ(x.ownFrame, own) << "exhaust " << e - 1;
            EXPECT_EQ(x.texture, tex) << "exhaust " << e - 1;
            // Only flames with their own frame carry a position and direction; the rest follow
            // their thruster, so their pos and dir are not checked.
            if (own) {
                ExpectVec(x.pos, 0, 0, z, "exhaust pos");
                ExpectVec(x.dir, 0, 0, -1, "exhaust dir");
            }
        };
        expectFlame(CoreEngineIndex(b), 30, 3, true, -30.5, "Exhaust2");
        expectFlame(SecondStageEngineIndex(b), 15, 1.25, true, -3.3, "Exhaust2");
        // The third-stage motor is thruster 0 because it is created first.
        if (b.upper == S37) expectFlame(0, 10, 0.7, true, -1.2, "Exhaust2");
        if (b.upper == S48) expectFlame(0, 12, 0.8, true, -1.5, "Exhaust2");
        for (int i = 0; i < 8; ++i) expectFlame(RcsIndex(b) + i, 1, 0.1, false, 0, "exhaust_atrcs");
        if (ThreeStage(b)) {
            // Spin-rocket flames follow the eight RCS ones, because the spin rockets come right
            // after the RCS jets in thruster order.
            for (int i = 0; i < 8; ++i) expectFlame(RcsIndex(b) + 8 + i, 0.5, 0.04, false, 0, "Exhaust2");
        }
        // The cursor must end at the list size, so no extra exhaust goes unchecked.
        EXPECT_EQ(e, v.exhausts.size());

        // Two airfoils whose orientation equals their index, both with reference at the origin,
        // chord 10 and aspect 0.16. Only the area depends on the build.
        ASSERT_EQ(v.airfoils.size(), 2u);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(v.airfoils[i].orientation, i);
            ExpectVec(v.airfoils[i].ref, 0, 0, 0, "airfoil ref");
            EXPECT_EQ(v.airfoils[i].chord, 10.0);
            EXPECT_EQ(v.airfoils[i].area, b.airfoilArea);
            EXPECT_EQ(v.airfoils[i].aspect, 0.16);
        }

        ASSERT_EQ(v.attachments.size(), 4u);
        // Three payload points share id, position and orientation; the spin tests rotate their rot
        // vectors together.
        for (int i = 0; i < 3; ++i) {
            const vhost::AttachmentRecord &a = v.attachments[i];
            EXPECT_EQ(a.id, "PLD");
            EXPECT_FALSE(a.toParent);
            EXPECT_FALSE(a.loose);
            ExpectVec(a.pos, 0, 0, PayloadZ(b), "PLD pos");
            ExpectVec(a.dir, 0, 0, 1, "PLD dir");
            ExpectVec(a.rot, 0, 1, 0, "PLD rot");
        }
        // The launch-pad point is the only parent attachment. It points down, z -1, at z -28.8,
        // with rot along -y.
        const vhost::AttachmentRecord &lp = v.attachments[3];
        EXPECT_EQ(lp.id, "LP");
        EXPECT_TRUE(lp.toParent);
        EXPECT_FALSE(lp.loose);
        ExpectVec(lp.pos, 0, 0, -28.8, "LP pos");
        ExpectVec(lp.dir, 0, 0, -1, "LP dir");
        ExpectVec(lp.rot, 0, -1, 0, "LP rot");

        // One point light at z -31, off at set-up. Its specular and ambient colours must sum to
        // zero, which with non-negative parts means all zero.
        ASSERT_EQ(v.lights.size(), 1u);
        const vhost::LightRecord &l = v.lights[0];
        EXPECT_EQ(l.type, LightEmitter::LT_POINT);
        EXPECT_FALSE(l.active);
        ExpectVec(l.pos, 0, 0, -31, "light pos");
        EXPECT_EQ(l.range, 5000.0);
        EXPECT_EQ(l.att[0], 0.1);
        EXPECT_EQ(l.att[1], 0.0);
        EXPECT_EQ(l.att[2], 1e-6);
        EXPECT_EQ(l.diffuse.r, 0.125f);
        EXPECT_EQ(l.diffuse.g, 0.1f);
        EXPECT_EQ(l.diffuse.b, 0.06125f);
        EXPECT_EQ(l.diffuse.a, 0.0f);
        EXPECT_EQ(l.specular.r + l.specular.g + l.specular.b + l.specular.a, 0.0f);
        EXPECT_EQ(l.ambient.r + l.ambient.g + l.ambient.b + l.ambient.a, 0.0f);

        // Hull values are the same in every build.
        EXPECT_EQ(v.hull.size, 20.0);
        ExpectVec(v.hull.pmi, 60, 60, 1.9, "pmi");
        ExpectVec(v.hull.crossSections, 90, 90, 4, "cross sections");
        EXPECT_EQ(v.hull.cwZPos, 0.5);
        EXPECT_EQ(v.hull.cwZNeg, 1.0);
        EXPECT_EQ(v.hull.cwX, 1.0);
        EXPECT_EQ(v.hull.cwY, 1.0);
        ExpectVec(v.hull.rotDrag, 0.5, 0.5, 0.1, "rot drag");
        // Three touchdown points at z -30 form a triangle below the vehicle.
        ASSERT_EQ(v.hull.touchdown.size(), 3u);
        ExpectVec(v.hull.touchdown[0].pos, 0, -5, -30, "touchdown 1");
        ExpectVec(v.hull.touchdown[1].pos, -5, 3, -30, "touchdown 2");
        ExpectVec(v.hull.touchdown[2].pos, 5, 3, -30, "touchdown 3");
        // The camera sits 2 m higher back in three-stage builds: z -5 against -3.
        ExpectVec(v.camera.offset, 0, 2, ThreeStage(b) ? -5 : -3, "camera");
        // Pi left and right, 0.4 pi up and down.
        EXPECT_EQ(v.camera.rangeLeft, 3.141592653589793);
        EXPECT_EQ(v.camera.rangeRight, 3.141592653589793);
        EXPECT_EQ(v.camera.rangeUp, 1.2566370614359172);
        EXPECT_EQ(v.camera.rangeDown, 1.2566370614359172);
    }
}

// Particle stream values of one record kind, without and with a graphics client.
struct StreamWant {
    // Field order must match the brace initialisers below: size, rate, v0, spread, lifetime,
    // growth, slowdown, light type, minimum atmospheric level, texture.
    double size, rate, v0, spread, lifetime, growth, slowdown;
    int light;
    double amin;
    const char *texture;
};

void ExpectStream(const vhost::StreamRecord &s, const StreamWant &w, const std::string &what) {
    // Flags, level map, level range and atmospheric map are the same for every stream, so they are
    // not part of StreamWant.
    EXPECT_EQ(s.spec.flags, 0u) << what;
    EXPECT_EQ(s.spec.srcsize, w.size) << what;
    EXPECT_EQ(s.spec.srcrate, w.rate) << what;
    EXPECT_EQ(s.spec.v0, w.v0) << what;
    EXPECT_EQ(s.spec.srcspread, w.spread) << what;
    EXPECT_EQ(s.spec.lifetime, w.lifetime) << what;
    EXPECT_EQ(s.spec.growthrate, w.growth) << what;
    EXPECT_EQ(s.spec.atmslowdown, w.slowdown) << what;
    EXPECT_EQ(s.spec.ltype, w.light) << what;
    EXPECT_EQ(s.spec.levelmap, PARTICLESTREAMSPEC::LVL_SQRT) << what;
    EXPECT_EQ(s.spec.lmin, 0.0) << what;
    EXPECT_EQ(s.spec.lmax, 1.0) << what;
    EXPECT_EQ(s.spec.atmsmap, PARTICLESTREAMSPEC::ATM_PLOG) << what;
    EXPECT_EQ(s.spec.amin, w.amin) << what;
    EXPECT_EQ(s.spec.amax, 1.0) << what;
    EXPECT_EQ(s.texture, w.texture) << what;
}

TEST(LaunchVehicleSetup, ParticleStreamsWithAndWithoutGraphicsClient) {
    // The high-q and booster-flame streams do not change with the graphics client; the core and
    // smoke streams do.
    const StreamWant highQ = {2, 20, 50, 0.03, 0.1, 1, 3, 0, 1e-7, "Contrail1"};
    const StreamWant flame = {3, 4, 160, 0.02, 0.3, 10, 0.4, 0, 1e-5, "Contrail3"};
    for (bool gc : {false, true}) {
        const StreamWant core = {gc ? 5.0 : 4.0, gc ? 20.0 : 15.0, 120, 0.05, 0.15, 0.8, 0, 0,
                                 1e-5,           "Contrail3"};
        // With a graphics client, smoke is larger, denser, lives longer and uses its own texture
        // instead of "Contrail1".
        const StreamWant smoke = {gc ? 2.0 : 1.1,
                                  gc ? 5.0 : 3.5,
                                  125,
                                  0.1,
                                  gc ? 3.0 : 2.0,
                                  7,
                                  1.1,
                                  1,
                                  1e-5,
                                  gc ? "Vireo2/vireo2_srb_smoke" : "Contrail1"};
        for (const BuildRow &b : kBuilds) {
            SCOPED_TRACE(std::string(b.module) + (gc ? " with graphics client" : " without graphics client"));
            WorldOptions o;
            o.graphicsClient = gc;
            VehicleWorld w(b, o);
            const vhost::VesselView v = w.View();
            // Stream 0 is high-q and stream 1 is the core. After them come two streams per
            // booster.
            ASSERT_EQ(v.streams.size(), 2u + 2u * b.boosters);
            EXPECT_TRUE(v.streams[0].hasLevel);
            ExpectVec(v.streams[0].pos, 0, 0, 3.5, "high-q pos");
            ExpectVec(v.streams[0].dir, 0, 0, -1, "high-q dir");
            ExpectStream(v.streams[0], highQ, "high-q");
            // The high-q stream is tied to no thruster and is driven by a level; the core stream
            // follows the core engine at z -30.8.
            EXPECT_EQ(v.streams[1].thruster, CoreEngineIndex(b));
            ExpectVec(v.streams[1].pos, 0, 0, -30.8, "core pos");
            ExpectStream(v.streams[1], core, "core");
            for (int k = 0; k < b.boosters; ++k) {
                double x, y;
                BoosterXY(b, k, x, y);
                // Nine boosters: smoke then flame per booster; otherwise all smoke, then all flame.
                const size_t smokeAt = b.boosters == 9 ? 2 + 2 * k : 2 + k;
                const size_t flameAt = b.boosters == 9 ? 3 + 2 * k : 2 + b.boosters + k;
                // Nine-booster builds have three booster thrusters, so boosters k / 3 = 0, 1, 2
                // use elements 0, 1, 2. Other builds feed all booster streams from one thruster.
                const int thruster = FirstBoosterThruster(b) + (b.boosters == 9 ? k / 3 : 0);
                for (size_t at : {smokeAt, flameAt}) {
                    const std::string what = "booster stream " + std::to_string(at);
                    EXPECT_EQ(v.streams[at].thruster, thruster) << what;
                    // Smoke and flame of a booster share its mesh (x, y) and sit at z -29.5.
                    ExpectVec(v.streams[at].pos, x, y, -29.5, what);
                }
                ExpectStream(v.streams[smokeAt], smoke, "smoke");
                ExpectStream(v.streams[flameAt], flame, "flame");
            }
            // Right after set-up the high-q stream is quiet.
            EXPECT_EQ(w.State().work.highQLevel, 0.0);
        }
    }
}

TEST(LaunchVehicleSetup, LargeFairingAndAdaptorVariants) {
    for (const BuildRow &b : kBuilds) {
        SCOPED_TRACE(b.module);
        {
            WorldOptions o;
            o.variant = "_large";
            VehicleWorld w(b, o);
            // The large variant adds the adaptor after all other meshes, at payload height.
            std::vector<MeshWant> want = ExpectedMeshes(b, true);
            want.push_back({"Vireo2/vireo2_adaptor", _V(0, 0, PayloadZ(b))});
            ExpectMeshes(w.View(), want, std::string(b.module) + " large");
            const LvState f = w.State();
            EXPECT_TRUE(f.setup.largeFairing);
            // The large fairing weighs 980 instead of 880.
            EXPECT_EQ(f.setup.fairingMass, 980.0);
            // The provisional empty mass was set before the item was read: it still counts 880.
            LvState setup;
            // Selector 1 returns the set-up snapshot, unlike the current state in f.
            w.hooks.state(w.vessel, 1, &setup);
            EXPECT_EQ(setup.hostEmptyMass, 880 + 6580 + (b.boosters == 4 ? 4408 : b.heavy ? 5640 : 3306));
            EXPECT_STREQ(f.setup.adaptorMeshName, "Vireo2/vireo2_adaptor");
            // Three-stage builds load it globally so it can spin; two-stage builds add it by name.
            EXPECT_EQ(f.setup.adaptorLoaded, ThreeStage(b));
            EXPECT_EQ(f.setup.adaptorMesh != nullptr, ThreeStage(b));
            // In three-stage builds the adaptor follows the motor and yo-yo meshes. In two-stage
            // builds it follows the last booster, for example 4 + 9 = 13 with nine boosters.
            const int adaptorIndex = ThreeStage(b) ? MotorMeshIndex(b) + 2 : 4 + b.boosters;
            // The adaptor is expected as the last mesh.
            EXPECT_EQ(static_cast<int>(w.View().meshes.size()) - 1, adaptorIndex);
        }
        {
            WorldOptions o;
            o.variant = "_noadaptor";
            VehicleWorld w(b, o);
            std::vector<MeshWant> want = ExpectedMeshes(b, false);
            // Without an adaptor, two-stage builds still add a mesh by name, the "_missing" file,
            // while three-stage builds add nothing.
            if (!ThreeStage(b)) want.push_back({"Vireo2/vireo2_adaptor_missing", _V(0, 0, PayloadZ(b))});
            ExpectMeshes(w.View(), want, std::string(b.module) + " missing adaptor");
            const LvState f = w.State();
            EXPECT_FALSE(f.setup.largeFairing);
            // With no large fairing the mass stays at its default of 880.
            EXPECT_EQ(f.setup.fairingMass, 880.0);
            EXPECT_FALSE(f.setup.adaptorLoaded);
        }
    }
}

TEST(LaunchVehicleModules, RealModulesBuildTheSameVesselAndExitCleanly) {
    for (const BuildRow &b : kBuilds) {
        SCOPED_TRACE(b.module);
        vhost::HostWorld world(Settings());
        // The real module and its test build are created side by side in one world, so their views
        // can be compared field by field.
        ASSERT_TRUE(world.CreateVessel("Real", b.module, Landed()));
        // The test build's module name is "VireoTest/lvtest_" followed by the real module name.
        ASSERT_TRUE(world.CreateVessel("Test", std::string("VireoTest/lvtest_") + b.module, Landed()));
        const vhost::VesselView real = world.View("Real");
        const vhost::VesselView test = world.View("Test");
        EXPECT_EQ(real.module, b.module);
        ASSERT_EQ(real.meshes.size(), test.meshes.size());
        for (size_t i = 0; i < real.meshes.size(); ++i) EXPECT_EQ(real.meshes[i].file, test.meshes[i].file);
        ASSERT_EQ(real.thrusters.size(), test.thrusters.size());
        for (size_t i = 0; i < real.thrusters.size(); ++i) {
            // Thrusters are compared by maximum thrust only; meshes only by file name.
            EXPECT_EQ(real.thrusters[i].max0, test.thrusters[i].max0);
        }
        EXPECT_EQ(real.propellant.size(), test.propellant.size());
        EXPECT_EQ(real.streams.size(), test.streams.size());
        EXPECT_EQ(real.hull.emptyMass, test.hull.emptyMass);

        // ovcExit with null does nothing; the world then deletes both vessels through ovcExit.
        const std::string path = HostRoot() + "/Modules/" + b.module + ".so";
        // RTLD_NOW resolves every symbol at load, so an unresolved one fails here rather than at
        // the call. dlclose below drops only the reference taken by this dlopen.
        void *lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(lib, nullptr);
        auto exitFn = reinterpret_cast<void (*)(VESSEL *)>(dlsym(lib, "ovcExit"));
        ASSERT_NE(exitFn, nullptr);
        exitFn(nullptr);
        dlclose(lib);
        world.DeleteVessel(world.Interface("Real")->GetHandle());
        // Has is checked only after a step; deleting "Real" must leave "Test" in place.
        world.Step(0.1);
        EXPECT_FALSE(world.Has("Real"));
        EXPECT_TRUE(world.Has("Test"));
    }
}

}  // namespace
}  // namespace lvtest
