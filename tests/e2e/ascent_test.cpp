// Whole ascents: a vehicle standing on the launch complex with its launch autopilot switched on in the
// scenario flies to orbit, shedding boosters, core and fairing as vessels of their own, and the
// upper-stage autopilot cuts off at the target perigee altitude and speed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "HostView.h"
#include "HostWorld.h"
#include "e2e_support.h"

namespace e2e::ascent {
namespace {

constexpr double kPadLatitude = 28.6083;  // deg
constexpr double kDt = 0.1;               // s, frame
constexpr double kFlightLimit = 1200;     // s

// Northward speed (m/s) at a position, the body's axis being global y.
double NorthSpeed(const VECTOR3 &r, const VECTOR3 &v) {
    const VECTOR3 up = unit(r);
    const VECTOR3 north = unit(_V(0, 1, 0) - up * up.y);
    return dotp(v, north);
}

std::string SostOf(vhost::HostWorld &world, const std::string &vessel = "LV") {
    const std::string text = world.VesselScenarioText(vessel);
    const size_t at = text.find("SOST ");
    return at == std::string::npos ? "" : text.substr(at + 5, text.find('\n', at) - at - 5);
}

struct Flight {
    std::vector<std::string> created;  // class of each vessel created in flight, in order
    std::vector<std::string> names;
    bool cutOff = false;
    double cutoffTime = 0;     // s
    VECTOR3 rpos{}, rvel{};    // at cut-off
    double padLevelAt9s = -1;  // core level 9 s into the countdown
    int countdownSounds = 0;
    std::string sostAfter;  // the vehicle's SOST line at the end
};

// Flies the vehicle of a scenario at a frame step until the upper-stage autopilot has cut off (its
// SOST flags both 0 after staging), or the time limit.
Flight Fly(const std::string &scenario, const std::string &vessel, int coreEngine, double dt) {
    FlightRoot root;
    const std::string path = root.Path() + "/Scenarios/launch.scn";
    std::ofstream(path) << scenario;
    vhost::HostSettings s;
    s.root = root.Path();
    s.sound = true;
    vhost::HostWorld world(s);
    std::string error;
    if (!world.LoadScenario(path, error)) throw std::runtime_error(error);
    Flight f;
    auto staged = [](const Flight &fl) {
        return std::find(fl.names.begin(), fl.names.end(), "Vireo2_Stg1") != fl.names.end();
    };
    size_t seen = world.Events().size();
    while (world.SimTime() < kFlightLimit) {
        world.Step(dt);
        for (; seen < world.Events().size(); ++seen) {
            const vhost::Event &e = world.Events()[seen];
            if (e.kind == "created") {
                f.names.push_back(e.vessel);
                const size_t at = e.text.find("class ");
                f.created.push_back(e.text.substr(at + 6, e.text.find(' ', at + 6) - at - 6));
            }
            if (e.kind == "sound" && e.text.rfind("SoundPlayVesselWave", 0) == 0 &&
                e.text.find(" 1 0 200 0") != std::string::npos) {
                ++f.countdownSounds;
            }
        }
        if (std::fabs(world.SimTime() - 9.0) < dt / 2) {
            f.padLevelAt9s = world.View(vessel).thrusters[coreEngine].level;
        }
        // The autopilot flags as saved, looked at after every frame once the core has gone.
        const double t = world.SimTime();
        if (staged(f)) {
            const std::string sost = SostOf(world, vessel);
            if (sost.size() >= 7 && sost[0] == '1' && sost[2] == '0' && sost[6] == '0') {
                const vhost::VesselView v = world.View(vessel);
                f.cutOff = true;
                f.cutoffTime = t;
                f.rpos = v.rpos;
                f.rvel = v.rvel;
                f.sostAfter = sost;
                break;
            }
        }
    }
    return f;
}

// The vehicle "LV" of a class launched from the pad at 0.1 s frames.
Flight Fly(const std::string &className, int coreEngine, const std::string &extra = "") {
    return Fly(LaunchScenario(className, extra), "LV", coreEngine, kDt);
}

TEST(Ascent, EveryBuildFromThePadToA200KilometreOrbit) {
    const double vp = std::sqrt(kMu / (kR + 200000));  // m/s, the 200 by 200 km target speed
    for (const BuildCase &b : kBuildCases) {
        const Flight f = Fly(b.module, b.threeStage ? 2 : 1);
        ASSERT_TRUE(f.cutOff) << b.module;
        // On the pad the countdown raises the level from 8 s on; the countdown sounds once.
        EXPECT_NEAR(f.padLevelAt9s, 0.5, 0.051) << b.module;
        EXPECT_EQ(f.countdownSounds, 1) << b.module;
        // Boosters, then the core, then the fairing halves: each a vessel of its own.
        std::vector<std::string> want(b.boosters, "Vireo2/vireo2_srb");
        want.push_back("Vireo2/vireo2_core");
        want.push_back("Vireo2/vireo2_fair9_1");
        want.push_back("Vireo2/vireo2_fair9_2");
        EXPECT_EQ(f.created, want) << b.module;
        // Second stage, both autopilots off, first-stage guidance done, upper stage burnt.
        EXPECT_EQ(f.sostAfter, "1 0 6 0 1") << b.module;
        // Cut off on passing the target speed, at the target perigee altitude and level.
        const double speed = length(f.rvel);
        EXPECT_GT(speed, vp) << b.module;
        EXPECT_LT(speed, vp + 2) << b.module;
        EXPECT_NEAR(length(f.rpos) - kR, 200000, 1000) << b.module;
        const Orbit o = OrbitOf(f.rpos, f.rvel);
        EXPECT_NEAR(o.periapsis, 200000, 1000) << b.module;
        EXPECT_GT(o.apoapsis, 199000) << b.module;
        EXPECT_LT(o.apoapsis, 205000) << b.module;
        // Launched due east: the inclination is the pad's latitude.
        EXPECT_NEAR(o.inclination, kPadLatitude, 0.05) << b.module;
    }
}

TEST(Ascent, UserTargetOrbitOnEitherBranch) {
    // 51.6 deg, 250 by 400 km: the cut-off altitude follows the perigee at restore.
    for (double inclination : {0.9006, -0.9006}) {
        const std::string sopr = "  SOPR " + std::to_string(inclination) + " 250000 400000 186000 0 1.5708\n";
        const Flight f = Fly("vireo9_s37", 2, sopr);
        ASSERT_TRUE(f.cutOff) << inclination;
        const Orbit o = OrbitOf(f.rpos, f.rvel);
        EXPECT_NEAR(o.periapsis, 250000, 1000) << inclination;
        EXPECT_NEAR(o.apoapsis, 400000, 5000) << inclination;
        EXPECT_NEAR(o.inclination, 0.9006 * kDeg, 0.05) << inclination;
        // North-going for a positive inclination, south-going for a negative one.
        EXPECT_GT(NorthSpeed(f.rpos, f.rvel) * inclination, 0) << inclination;
    }
}

TEST(Ascent, TwoVehiclesFromBothPadPositionsShedEveryPartAndBothReachOrbit) {
    // "First" on position A counts down from the start; "Second" on position B is armed 100 s later.
    FlightRoot root;
    const std::string path = root.Path() + "/Scenarios/two.scn";
    std::ofstream(path) << "BEGIN_ENVIRONMENT\n  Date MJD 60000.5\nEND_ENVIRONMENT\n\nBEGIN_SHIPS\n"
                           "Bastion:bastion\n  STATUS Landed Earth\n  POS -80.604 28.6083\n  HEADING 0\nEND\n"
                           "First:vireo9_s37\n  STATUS Orbiting Earth\n  RPOS 0 0 0\n  RVEL 0 0 0\n"
                           "  ATTACHED 0:0,Bastion\n  SOST 0 1 0 0 0\nEND\n"
                           "Second:vireo9_s37\n  STATUS Orbiting Earth\n  RPOS 0 0 0\n  RVEL 0 0 0\n"
                           "  ATTACHED 0:1,Bastion\n  SOST 0 0 0 0 0\nEND\nEND_SHIPS\n";
    vhost::HostSettings s;
    s.root = root.Path();
    vhost::HostWorld world(s);
    std::string error;
    ASSERT_TRUE(world.LoadScenario(path, error)) << error;
    const char *const vehicles[] = {"First", "Second"};
    std::vector<std::string> created, classes;
    bool armed = false, cutOff[2] = {false, false};
    VECTOR3 rpos[2], rvel[2];
    size_t seen = world.Events().size();
    while (world.SimTime() < kFlightLimit + 100 && !(cutOff[0] && cutOff[1])) {
        if (!armed && world.SimTime() >= 100) {
            ASSERT_TRUE(world.SetFocus("Second"));
            world.SendKey(OAPI_KEY_V);
            armed = true;
        }
        world.Step(kDt);
        for (; seen < world.Events().size(); ++seen) {
            const vhost::Event &e = world.Events()[seen];
            if (e.kind != "created") continue;
            created.push_back(e.vessel);
            const size_t at = e.text.find("class ");
            classes.push_back(e.text.substr(at + 6, e.text.find(' ', at + 6) - at - 6));
        }
        for (int i = 0; i < 2; ++i) {
            // Cut off: second stage, both autopilots off.
            const std::string sost = cutOff[i] ? "" : SostOf(world, vehicles[i]);
            if (sost.size() >= 7 && sost[0] == '1' && sost[2] == '0' && sost[6] == '0') {
                const vhost::VesselView v = world.View(vehicles[i]);
                cutOff[i] = true;
                rpos[i] = v.rpos;
                rvel[i] = v.rvel;
            }
        }
    }
    // Per vehicle nine boosters, the core and the two fairing halves, every one a vessel of its own.
    std::vector<std::string> want;
    for (int i = 0; i < 2; ++i) {
        want.insert(want.end(), 9, "Vireo2/vireo2_srb");
        want.insert(want.end(), {"Vireo2/vireo2_core", "Vireo2/vireo2_fair9_1", "Vireo2/vireo2_fair9_2"});
    }
    std::sort(classes.begin(), classes.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(classes, want);
    // The second vehicle's parts take the free names after the first's: "Vireo_SRB_1-2" ...
    for (const char *name :
         {"Vireo_SRB_1", "Vireo_SRB_1-2", "Vireo_SRB_9-2", "Vireo2_Stg1-2", "Vireo_Fair_2-2"})
        EXPECT_NE(std::find(created.begin(), created.end(), name), created.end()) << name;
    double release[2] = {-1, -1};
    for (const vhost::Event &e : world.Events()) {
        EXPECT_NE(e.kind, "error") << e.text;
        for (int i = 0; i < 2; ++i)
            if (e.kind == "detached" && e.vessel == vehicles[i] &&
                e.text.find("Bastion") != std::string::npos)
                release[i] = e.time;
    }
    EXPECT_NEAR(release[1] - release[0], 100, 1);
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(cutOff[i]) << vehicles[i];
        const Orbit o = OrbitOf(rpos[i], rvel[i]);
        EXPECT_NEAR(o.periapsis, 200000, 1000) << vehicles[i];
        EXPECT_GT(o.apoapsis, 199000) << vehicles[i];
        EXPECT_LT(o.apoapsis, 205000) << vehicles[i];
    }
}

TEST(Ascent, DefaultFlightReachesItsOrbitAtAnyFrameStep) {
    std::ifstream in(std::string(VIREO_HOST_ROOT) + "/Scenarios/Default.scn");
    const std::string scenario((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(scenario.empty());
    const struct {
        double dt;        // s
        double apoapsis;  // m, tolerance about 200 km; 0: only a finite cut-off
    } cases[] = {{0.02, 2500}, {0.05, 2500}, {0.1, 2500}, {0.2, 2500}, {0.5, 2500}, {1.0, 5000}, {2.0, 0}};
    for (const auto &c : cases) {
        const Flight f = Fly(scenario, "Vireo9", 2, c.dt);
        ASSERT_TRUE(f.cutOff) << c.dt;
        ASSERT_TRUE(std::isfinite(length(f.rpos) + length(f.rvel))) << c.dt;
        if (c.apoapsis == 0) continue;
        const Orbit o = OrbitOf(f.rpos, f.rvel);
        EXPECT_NEAR(o.apoapsis, 200000, c.apoapsis) << c.dt;
        EXPECT_NEAR(o.periapsis, 200000, 1000) << c.dt;
        EXPECT_NEAR(o.inclination, 28.608, 0.01) << c.dt;
    }
}

}  // namespace
}  // namespace e2e::ascent
