// Shared pieces of the launch-vehicle tests: the twelve builds as the tables give them, a world on the
// build's host root, landed and free status records, and the test modules' hooks.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "HostView.h"
#include "HostWorld.h"
#include "Orbitersdk.h"
#include "modules/lv_test_hooks.h"
#include "temp_dir.h"

namespace lvtest {

enum Upper { S37, S48, TWO };

// One build as the build tables give it (independent of the vehicle's own table).
struct BuildRow {
    const char *module;
    int boosters;
    bool heavy;
    Upper upper;
    double boosterTankMass;   // kg
    double boosterThrust[3];  // N, group 1, 2, 3 (element 0 only without nine boosters)
    double boosterIsp[2];     // m/s
    double emptyMassBase[4];  // kg
    double airfoilArea;       // m^2
    double cutoffFactor;
    double initialCutoffAltitude;  // m
};

extern const BuildRow kBuilds[12];
// The row of a build by its module name; throws for an unknown name.
const BuildRow &BuildNamed(const std::string &module);

inline bool ThreeStage(const BuildRow &b) { return b.upper != TWO; }
// Booster tanks and thrusters: three with nine boosters, one otherwise.
inline int BoosterGroups(const BuildRow &b) { return b.boosters == 9 ? 3 : 1; }
// Index of the first booster tank and of the first booster thruster.
inline int FirstBoosterTank(const BuildRow &b) { return ThreeStage(b) ? 4 : 3; }
inline int CoreEngineIndex(const BuildRow &b) { return ThreeStage(b) ? 2 : 1; }
inline int SecondStageEngineIndex(const BuildRow &b) { return ThreeStage(b) ? 1 : 0; }
inline int FirstBoosterThruster(const BuildRow &b) { return CoreEngineIndex(b) + 1; }
inline int FirstStageAttitudeIndex(const BuildRow &b) { return FirstBoosterThruster(b) + BoosterGroups(b); }
inline int EngineAttitudeIndex(const BuildRow &b) { return FirstStageAttitudeIndex(b) + 12; }
inline int RcsIndex(const BuildRow &b) { return EngineAttitudeIndex(b) + 4; }
inline int MotorMeshIndex(const BuildRow &b) { return 4 + b.boosters; }

// Host root of the build: Modules/, Config/Vessels/, Meshes/.
std::string HostRoot();

// Landed at a latitude (deg) with full default tank; free flight 300 km up over the equator.
VESSELSTATUS Landed(double latitudeDeg = 28.5);
VESSELSTATUS Free();

// The test module's high-q law: stream level at a dynamic pressure (Pa) in a flight stage.
double HighQLevel(const std::string &module, double dynamicPressure, int flightStage);

// Entries of a pointer array that are set (animation components, handles).
template <typename T, size_t N>
int SetCount(T *const (&list)[N]) {
    int n = 0;
    for (T *p : list) n += p != nullptr;
    return n;
}

// The hooks of a loaded test module "lvtest_<build>".
struct Hooks {
    LvTestStateFunc state = nullptr;
    LvTestSetStateFunc setState = nullptr;
    LvTestCallFunc call = nullptr;
    static Hooks For(const std::string &module);
};

// A host root of its own: the build's modules, meshes and test classes, and the classes of the shed
// parts bound to test modules (the spent second stage to the two-tank module, every other part to
// the part module), so separations can be looked at whatever spent-part modules exist.
class ShedRoot {
public:
    ShedRoot();
    const std::string &Path() const { return root_.Path(); }

private:
    vtest::TempDir root_{"lvtest_root"};
};

struct WorldOptions {
    std::string variant;  // class-file variant: "", "_large", "_noadaptor"
    bool sound = false;
    bool graphicsClient = false;
    bool free = false;          // free flight instead of landed
    double latitudeDeg = 28.5;  // landed place
    bool shedRoot = true;       // a ShedRoot instead of the build's root
    bool privateRoot = false;   // a ShedRoot of the world's own, to change files in it
};

// A world with one test vehicle of a build.
struct VehicleWorld {
    explicit VehicleWorld(const BuildRow &b, const WorldOptions &o = WorldOptions());
    // The vehicle "LV" loaded from a scenario text, written into the world's own host root.
    VehicleWorld(const BuildRow &b, const std::string &scenario, const WorldOptions &o = WorldOptions());
    std::unique_ptr<ShedRoot> ownRoot;
    std::string rootPath;
    vhost::HostWorld world;
    std::string name = "LV";
    VESSEL *vessel = nullptr;
    Hooks hooks;

    vhost::VesselView View() const { return world.View(name); }
    LvState State() const;
    void Set(const LvState &f) const { hooks.setState(vessel, &f); }
    bool Call(const char *op) const { return hooks.call(vessel, op); }
    // Events of a kind since the given index of the log.
    std::vector<vhost::Event> EventsOf(const std::string &kind, size_t from = 0) const;
    // Names of the vessels created since the given index of the log, in order.
    std::vector<std::string> CreatedSince(size_t from) const;
    size_t LogSize() const { return world.Events().size(); }
};

vhost::HostSettings Settings(bool sound = false, bool graphicsClient = false, const std::string &root = "");

// The text of a vehicle's scenario line with this key in the world's saved scenario, "" when absent.
// A scenario holding the test vehicle "LV" of a class, landed at a latitude, with extra vessel lines.
std::string VehicleScenario(const std::string &className, const std::vector<std::string> &lines,
                            double latitudeDeg = 28.5);

// Every line of a vessel's block in a scenario text, the host's and the module's, as written.
std::vector<std::string> VesselLines(const std::string &scenario, const std::string &vessel);

// The module's own lines of a vessel in a scenario text, in their order.
std::vector<std::string> ModuleLines(const std::string &scenario, const std::string &vessel);

std::string ScenarioValue(const std::string &scenario, const std::string &vessel, const std::string &key);

// Indices of a vessel's deleted meshes, in order.
std::vector<std::string> DeletedMeshes(const vhost::VesselView &v);

// A vector exactly as the tables give it, last digit included; within a tolerance.
void ExpectVec(const VECTOR3 &v, double x, double y, double z, const std::string &what);
void ExpectNear(const VECTOR3 &v, const VECTOR3 &want, double tol, const std::string &what);

}  // namespace lvtest
