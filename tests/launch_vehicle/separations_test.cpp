// Separations: every shed part as a vessel of its own (name, class, release point, velocity and
// angular-velocity increments in the vehicle's frame, engine levels), what the vehicle removes, and
// the sound cues. The vehicle flies free and turned, so its frame differs from the global one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "lv_test_support.h"

namespace lvtest {
namespace {

// Converts the booster azimuths given in degrees to radians for the cos and sin in Booster.
constexpr double kDegToRad = 0.017453292519943295;
// ExpectShed expects this level on thruster 0 of any part whose engines stay on, so each test sets
// the main group to it before the separation call.
constexpr double kMainLevel = 0.6;  // the vehicle's main level when a part leaves

// How a shed part's angular velocity relates to the vehicle's before the call: ADD adds
// ShedWant::dw, KEEP copies it unchanged, DOUBLE_Z doubles only the z component.
enum class Spin { ADD, KEEP, DOUBLE_Z };

// Expected result for one shed part; positions and velocities are offsets from the vehicle's
// pre-separation state, expressed in the vehicle's own frame.
struct ShedWant {
    std::string name;
    std::string className;
    bool atVehicle;   // no release point: the vehicle's own position
    VECTOR3 release;  // m, vessel frame
    VECTOR3 dv;       // m/s, vessel frame
    Spin spin;
    VECTOR3 dw;  // rad/s, for Spin::ADD
    // True expects thruster 0 at 0, false expects it at kMainLevel; thruster 1 is expected at 0
    // either way.
    bool enginesOff;
};

// The vehicle's state when the parts left.
struct Before {
    vhost::VesselView view;
    // Rotation matrix of the vehicle at the snapshot; tmul applies its transpose to turn
    // global-frame differences into vehicle-frame offsets.
    MATRIX3 R;
};

// Must be taken before the separation call, because every expected offset is measured against this
// state and not the vehicle's state afterwards.
Before Snapshot(const VehicleWorld &w) {
    Before b{w.View(), {}};
    w.vessel->GetRotationMatrix(b.R);
    return b;
}

// An ASSERT failure here returns from ExpectShed only, so the calling test goes on to check the
// remaining parts.
void ExpectShed(const VehicleWorld &w, const Before &before, const ShedWant &want) {
    SCOPED_TRACE(want.name);
    ASSERT_TRUE(w.world.Has(want.name));
    const vhost::VesselView part = w.world.View(want.name);
    EXPECT_EQ(part.className, want.className);
    EXPECT_EQ(part.status, vhost::FlightStatus::Free);
    // Global position difference rotated into the vehicle frame; it must match the release point
    // within 1e-6 m, or be zero when atVehicle is set.
    const VECTOR3 offset = tmul(before.R, part.rpos - before.view.rpos);
    ExpectNear(offset, want.atVehicle ? _V(0, 0, 0) : want.release, 1e-6, "release point");
    ExpectNear(tmul(before.R, part.rvel - before.view.rvel), want.dv, 1e-6, "velocity increment");
    // Angular velocities are compared without rotation and at a tighter 1e-12 tolerance than
    // positions.
    VECTOR3 w0 = before.view.vrot;
    if (want.spin == Spin::ADD) w0 += want.dw;
    // Example: a vehicle rate of (0.01, -0.02, 1.5) gives an expected part rate of (0.01, -0.02,
    // 3.0).
    if (want.spin == Spin::DOUBLE_Z) w0.z *= 2;
    ExpectNear(part.vrot, w0, 1e-12, "angular velocity");
    // The part module's thrusters 0 and 1 are its main and hover engines.
    ASSERT_GE(part.thrusters.size(), 2u);
    EXPECT_EQ(part.thrusters[0].level, want.enginesOff ? 0.0 : kMainLevel);
    EXPECT_EQ(part.thrusters[1].level, 0.0);
}

// Builds the expected booster from its azimuth: radius 1.7 m, 22.2 m aft, pushed outward at 10
// m/s, spun about the in-plane axis 90 degrees behind the push. Example at 120 degrees: c = -0.5,
// s = 0.866, giving release (-0.85, 1.472, -22.2), dv (-5, 8.66, 0) and dw (1.039, 0.6, 0).
ShedWant Booster(const std::string &name, double azimuthDeg) {
    const double a = azimuthDeg * kDegToRad;
    const double c = std::cos(a), s = std::sin(a);
    return {name,      "Vireo2/vireo2_srb",      false, _V(1.7 * c, 1.7 * s, -22.2), _V(10 * c, 10 * s, 0),
            Spin::ADD, _V(1.2 * s, -1.2 * c, 0), true};
}

// free puts the vehicle in free flight, sound turns on the sound events that SoundPlays reads, and
// variant selects the fairing build, such as "_large".
WorldOptions FreeFlight(bool sound = false, const std::string &variant = "") {
    WorldOptions o;
    o.free = true;
    o.sound = sound;
    o.variant = variant;
    return o;
}

void SetMainLevel(const VehicleWorld &w, double level) {
    w.vessel->SetThrusterGroupLevel(THGROUP_MAIN, level);
}

// Keeps only the sound events logged at or after index from whose text begins with
// SoundPlayVesselWave; rfind at position 0 is a prefix test.
std::vector<std::string> SoundPlays(const VehicleWorld &w, size_t from) {
    std::vector<std::string> out;
    for (const vhost::Event &e : w.EventsOf("sound", from)) {
        if (e.text.rfind("SoundPlayVesselWave", 0) == 0) out.push_back(e.text);
    }
    return out;
}

// The three groups are separated one after another on the same vehicle, so the expected deleted
// meshes add up: 10 to 12, then 7 to 12, then 4 to 12.
TEST(BoosterSeparations, NineBoosterGroupsLeaveFromTheirAzimuths) {
    // Each group lists its parts in the order the vehicle must create them, which is also the
    // order CreatedSince reports.
    const struct {
        const char *op;
        std::vector<ShedWant> parts;
        std::vector<std::string> meshes;
    } groups[] = {
        {"SeparateBoosterGroup1",
         {Booster("Vireo_SRB_3", 80), Booster("Vireo_SRB_2", 200), Booster("Vireo_SRB_1", 320)},
         {"10", "11", "12"}},
        {"SeparateBoosterGroup2",
         {Booster("Vireo_SRB_6", 40), Booster("Vireo_SRB_5", 160), Booster("Vireo_SRB_4", 280)},
         {"7", "8", "9", "10", "11", "12"}},
        {"SeparateBoosterGroup3",
         {Booster("Vireo_SRB_9", 0), Booster("Vireo_SRB_8", 120), Booster("Vireo_SRB_7", 240)},
         {"4", "5", "6", "7", "8", "9", "10", "11", "12"}},
    };
    // Only nine-booster builds have separable groups; the others shed all boosters at once and are
    // covered by the next test.
    for (const BuildRow &b : kBuilds) {
        if (b.boosters != 9) continue;
        SCOPED_TRACE(b.module);
        VehicleWorld w(b, FreeFlight());
        w.world.Step(0.01);
        SetMainLevel(w, kMainLevel);
        // Not const: it counts down by one with each group, because each group removes exactly one
        // propellant resource.
        size_t tanks = w.View().propellant.size();
        for (const auto &g : groups) {
            const Before before = Snapshot(w);
            const size_t mark = w.LogSize();
            ASSERT_TRUE(w.Call(g.op));
            std::vector<std::string> names;
            for (const ShedWant &p : g.parts) names.push_back(p.name);
            EXPECT_EQ(w.CreatedSince(mark), names);
            for (const ShedWant &p : g.parts) ExpectShed(w, before, p);
            EXPECT_EQ(DeletedMeshes(w.View()), g.meshes);
            EXPECT_EQ(w.View().propellant.size(), --tanks);
            // The caller sets the booster state; the group's own mass update counts what it says.
            EXPECT_EQ(w.State().state.boosterGroupsSpent, 0);
            // The base index stays at 0 for all three groups, since boosterGroupsSpent stays 0;
            // the 900 term applies only to three-stage builds.
            EXPECT_EQ(w.View().hull.emptyMass, b.emptyMassBase[0] + 5680 + (ThreeStage(b) ? 900 : 0) + 880);
            // These options leave sound off, and no play event may appear.
            EXPECT_TRUE(SoundPlays(w, mark).empty());
        }
    }
}

TEST(BoosterSeparations, ThreeAndFourBoosterShapesLeaveAtOnce) {
    // Three boosters 120 degrees apart, written as literals and compared within 1e-6, so the
    // vehicle must produce these exact values.
    const std::vector<ShedWant> three = {
        {"Vireo_SRB_1", "Vireo2/vireo2_srb", false, _V(1.7, 0, -22.2), _V(10, 0, 0), Spin::ADD,
         _V(0, -1.2, 0), true},
        {"Vireo_SRB_2", "Vireo2/vireo2_srb", false, _V(-0.85, 1.47, -22.2), _V(-5, 8.66, 0), Spin::ADD,
         _V(1.038, 0.6, 0), true},
        {"Vireo_SRB_3", "Vireo2/vireo2_srb", false, _V(-0.85, -1.47, -22.2), _V(-5, -8.66, 0), Spin::ADD,
         _V(-1.038, 0.6, 0), true},
    };
    // Four boosters 90 degrees apart, each pushed 10 m/s outward along +x, +y, -x or -y, with the
    // spin axis in the plane and perpendicular to the push.
    const std::vector<ShedWant> four = {
        {"Vireo_SRB_1", "Vireo2/vireo2_srb", false, _V(1.7, 0, -22.2), _V(10, 0, 0), Spin::ADD,
         _V(0, -1.2, 0), true},
        {"Vireo_SRB_2", "Vireo2/vireo2_srb", false, _V(0, 1.7, -22.2), _V(0, 10, 0), Spin::ADD, _V(1.2, 0, 0),
         true},
        {"Vireo_SRB_3", "Vireo2/vireo2_srb", false, _V(-1.7, 0, -22.2), _V(-10, 0, 0), Spin::ADD,
         _V(0, 1.2, 0), true},
        {"Vireo_SRB_4", "Vireo2/vireo2_srb", false, _V(0, -1.7, -22.2), _V(0, -10, 0), Spin::ADD,
         _V(-1.2, 0, 0), true},
    };
    for (const BuildRow &b : kBuilds) {
        if (b.boosters == 9) continue;
        SCOPED_TRACE(b.module);
        VehicleWorld w(b, FreeFlight());
        w.world.Step(0.01);
        SetMainLevel(w, kMainLevel);
        const size_t tanks = w.View().propellant.size();
        const Before before = Snapshot(w);
        const size_t mark = w.LogSize();
        ASSERT_TRUE(w.Call("SeparateAllBoosters"));
        // Three-booster builds use the three-part table, and every other build reaching here uses
        // the four-part one.
        const std::vector<ShedWant> &parts = b.boosters == 3 ? three : four;
        std::vector<std::string> names;
        for (const ShedWant &p : parts) names.push_back(p.name);
        EXPECT_EQ(w.CreatedSince(mark), names);
        for (const ShedWant &p : parts) ExpectShed(w, before, p);
        std::vector<std::string> gone;
        // Booster meshes start at index 4; for example, three boosters give "4", "5", "6".
        for (int m = 4; m < 4 + b.boosters; ++m) gone.push_back(std::to_string(m));
        EXPECT_EQ(DeletedMeshes(w.View()), gone);
        EXPECT_EQ(w.View().propellant.size(), tanks - 1);
        // Unlike the group calls, SeparateAllBoosters sets the spent count itself.
        EXPECT_EQ(w.State().state.boosterGroupsSpent, 1);
        // The mass base is taken at index 3 here, not at index 0 as in the group test.
        EXPECT_EQ(w.View().hull.emptyMass, b.emptyMassBase[3] + 5680 + (ThreeStage(b) ? 900 : 0) + 880);
    }
}

TEST(FairingSeparation, HalvesLeaveFromTheSmallFairingPoint) {
    for (const BuildRow &b : kBuilds) {
        for (const char *variant : {"", "_large"}) {
            SCOPED_TRACE(std::string(b.module) + variant);
            // The variant selects the fairing class names and the mass removed: 980 for the large
            // fairing, 880 for the small one.
            const bool large = std::string(variant) == "_large";
            VehicleWorld w(b, FreeFlight(true, variant));
            w.world.Step(0.01);
            SetMainLevel(w, kMainLevel);
            const double massBefore = w.View().hull.emptyMass;
            const Before before = Snapshot(w);
            const size_t mark = w.LogSize();
            ASSERT_TRUE(w.Call("JettisonFairing"));
            EXPECT_EQ(w.CreatedSince(mark), (std::vector<std::string>{"Vireo_Fair_1", "Vireo_Fair_2"}));
            // Both halves leave from the same point 5 m forward, pushed 4 m/s in opposite x
            // directions and spun in opposite directions about y.
            ExpectShed(w, before,
                       {"Vireo_Fair_1", large ? "Vireo2/vireo2_fair10l_1" : "Vireo2/vireo2_fair9_1", false,
                        _V(0, 0, 5), _V(4, 0, 0), Spin::ADD, _V(0, -0.2, 0), true});
            ExpectShed(w, before,
                       {"Vireo_Fair_2", large ? "Vireo2/vireo2_fair10l_2" : "Vireo2/vireo2_fair9_2", false,
                        _V(0, 0, 5), _V(-4, 0, 0), Spin::ADD, _V(0, 0.2, 0), true});
            EXPECT_EQ(DeletedMeshes(w.View()), (std::vector<std::string>{"1", "2"}));
            EXPECT_EQ(w.State().state.fairingJettisoned, 1);
            EXPECT_EQ(w.View().hull.emptyMass, massBefore - (large ? 980 : 880));
            const std::vector<std::string> sounds = SoundPlays(w, mark);
            ASSERT_EQ(sounds.size(), 1u);
            // The whole argument string is pinned; the stage separations below expect 25000 where
            // this call expects 30000.
            EXPECT_EQ(sounds[0], "SoundPlayVesselWave 0 2 0 200 30000");
        }
    }
}

TEST(FirstStageSeparation, ShedsRemainingBoostersThenTheCore) {
    for (const BuildRow &b : kBuilds) {
        // Nine-booster builds also try a spent count of 5, above the three groups; the other
        // builds have only the states 0 and 1.
        const std::vector<int> states =
            b.boosters == 9 ? std::vector<int>{0, 1, 2, 3, 5} : std::vector<int>{0, 1};
        for (int spent : states) {
            SCOPED_TRACE(std::string(b.module) + " boosters spent " + std::to_string(spent));
            VehicleWorld w(b, FreeFlight(true));
            w.world.Step(0.01);
            LvState f = w.State();
            f.state.boosterGroupsSpent = spent;
            // Writes the edited spent count back to the vehicle so JettisonFirstStage sees it.
            w.Set(f);
            SetMainLevel(w, kMainLevel);
            const Before before = Snapshot(w);
            const size_t mark = w.LogSize();
            ASSERT_TRUE(w.Call("JettisonFirstStage"));

            std::vector<std::string> names;
            if (b.boosters == 9) {
                const char *byGroup[3][3] = {{"Vireo_SRB_3", "Vireo_SRB_2", "Vireo_SRB_1"},
                                             {"Vireo_SRB_6", "Vireo_SRB_5", "Vireo_SRB_4"},
                                             {"Vireo_SRB_9", "Vireo_SRB_8", "Vireo_SRB_7"}};
                // The groups still attached are shed from group 3 down to the first unspent one.
                // Example: spent 1 gives SRB_9, 8, 7, then 6, 5, 4. Counts of 3 or more add no
                // boosters.
                if (spent >= 0 && spent <= 2) {
                    for (int g = 3; g > spent; --g) {
                        names.insert(names.end(), byGroup[g - 1], byGroup[g - 1] + 3);
                    }
                }
            } else if (spent == 0) {
                for (int i = 1; i <= b.boosters; ++i) names.push_back("Vireo_SRB_" + std::to_string(i));
            }
            // The core is always created last, after any boosters.
            names.push_back("Vireo2_Stg1");
            EXPECT_EQ(w.CreatedSince(mark), names);
            // The core is released 14.8 m aft at -5 m/s along z and keeps the vehicle's angular
            // velocity.
            ExpectShed(w, before,
                       {"Vireo2_Stg1", "Vireo2/vireo2_core", false, _V(0, 0, -14.8), _V(0, 0, -5), Spin::KEEP,
                        _V(0, 0, 0), true});
            const LvState after = w.State();
            // Nine-booster builds go to 3 when 2 or fewer groups were spent and otherwise keep
            // their count, so 5 stays 5; the other builds always end at 1.
            const int wantSpent = b.boosters == 9 ? (spent <= 2 ? 3 : spent) : 1;
            EXPECT_EQ(after.state.boosterGroupsSpent, wantSpent);
            EXPECT_EQ(after.state.flightStage, 1);
            bool coreGone = false;
            // Mesh 3 must be marked deleted after the first stage leaves.
            for (const vhost::MeshRecord &m : w.View().meshes) coreGone |= m.index == 3 && m.deleted;
            EXPECT_TRUE(coreGone);
            // The second-stage set-up follows: the main group is the second-stage engine.
            const vhost::VesselView v = w.View();
            // After the stage change there must be 7 thruster groups, with the main group last.
            ASSERT_EQ(v.groups.size(), 7u);
            EXPECT_EQ(v.groups[6].type, THGROUP_MAIN);
            // With the wantSpent values this test produces (3 or 5 for nine boosters, 1
            // otherwise), both branches select base index 3; the 5680 term seen before first-stage
            // separation is absent here.
            EXPECT_EQ(v.hull.emptyMass, b.emptyMassBase[b.boosters == 9 ? (wantSpent <= 2 ? wantSpent : 3) :
                                                                          (wantSpent == 0 ? 0 : 3)] +
                                            (ThreeStage(b) ? 900 : 0) + 880);
            const std::vector<std::string> sounds = SoundPlays(w, mark);
            ASSERT_EQ(sounds.size(), 1u);
            EXPECT_EQ(sounds[0], "SoundPlayVesselWave 0 2 0 200 25000");
        }
    }
}

TEST(SecondStageSeparation, HandsOverPropellantByResourceIndex) {
    for (const BuildRow &b : kBuilds) {
        if (!ThreeStage(b)) continue;
        SCOPED_TRACE(b.module);
        VehicleWorld w(b, FreeFlight(true));
        w.world.Step(0.01);
        ASSERT_TRUE(w.Call("JettisonFirstStage"));
        w.world.Step(0.01);
        // Distinct masses in resources 1 and 2 let the test check that the new stage receives them
        // as its resources 0 and 1, in the same order.
        w.vessel->SetPropellantMass(w.vessel->GetPropellantHandleByIndex(1), 1234.5);
        w.vessel->SetPropellantMass(w.vessel->GetPropellantHandleByIndex(2), 17.25);
        SetMainLevel(w, kMainLevel);
        const Before before = Snapshot(w);
        const size_t mark = w.LogSize();
        ASSERT_TRUE(w.Call("JettisonSecondStage"));
        EXPECT_EQ(w.CreatedSince(mark), (std::vector<std::string>{"Vireo2_Stg2"}));
        const vhost::VesselView stage = w.world.View("Vireo2_Stg2");
        EXPECT_EQ(stage.className, "Vireo2/vireo2_stg2");
        ExpectNear(tmul(before.R, stage.rpos - before.view.rpos), _V(0, 0, 0), 1e-6, "at the vehicle");
        // The spent stage leaves at the vehicle's own position and drops back 0.5 m/s along z.
        ExpectNear(tmul(before.R, stage.rvel - before.view.rvel), _V(0, 0, -0.5), 1e-6, "velocity increment");
        ExpectNear(stage.vrot, before.view.vrot, 1e-12, "angular velocity");
        ASSERT_EQ(stage.propellant.size(), 2u);
        EXPECT_EQ(stage.propellant[0].mass, 1234.5);
        EXPECT_EQ(stage.propellant[1].mass, 17.25);

        const vhost::VesselView v = w.View();
        // The remaining vehicle gains pi/2 rad/s of roll about z on top of its earlier rate.
        ExpectNear(v.vrot, before.view.vrot + _V(0, 0, 1.5707963267948966), 1e-12, "third stage spun up");
        bool stageGone = false;
        for (const vhost::MeshRecord &m : v.meshes) stageGone |= m.index == 0 && m.deleted;
        EXPECT_TRUE(stageGone);
        EXPECT_EQ(w.State().state.flightStage, 2);
        // Both handed-over resources must be emptied on the vehicle, so the propellant is moved to
        // the stage and not copied.
        EXPECT_EQ(v.propellant[1].mass, 0.0);
        EXPECT_EQ(v.propellant[2].mass, 0.0);
        // Only the 880 term remains; the 900 three-stage term is no longer added.
        EXPECT_EQ(v.hull.emptyMass, b.emptyMassBase[3] + 880);
        const std::vector<std::string> sounds = SoundPlays(w, mark);
        ASSERT_EQ(sounds.size(), 1u);
        EXPECT_EQ(sounds[0], "SoundPlayVesselWave 0 2 0 200 25000");
    }
}

// Runs in a world of its own, because the test deletes a class file from that world's root.
TEST(SecondStageSeparation, WithoutANewVesselTheHandOverIsSkipped) {
    const BuildRow &b = kBuilds[1];
    WorldOptions o = FreeFlight();
    o.privateRoot = true;
    VehicleWorld w(b, o);
    w.world.Step(0.01);
    // No class file for the spent second stage in this root: the host creates nothing.
    std::remove((w.rootPath + "/Config/Vessels/Vireo2/vireo2_stg2.cfg").c_str());
    ASSERT_TRUE(w.Call("JettisonFirstStage"));
    // The vessel count is taken after the first stage has gone, so only the second-stage call is
    // measured.
    const size_t vessels = w.world.Vessels().size();
    ASSERT_TRUE(w.Call("JettisonSecondStage"));
    EXPECT_FALSE(w.world.Has("Vireo2_Stg2"));
    EXPECT_EQ(w.world.Vessels().size(), vessels);
    // The stage still advances and the thruster groups are still reduced to one, even though no
    // stage vessel was created.
    EXPECT_EQ(w.State().state.flightStage, 2);
    EXPECT_EQ(w.View().groups.size(), 1u);
}

TEST(YoyoRelease, WeightsDoubleTheRollRateAndKeepEngineLevels) {
    for (const BuildRow &b : kBuilds) {
        if (!ThreeStage(b)) continue;
        for (double wz : {0.0, 1.5}) {
            SCOPED_TRACE(std::string(b.module) + " roll rate " + std::to_string(wz));
            VehicleWorld w(b, FreeFlight(true));
            w.world.Step(0.01);
            ASSERT_TRUE(w.Call("JettisonFirstStage"));
            ASSERT_TRUE(w.Call("JettisonSecondStage"));
            // Non-zero x and y rates show that DOUBLE_Z doubles only z.
            w.vessel->SetAngularVel(_V(0.01, -0.02, wz));
            SetMainLevel(w, kMainLevel);
            const double mass = w.View().hull.emptyMass;
            const Before before = Snapshot(w);
            const size_t mark = w.LogSize();
            ASSERT_TRUE(w.Call("ReleaseYoyos"));
            // The yoyo release height depends on the upper stage: 0.32 m for S37 and 0.7 m
            // otherwise.
            const double y = b.upper == S37 ? 0.32 : 0.7;
            EXPECT_EQ(w.CreatedSince(mark), (std::vector<std::string>{"Vireo_Yoyo_1", "Vireo_Yoyo_2"}));
            // Each weight is pushed 8 times the roll rate along x; for example, wz = 1.5 gives 12
            // m/s and wz = 0 gives no push. Engines stay on, so thruster 0 must remain at
            // kMainLevel.
            ExpectShed(w, before,
                       {"Vireo_Yoyo_1", "Vireo2/vireo2_yoyo1", false, _V(0, 4, y), _V(8 * wz, 0, 0),
                        Spin::DOUBLE_Z, _V(0, 0, 0), false});
            ExpectShed(w, before,
                       {"Vireo_Yoyo_2", "Vireo2/vireo2_yoyo2", false, _V(0, -4, y), _V(-8 * wz, 0, 0),
                        Spin::DOUBLE_Z, _V(0, 0, 0), false});
            bool yoyosGone = false;
            for (const vhost::MeshRecord &m : w.View().meshes) {
                // The yoyo mesh is the one directly after the motor mesh.
                yoyosGone |= static_cast<int>(m.index) == MotorMeshIndex(b) + 1 && m.deleted;
            }
            EXPECT_TRUE(yoyosGone);
            EXPECT_EQ(w.State().state.yoyoState, 3);
            // Releasing the yoyos must leave the vehicle's empty mass unchanged.
            EXPECT_EQ(w.View().hull.emptyMass, mass);
            // Zero tolerance: the vehicle's rotation must be exactly what it was before the
            // release.
            ExpectNear(w.View().vrot, before.view.vrot, 0, "the vehicle's own rotation stays");
            // Sound is on in this world, yet the yoyo release must log no play event.
            EXPECT_TRUE(SoundPlays(w, mark).empty());
        }
    }
}

}  // namespace
}  // namespace lvtest
