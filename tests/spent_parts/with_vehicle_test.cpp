// The spent parts as the launch vehicle makes them: its separations create vessels of the spent-part
// classes, which the host serves with these modules, and the second stage takes over its propellant.
#include <dlfcn.h>

#include <string>
#include <vector>

#include "lv_test_hooks.h"
#include "spent_world.h"

namespace {

class WithVehicleTest : public SpentWorld {
protected:
    // A test build of the vehicle (the real vehicle with hooks to call its operations), in free flight.
    VESSEL *CreateVehicle(const std::string &build, const std::string &variant = "") {
        VESSELSTATUS s{};
        s.rpos = _V(6671010, 0, 0);
        s.rvel = _V(0, 0, 7730);
        s.fuel = 1;
        world->CreateVessel("LV", "VireoTest/lvtest_" + build + variant, s);
        VESSEL *vehicle = world->Interface("LV");
        const std::string path = std::string(VIREO_HOST_ROOT) + "/Modules/lvtest_" + build + ".so";
        // The host has loaded the module already; this only takes another reference to find the hook.
        void *lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        call = lib ? reinterpret_cast<LvTestCallFunc>(dlsym(lib, "LvTestCall")) : nullptr;
        if (lib) dlclose(lib);
        return vehicle;
    }
    void Call(VESSEL *vehicle, const char *op) {
        ASSERT_NE(call, nullptr);
        ASSERT_TRUE(call(vehicle, op)) << op;
    }
    std::vector<vhost::VesselView> Named(const std::string &prefix) {
        std::vector<vhost::VesselView> found;
        for (const vhost::VesselView &v : world->Vessels())
            if (v.name.rfind(prefix, 0) == 0) found.push_back(v);
        return found;
    }
    LvTestCallFunc call = nullptr;
};

TEST_F(WithVehicleTest, BoosterSeparationsMakeSpentBoostersOfTheBoosterModule) {
    struct Case {
        const char *build;
        const char *operation;
        size_t boosters;
    };
    const Case cases[] = {{"vireo9_s37", "SeparateBoosterGroup1", 3},
                          {"vireo4_two", "SeparateAllBoosters", 4}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.build);
        world.reset();  // a fresh world per build: one world at a time
        SetUp();
        VESSEL *vehicle = CreateVehicle(c.build);
        ASSERT_NE(vehicle, nullptr);
        Call(vehicle, c.operation);
        const std::vector<vhost::VesselView> boosters = Named("Vireo_SRB_");
        ASSERT_EQ(boosters.size(), c.boosters);
        for (const vhost::VesselView &b : boosters) {
            EXPECT_EQ(b.className, "Vireo2/vireo2_srb");
            EXPECT_EQ(b.module, "vireo2_gem");
            EXPECT_EQ(b.hull.emptyMass, 1102);
        }
        // They age from their creation like any spent booster. (The vehicle, called directly here, may
        // shed more boosters in its frames: only these are watched.)
        world->Step(300.0);
        for (const vhost::VesselView &b : boosters) EXPECT_TRUE(world->Has(b.name)) << b.name;
        world->Step(1.0);
        for (const vhost::VesselView &b : boosters) EXPECT_FALSE(world->Has(b.name)) << b.name;
    }
}

TEST_F(WithVehicleTest, SecondStageSeparationHandsThePropellantToTheSpentStage) {
    VESSEL *vehicle = CreateVehicle("vireo9_s37");
    ASSERT_NE(vehicle, nullptr);
    // In this build the second-stage tank is resource 1 and the RCS tank resource 2.
    PROPELLANT_HANDLE secondStageTank = vehicle->GetPropellantHandleByIndex(1);
    PROPELLANT_HANDLE rcsTank = vehicle->GetPropellantHandleByIndex(2);
    Call(vehicle, "JettisonFirstStage");
    EXPECT_EQ(world->View("Vireo2_Stg1").module, "vireo2_core");
    vehicle->SetPropellantMass(secondStageTank, 1234.5);
    vehicle->SetPropellantMass(rcsTank, 12.25);

    Call(vehicle, "JettisonSecondStage");
    const vhost::VesselView stage = world->View("Vireo2_Stg2");
    EXPECT_EQ(stage.module, "vireo2_stg2");
    ASSERT_EQ(stage.propellant.size(), 2u);
    EXPECT_EQ(stage.propellant[0].maxMass, 6000);
    EXPECT_EQ(stage.propellant[0].mass, 1234.5);
    EXPECT_EQ(stage.propellant[1].maxMass, 50);
    EXPECT_EQ(stage.propellant[1].mass, 12.25);
    EXPECT_EQ(vehicle->GetPropellantMass(secondStageTank), 0);
    EXPECT_EQ(vehicle->GetPropellantMass(rcsTank), 0);
}

// The fairing halves and the second yo-yo weight have class files without a module: plain vessels of
// the file's mass and mesh; the first yo-yo weight is served by its module.
TEST_F(WithVehicleTest, FairingHalvesAndYoyoWeightsGetTheirClasses) {
    struct Case {
        const char *variant;
        const char *halfClass[2];
        const char *halfMesh[2];
        double halfMass;  // kg
    };
    for (const Case &c : {Case{"",
                               {"Vireo2/vireo2_fair9_1", "Vireo2/vireo2_fair9_2"},
                               {"Vireo2/vireo2fair9_1", "Vireo2/vireo2fair9_2"},
                               440},
                          Case{"_large",
                               {"Vireo2/vireo2_fair10l_1", "Vireo2/vireo2_fair10l_2"},
                               {"Vireo2/vireo2fair10l_1", "Vireo2/vireo2fair10l_2"},
                               490}}) {
        SCOPED_TRACE(c.halfClass[0]);
        world.reset();
        SetUp();
        VESSEL *vehicle = CreateVehicle("vireo9_s37", c.variant);
        ASSERT_NE(vehicle, nullptr);
        Call(vehicle, "JettisonFairing");
        Call(vehicle, "ReleaseYoyos");
        for (int i = 0; i < 2; ++i) {
            const vhost::VesselView half = world->View("Vireo_Fair_" + std::to_string(i + 1));
            EXPECT_EQ(half.className, c.halfClass[i]);
            EXPECT_EQ(half.module, "");
            EXPECT_EQ(half.mass, c.halfMass);
            ASSERT_EQ(half.meshes.size(), 1u);
            EXPECT_EQ(half.meshes[0].file, c.halfMesh[i]);
        }
        const vhost::VesselView yoyo1 = world->View("Vireo_Yoyo_1");
        EXPECT_EQ(yoyo1.module, "vireo2_yoyo_1");
        EXPECT_EQ(yoyo1.mass, 10);
        const vhost::VesselView yoyo2 = world->View("Vireo_Yoyo_2");
        EXPECT_EQ(yoyo2.className, "Vireo2/vireo2_yoyo2");
        EXPECT_EQ(yoyo2.module, "");
        EXPECT_EQ(yoyo2.mass, 10);
        for (const vhost::Event &e : world->Events()) EXPECT_NE(e.kind, "error") << e.text;
    }
}

}  // namespace
