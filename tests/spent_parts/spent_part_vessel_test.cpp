// The spent booster, core and yo-yo weight: their set-up per module, their life and their "ANMS" line.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "airfoils.h"
#include "spent_world.h"
#include "temp_dir.h"

namespace {

constexpr double kPi = 3.141592653589793;

struct PartColumn {
    const char *className;
    const char *module;
    double emptyMass;       // kg
    double size;            // m
    VECTOR3 inertia;        // m^2
    VECTOR3 crossSections;  // m^2
    VECTOR3 touchdown[3];   // m
    double cw[4];           // z+, z-, x, y
    VECTOR3 rotDrag;
    VECTOR3 camera;  // m
    const char *mesh;
    VECTOR3 airfoilRef;  // m
    double chord;        // m
    double area;         // m^2
    double lifeLimit;    // s
};

const PartColumn kColumns[] = {
    {"Vireo2/vireo2_srb",
     "vireo2_gem",
     1102,
     3,
     _V(16, 16, 1),
     _V(4, 4, 1),
     {_V(0, -5, -5), _V(-5, 3, -5), _V(5, 3, -5)},
     {0.5, 0.5, 0.5, 0.5},
     _V(0.05, 0.05, 0.05),
     _V(0, 2, 0),
     "Vireo2/gem",
     _V(0, 0, 1),
     1,
     3,
     300},
    {"Vireo2/vireo2_core",
     "vireo2_core",
     5680,
     10,
     _V(9, 9, 1.9),
     _V(22, 22, 4),
     {_V(0, -5, -10), _V(-5, 3, -10), _V(5, 3, -10)},
     {0.5, 1, 1, 1},
     _V(0.5, 0.5, 0.1),
     _V(0, 2, -5),
     "Vireo2/vireo2core",
     _V(0, 0, 0),
     5,
     10,
     600},
    {"Vireo2/vireo2_yoyo1",
     "vireo2_yoyo_1",
     10,
     2,
     _V(4, 4, 1),
     _V(1, 1, 1),
     {_V(0, -5, -5), _V(-5, 3, -5), _V(5, 3, -5)},
     {0.5, 0.5, 0.5, 0.5},
     _V(0.5, 0.5, 0.5),
     _V(0, 2, 0),
     "Vireo2/yoyo_ypos",
     _V(0, 0, 0),
     0.1,
     0.1,
     300},
};

void ExpectVector(const VECTOR3 &actual, const VECTOR3 &expected, const std::string &what) {
    EXPECT_EQ(actual.x, expected.x) << what;
    EXPECT_EQ(actual.y, expected.y) << what;
    EXPECT_EQ(actual.z, expected.z) << what;
}

using SpentPartTest = SpentWorld;

TEST_F(SpentPartTest, EachModuleSetsUpItsOwnColumn) {
    for (const PartColumn &c : kColumns) {
        SCOPED_TRACE(c.module);
        Load({{"Part", c.className, {}}});
        const vhost::VesselView v = world->View("Part");
        EXPECT_EQ(v.module, c.module);
        EXPECT_EQ(v.hull.emptyMass, c.emptyMass);
        EXPECT_EQ(v.mass, c.emptyMass) << "no tanks";
        EXPECT_EQ(v.hull.size, c.size);
        ExpectVector(v.hull.pmi, c.inertia, "inertia");
        ExpectVector(v.hull.crossSections, c.crossSections, "cross sections");
        ASSERT_EQ(v.hull.touchdown.size(), 3u);
        for (int i = 0; i < 3; ++i) ExpectVector(v.hull.touchdown[i].pos, c.touchdown[i], "touchdown point");
        EXPECT_EQ(v.hull.cwZPos, c.cw[0]);
        EXPECT_EQ(v.hull.cwZNeg, c.cw[1]);
        EXPECT_EQ(v.hull.cwX, c.cw[2]);
        EXPECT_EQ(v.hull.cwY, c.cw[3]);
        ExpectVector(v.hull.rotDrag, c.rotDrag, "rotational drag");
        ExpectVector(v.camera.offset, c.camera, "camera offset");
        EXPECT_EQ(v.camera.rangeLeft, kPi);
        EXPECT_EQ(v.camera.rangeRight, kPi);
        EXPECT_EQ(v.camera.rangeUp, 1.2566370614359172);
        EXPECT_EQ(v.camera.rangeDown, 1.2566370614359172);

        ASSERT_EQ(v.meshes.size(), 1u);
        EXPECT_EQ(v.meshes[0].file, c.mesh);
        ExpectVector(v.meshes[0].offset, _V(0, 0, 0), "mesh offset");
        EXPECT_EQ(v.meshes[0].visibility, 3);

        ASSERT_EQ(v.airfoils.size(), 2u);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(v.airfoils[i].orientation, i) << "vertical first, then horizontal";
            ExpectVector(v.airfoils[i].ref, c.airfoilRef, "airfoil reference");
            EXPECT_EQ(v.airfoils[i].chord, c.chord);
            EXPECT_EQ(v.airfoils[i].area, c.area);
            EXPECT_EQ(v.airfoils[i].aspect, 0.16);
        }
        EXPECT_TRUE(v.propellant.empty());
        EXPECT_TRUE(v.thrusters.empty());
        EXPECT_TRUE(v.animations.empty());
        world->DeleteVessel(world->Interface("Part")->GetHandle());
    }
}

TEST(SpentPartAirfoils, DragOnlyFunctionsGiveNoLiftAndNoMomentAtAnyAngle) {
    for (AirfoilCoeffFunc f : {VerticalDragOnlyCoeffs, HorizontalDragOnlyCoeffs}) {
        for (double aoa = -4.0; aoa <= 4.0; aoa += 0.05) {
            for (double mach : {0.0, 0.8, 5.0}) {
                double cl = -1, cm = -1, cd = -1;
                f(aoa, mach, 1e7 * mach, &cl, &cm, &cd);
                EXPECT_EQ(cl, 0.0);
                EXPECT_EQ(cm, 0.0);
                EXPECT_EQ(cd, 0.11) << "base drag plus the induced drag of no lift";
            }
        }
    }
}

// Puts the vessel into an airflow of 200 m/s at the given angle of attack (no slip) and returns the
// lift coefficient the host's aerodynamics found over one very short step: |lift| / (q S).
double LiftCoefficientAt(vhost::HostWorld &world, const std::string &name, double aoa, double area) {
    VESSEL *v = world.Interface(name);
    VESSELSTATUS s{};
    v->GetStatus(s);
    VECTOR3 air;
    v->GetAirspeedVector(FRAME_GLOBAL, air);
    MATRIX3 r;
    v->GetRotationMatrix(r);
    const VECTOR3 wanted = mul(r, _V(0, -std::sin(aoa), std::cos(aoa)) * 200.0);
    s.rvel = s.rvel - air + wanted;  // keeps the air's own motion (the atmosphere turns with the body)
    s.vrot = _V(0, 0, 0);
    v->DefSetState(&s);
    const double q = v->GetDynPressure();
    world.Step(1e-4);
    VECTOR3 lift;
    v->GetLiftVector(lift);
    return length(lift) / (q * area);
}

TEST_F(SpentPartTest, OnlyTheCoreAirfoilsLift) {
    // 10 km up, so that there is air.
    const std::vector<std::string> low{"RPOS 6381010 0 0", "RVEL 0 0 0"};
    Load({{"Core", "Vireo2/vireo2_core", low},
          {"Booster", "Vireo2/vireo2_srb", low},
          {"Yoyo", "Vireo2/vireo2_yoyo1", low}});
    struct Row {
        double aoaDeg;
        double cl;  // lift table, magnitude
    };
    const Row rows[] = {{45, 0.2}, {30, 0.2 * 2 / 3}, {11.25, 0.05}, {-45, 0.2}, {135, 0.2}, {90, 0}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.aoaDeg);
        const double aoa = r.aoaDeg * kPi / 180;
        EXPECT_NEAR(LiftCoefficientAt(*world, "Core", aoa, 10), r.cl, 1e-3);
        EXPECT_EQ(LiftCoefficientAt(*world, "Booster", aoa, 3), 0.0);
        EXPECT_EQ(LiftCoefficientAt(*world, "Yoyo", aoa, 0.1), 0.0);
    }
}

// Life: the age grows by the frame step and the vessel asks to go in the first step that carries it
// above its limit, not at the limit itself.
TEST_F(SpentPartTest, EachPartLivesExactlyItsLifeLimit) {
    for (const PartColumn &c : kColumns) {
        SCOPED_TRACE(c.module);
        Load({{"Part", c.className, {"ANMS " + std::to_string(c.lifeLimit - 1)}}});
        world->Step(1.0);
        EXPECT_TRUE(world->Has("Part")) << "at exactly the limit";
        world->Step(1.0);
        EXPECT_FALSE(world->Has("Part")) << "one step above it";
    }
}

TEST_F(SpentPartTest, BoosterStepsFromCreationToDeletion) {
    Load({{"Vireo_SRB_1", "Vireo2/vireo2_srb", {}}});
    for (int i = 0; i < 300; ++i) world->Step(1.0);
    EXPECT_TRUE(world->Has("Vireo_SRB_1"));
    EXPECT_EQ(SavedValue("Vireo_SRB_1", "ANMS"), "300.0000");
    world->Step(1.0);
    EXPECT_FALSE(world->Has("Vireo_SRB_1"));
}

TEST_F(SpentPartTest, OneLargeStepPastTheLimitDeletesInThatStep) {
    Load({{"Vireo2_Stg1", "Vireo2/vireo2_core", {}}});
    world->Step(601.0);
    EXPECT_FALSE(world->Has("Vireo2_Stg1"));
}

TEST_F(SpentPartTest, AgeIsSavedToFourDecimalsAfterTheHostLines) {
    Load({{"Vireo_SRB_1", "Vireo2/vireo2_srb", {"ANMS 123.45678"}}});
    EXPECT_EQ(SavedValue("Vireo_SRB_1", "ANMS"), "123.4568");
    EXPECT_EQ(SavedLineIndex("Vireo_SRB_1", "ANMS"), static_cast<int>(SavedLines("Vireo_SRB_1").size()) - 1);
    EXPECT_GE(SavedLineIndex("Vireo_SRB_1", "STATUS"), 0);
}

TEST_F(SpentPartTest, AgeKeyIsReadWithoutRegardToCase) {
    Load({{"Vireo_SRB_1", "Vireo2/vireo2_srb", {"anms 12.5"}}});
    world->Step(287.5);
    EXPECT_TRUE(world->Has("Vireo_SRB_1")) << "287.5 s were left";
    world->Step(0.001);
    EXPECT_FALSE(world->Has("Vireo_SRB_1"));
}

// Lines that are ours but whose value does not parse: the age stays and the host never sees the line.
TEST_F(SpentPartTest, UnreadableAgeLeavesTheAgeAndStaysWithTheModule) {
    struct Case {
        const char *name;
        std::vector<std::string> lines;
        const char *savedAge;
    };
    const Case cases[] = {
        {"LongerKey", {"ANMSX 12.5"}, "0.0000"},
        {"NotANumber", {"ANMS 100", "ANMS abc"}, "100.0000"},
        {"LastReadWins", {"ANMS 100", "ANMS 7.25"}, "7.2500"},
        {"NoLine", {}, "0.0000"},
        {"NotFinite", {"ANMS nan"}, "0.0000"},
        {"Overflow", {"ANMS 1e400"}, "0.0000"},
        {"NegativeAge", {"ANMS -50"}, "-50.0000"},
    };
    std::vector<Ship> ships;
    for (const Case &c : cases) ships.push_back({c.name, "Vireo2/vireo2_srb", c.lines});
    ships.push_back({"Control", "Vireo2/vireo2_srb", {"FOO 1"}});
    Load(ships);
    for (const Case &c : cases) {
        EXPECT_EQ(SavedValue(c.name, "ANMS"), c.savedAge) << c.name;
        EXPECT_TRUE(LogLines(c.name).empty()) << c.name << ": " << LogLines(c.name).front();
    }
    EXPECT_FALSE(LogLines("Control").empty()) << "the host does report a line it does not know";
}

// Spent parts saved in flight (ages and spin summed frame by frame, so with more digits than their
// lines print) write their lines in their formats, and that file loads and saves again as itself.
TEST_F(SpentPartTest, SavedInFlightLoadsAndSavesAgainAsTheSameFile) {
    Load({{"Vireo_SRB_1", "Vireo2/vireo2_srb", {"ANMS 12.34567"}},
          {"Vireo2_Stg1", "Vireo2/vireo2_core", {}},
          {"Vireo_Yoyo_1", "Vireo2/vireo2_yoyo1", {"ANMS -3"}},
          {"Vireo2_Stg2", "Vireo2/vireo2_stg2", {"ANMS 0 0.123456 1.5 0.2"}}});
    for (int i = 0; i < 7; ++i) world->Step(0.1);
    world->Step(0.0123);
    const std::string first = world->ScenarioText();
    // 0.7123 s on: each age as "%0.4f" prints it, the second stage's phase and rate too.
    EXPECT_EQ(SavedValue("Vireo_SRB_1", "ANMS"), "13.0580");
    EXPECT_EQ(SavedValue("Vireo2_Stg1", "ANMS"), "0.7123");
    EXPECT_EQ(SavedValue("Vireo_Yoyo_1", "ANMS"), "-2.2877");
    EXPECT_EQ(SavedValue("Vireo2_Stg2", "ANMS"), "0 0.2569 2.2123 0.1777");

    world.reset();
    vhost::HostSettings settings;
    settings.root = VIREO_HOST_ROOT;
    world = std::make_unique<vhost::HostWorld>(settings);
    std::string error;
    ASSERT_TRUE(world->LoadScenario(vtest::ProcessTempDir().Write("spent_saved.scn", first), error)) << error;
    EXPECT_EQ(world->ScenarioText(), first);
}

// An age beyond +-1e9 s is held at the bound, as every loaded real is: one above the limit still asks
// for deletion in the first step, one far below it still lengthens the life.
TEST_F(SpentPartTest, AgeBeyondTheBoundIsHeldAtIt) {
    const struct {
        const char *name;
        const char *line;
        const char *savedAge;
        bool deleted;  // in the first step
    } cases[] = {
        {"Old", "ANMS 5e9", "1000000000.0000", true},
        {"Older", "ANMS 1e300", "1000000000.0000", true},
        {"Young", "ANMS -5e9", "-1000000000.0000", false},
    };
    std::vector<Ship> ships;
    for (const auto &c : cases) ships.push_back({c.name, "Vireo2/vireo2_srb", {c.line}});
    Load(ships);
    for (const auto &c : cases) EXPECT_EQ(SavedValue(c.name, "ANMS"), c.savedAge) << c.name;
    world->Step(0.1);
    for (const auto &c : cases) EXPECT_EQ(world->Has(c.name), !c.deleted) << c.name;
}

}  // namespace
