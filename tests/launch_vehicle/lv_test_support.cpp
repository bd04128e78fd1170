/*
 * Support code for the launch-vehicle tests: a table of build parameters looked up by module name,
 * starting states for a landed or free vessel, and VehicleWorld, which starts a host world and
 * either creates the vehicle itself or loads it from scenario text built by VehicleScenario. Test
 * hooks are looked up by name in the vehicle's loaded module. The rest reads results back out:
 * scenario text, the event log taken from a saved LogSize index, and deleted meshes. An optional
 * shed root gives the host a directory with stub configs for the part classes.
 */
#include "lv_test_support.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <stdexcept>

namespace lvtest {

namespace fs = std::filesystem;

// clang-format off
const BuildRow kBuilds[12] = {
    // module        boosters heavy upper tank   thrust group 1, 2, 3                                 isp
    //   empty-mass base                 airfoil factor cut-off
    {"vireo9_s48",  9, false, S48, 35298, {1401765.7499999998, 1381050, 1401765.7499999998}, {2539.5, 2272.5},
     {10050, 6744, 3438, 132}, 25, 0.95, 186000},
    {"vireo9_s37",  9, false, S37, 35298, {1401765.7499999998, 1381050, 1401765.7499999998}, {2539.5, 2272.5},
     {10000, 6694, 3388, 82}, 25, 0.95, 186000},
    {"vireo9h_s48", 9, true, S48, 50640, {1674445.4999999998, 1649700, 1674445.4999999998}, {2445, 2188},
     {17052, 11412, 5772, 132}, 25, 0.95, 190000},
    {"vireo9h_s37", 9, true, S37, 50640, {1674445.4999999998, 1649700, 1674445.4999999998}, {2445, 2188},
     {17002, 11362, 5722, 82}, 25, 0.95, 190000},
    {"vireo9_two",  9, false, TWO, 35298, {1401765.7499999998, 1381050, 1401765.7499999998}, {2539.5, 2272.5},
     {10818, 7512, 4206, 900}, 30, 0.95, 188000},
    {"vireo9h_two", 9, true, TWO, 50640, {1674445.4999999998, 1649700, 1674445.4999999998}, {2445, 2188},
     {17820, 12180, 6540, 900}, 30, 0.98, 196000},
    {"vireo4_s48",  4, false, S48, 47064, {1841400, 0, 0}, {2539.5, 2272.5},
     {4540, 0, 0, 132}, 25, 0.94, 188000},
    {"vireo4_s37",  4, false, S37, 47064, {1381050, 0, 0}, {2539.5, 2272.5},
     {4490, 0, 0, 82}, 25, 0.94, 188000},
    {"vireo3_s37",  3, false, S37, 35298, {1381050, 0, 0}, {2539.5, 2272.5},
     {3388, 0, 0, 82}, 25, 0.93, 186000},
    {"vireo3_s48",  3, false, S48, 35298, {1381050, 0, 0}, {2539.5, 2272.5},
     {3438, 0, 0, 132}, 25, 0.93, 186000},
    {"vireo3_two",  3, false, TWO, 35298, {1381050, 0, 0}, {2539.5, 2272.5},
     {4206, 0, 0, 900}, 25, 0.93, 186000},
    {"vireo4_two",  4, false, TWO, 47064, {1841400, 0, 0}, {2539.5, 2272.5},
     {5308, 0, 0, 900}, 25, 0.94, 188000},
};
// clang-format on

const BuildRow &BuildNamed(const std::string &module) {
    // Linear search by exact module name; an unknown name throws rather than returning a default
    // row.
    for (const BuildRow &b : kBuilds) {
        if (module == b.module) return b;
    }
    throw std::runtime_error("no build " + module);
}

// VIREO_HOST_ROOT must be defined when this file is compiled.
std::string HostRoot() { return VIREO_HOST_ROOT; }

VESSELSTATUS Landed(double latitudeDeg) {
    VESSELSTATUS s{};
    s.status = 1;
    // Longitude, latitude and heading in radians, matching the POS -80.6 and HEADING 90 that
    // VehicleScenario writes, so both ways of starting a vehicle put it at the same spot.
    s.vdata[0] = _V(-80.6 * RAD, latitudeDeg * RAD, 90 * RAD);
    s.fuel = 1;
    return s;
}

VESSELSTATUS Free() {
    VESSELSTATUS s{};
    s.status = 0;
    // Position along x and velocity along z, at right angles to each other.
    s.rpos = _V(6671010, 0, 0);
    s.rvel = _V(0, 0, 7730);
    // Turned and turning, so the vessel frame differs from the global one.
    s.arot = _V(0.3, -0.5, 1.1);
    s.vrot = _V(0.01, 0.02, 0.03);
    s.fuel = 1;
    return s;
}

Hooks Hooks::For(const std::string &module) {
    const std::string path = HostRoot() + "/Modules/" + module + ".so";
    // Already loaded by the host; this only takes another reference to find the hooks.
    void *lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) throw std::runtime_error("cannot open " + path);
    Hooks h;
    h.state = reinterpret_cast<LvTestStateFunc>(dlsym(lib, "LvTestState"));
    h.setState = reinterpret_cast<LvTestSetStateFunc>(dlsym(lib, "LvTestSetState"));
    h.call = reinterpret_cast<LvTestCallFunc>(dlsym(lib, "LvTestCall"));
    dlclose(lib);
    // All three hooks are required; finding only some of them still throws.
    if (!h.state || !h.setState || !h.call) throw std::runtime_error("no test hooks in " + path);
    return h;
}

vhost::HostSettings Settings(bool sound, bool graphicsClient, const std::string &root) {
    vhost::HostSettings s;
    // An empty root means the host's own tree.
    s.root = root.empty() ? HostRoot() : root;
    s.sound = sound;
    s.graphicsClient = graphicsClient;
    return s;
}

namespace {

const char *const kPartClasses[] = {
    "vireo2_srb",       "vireo2_core",      "vireo2_fair9_1", "vireo2_fair9_2",
    "vireo2_fair10l_1", "vireo2_fair10l_2", "vireo2_yoyo1",   "vireo2_yoyo2",
};

}  // namespace

ShedRoot::ShedRoot() {
    // Links the host's modules, meshes and test vessel configs into the private directory, so only
    // the part configs written below differ from the host tree.
    for (const char *dir : {"Modules", "Meshes", "Config/Vessels/VireoTest"})
        vtest::LinkTree(HostRoot() + "/" + dir, root_.File(dir));
    fs::create_directories(root_.File("Scenarios"));
    for (const char *cls : kPartClasses)
        root_.Write("Config/Vessels/Vireo2/" + std::string(cls) + ".cfg", "Module = lvtest_part\n");
    root_.Write("Config/Vessels/Vireo2/vireo2_stg2.cfg", "Module = lvtest_tanks\n");
}

namespace {

// One shed-part root for the whole test run; worlds that change files in it get their own.
std::string RootFor(const WorldOptions &o, std::unique_ptr<ShedRoot> &own) {
    // Three cases: no shed root uses the host tree; a private root is made fresh and owned through
    // own; otherwise one static root is built on first use and kept for the rest of the run.
    if (!o.shedRoot) return HostRoot();
    if (o.privateRoot) {
        own = std::make_unique<ShedRoot>();
        return own->Path();
    }
    static ShedRoot shared;
    return shared.Path();
}

}  // namespace

VehicleWorld::VehicleWorld(const BuildRow &b, const WorldOptions &o)
    : rootPath(RootFor(o, ownRoot)), world(Settings(o.sound, o.graphicsClient, rootPath)) {
    const std::string module = std::string("lvtest_") + b.module;
    OBJHANDLE h =
        world.CreateVessel(name, "VireoTest/" + module + o.variant, o.free ? Free() : Landed(o.latitudeDeg));
    if (!h) throw std::runtime_error("cannot create " + module + o.variant);
    world.SetFocus(name);
    vessel = world.Interface(name);
    hooks = Hooks::For(module);
}

VehicleWorld::VehicleWorld(const BuildRow &b, const std::string &scenario, const WorldOptions &o)
    : rootPath(RootFor(o, ownRoot)), world(Settings(o.sound, o.graphicsClient, rootPath)) {
    std::string error;
    // The scenario is written to vehicle.scn in the process temp directory, and focus comes from
    // its BEGIN_FOCUS block, not from SetFocus.
    const bool loaded = world.LoadScenario(vtest::ProcessTempDir().Write("vehicle.scn", scenario), error);
    if (!loaded) throw std::runtime_error("cannot load scenario: " + error);
    // The vessel is looked up by name, which must match the ship name VehicleScenario writes, LV.
    vessel = world.Interface(name);
    if (!vessel) throw std::runtime_error("no vessel LV in the scenario");
    hooks = Hooks::For(std::string("lvtest_") + b.module);
}

std::string VehicleScenario(const std::string &className, const std::vector<std::string> &lines,
                            double latitudeDeg) {
    std::string text =
        "BEGIN_ENVIRONMENT\n  Date MJD 60000.5\nEND_ENVIRONMENT\n\nBEGIN_FOCUS\n  Ship LV\nEND_FOCUS\n\n"
        "BEGIN_SHIPS\nLV:" +
        className + "\n  STATUS Landed Earth\n  POS -80.6 " + std::to_string(latitudeDeg) +
        "\n  HEADING 90\n";
    // Each extra line is indented by two spaces inside the ship block, before its END; for example
    // {"FAIR 1"} adds "  FAIR 1".
    for (const std::string &l : lines) text += "  " + l + "\n";
    return text + "END\nEND_SHIPS\n";
}

std::vector<std::string> VesselLines(const std::string &scenario, const std::string &vessel) {
    std::vector<std::string> out;
    std::istringstream in(scenario);
    std::string line;
    bool inVessel = false;
    while (std::getline(in, line)) {
        if (!inVessel) {
            // The header line itself is not returned; an absent vessel gives an empty list.
            inVessel = line.rfind(vessel + ":", 0) == 0;
            continue;
        }
        // Stops at the first line that is exactly END, so an indented END does not end the block.
        if (line == "END") break;
        out.push_back(line);
    }
    return out;
}

std::vector<std::string> ModuleLines(const std::string &scenario, const std::string &vessel) {
    std::vector<std::string> out;
    for (const std::string &line : VesselLines(scenario, vessel)) {
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos) continue;
        // The first five non-blank characters must match a key including its trailing space; for
        // example "  SOST 1 0 6 0 0" is kept as "SOST 1 0 6 0 0".
        const std::string key = line.substr(start, 5);
        for (const char *k : {"FAIR ", "SRBS ", "ANMS ", "SOST ", "SOPR "}) {
            if (key == k) out.push_back(line.substr(start));
        }
    }
    return out;
}

LvState VehicleWorld::State() const {
    LvState f;
    hooks.state(vessel, 0, &f);
    return f;
}

std::vector<vhost::Event> VehicleWorld::EventsOf(const std::string &kind, size_t from) const {
    std::vector<vhost::Event> out;
    const vhost::EventLog &all = world.Events();
    // A from index at or past the end yields nothing, so callers save LogSize before the action
    // and read only what followed.
    for (size_t i = from; i < all.size(); ++i) {
        if (all[i].kind == kind) out.push_back(all[i]);
    }
    return out;
}

std::vector<std::string> VehicleWorld::CreatedSince(size_t from) const {
    std::vector<std::string> names;
    // Names come in log order, which the tests compare against the order of kFairingHalves.
    for (const vhost::Event &e : EventsOf("created", from)) names.push_back(e.vessel);
    return names;
}

double HighQLevel(const std::string &module, double dynamicPressure, int flightStage) {
    const std::string path = HostRoot() + "/Modules/" + module + ".so";
    void *lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) throw std::runtime_error("cannot open " + path);
    auto f = reinterpret_cast<double (*)(double, int)>(dlsym(lib, "LvTestHighQLevel"));
    // A missing hook symbol gives -1, while a module that will not open throws.
    const double level = f ? f(dynamicPressure, flightStage) : -1.0;
    dlclose(lib);
    return level;
}

std::string ScenarioValue(const std::string &scenario, const std::string &vessel, const std::string &key) {
    std::istringstream in(scenario);
    std::string line;
    bool inVessel = false;
    while (std::getline(in, line)) {
        if (line.rfind(vessel + ":", 0) == 0) inVessel = true;
        if (!inVessel) continue;
        // Any line starting with END after the header ends the search with an empty string, just
        // as an absent key or vessel does.
        if (line.find("END") == 0) return "";
        const size_t start = line.find_first_not_of(" \t");
        if (start != std::string::npos && line.compare(start, key.size() + 1, key + " ") == 0) {
            // Returns the rest of the line after the key and one space; for example "  SOST 1 0 6
            // 0 0" with key SOST gives "1 0 6 0 0".
            return line.substr(start + key.size() + 1);
        }
    }
    return "";
}

std::vector<std::string> DeletedMeshes(const vhost::VesselView &v) {
    std::vector<std::string> out;
    for (const vhost::MeshRecord &m : v.meshes) {
        // Indices as decimal strings in mesh order, such as {"1", "2"}.
        if (m.deleted) out.push_back(std::to_string(m.index));
    }
    return out;
}

void ExpectVec(const VECTOR3 &v, double x, double y, double z, const std::string &what) {
    // Exact equality per component; use ExpectNear when values come from arithmetic.
    EXPECT_EQ(v.x, x) << what;
    EXPECT_EQ(v.y, y) << what;
    EXPECT_EQ(v.z, z) << what;
}

void ExpectNear(const VECTOR3 &v, const VECTOR3 &want, double tol, const std::string &what) {
    // Each component is checked against the same tolerance, and all three are reported separately.
    EXPECT_NEAR(v.x, want.x, tol) << what;
    EXPECT_NEAR(v.y, want.y, tol) << what;
    EXPECT_NEAR(v.z, want.z, tol) << what;
}

}  // namespace lvtest
