// The real modules on the build's own host root: the runner's dump of every build, booster burn-out
// into the spent-booster module, the propellant hand-over to the real spent second stage, and what the
// runner writes while and after it flies them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "lv_test_support.h"
#include "temp_dir.h"

namespace lvtest {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path &p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The "vessels" member of a world dump.
std::string VesselsPart(const std::string &json) {
    const size_t from = json.find("\"vessels\"");
    const size_t to = json.find("\"events\"");
    return from == std::string::npos || to == std::string::npos ? "" : json.substr(from, to - from);
}

// Runs the runner on a scenario and gives its dump; the exit status in `status`.
std::string RunFlight(const fs::path &scenario, const fs::path &dump, const std::string &options,
                      int &status) {
    const std::string cmd = std::string(VIREO_HOST_ROOT) + "/flight " + options + " --dump " + dump.string() +
                            " " + scenario.string() + " > /dev/null 2>&1";
    status = std::system(cmd.c_str());
    return ReadFile(dump);
}

TEST(RealModules, RunnerDumpShowsEveryBuildAsTheHostViewDoes) {
    const vtest::TempDir dir("lvtest_run");
    std::string text = "BEGIN_ENVIRONMENT\n  Date MJD 60000.5\nEND_ENVIRONMENT\n\nBEGIN_SHIPS\n";
    for (size_t i = 0; i < 12; ++i) {
        text += std::string("V_") + kBuilds[i].module + ":" + kBuilds[i].module +
                "\n  STATUS Landed Earth\n  POS " + std::to_string(-80.6 + 0.01 * i) +
                " 28.5\n  HEADING 90\nEND\n";
    }
    text += "END_SHIPS\n";
    const fs::path scenario = dir.File("AllBuilds.scn");
    std::ofstream(scenario) << text;

    int status = 0;
    const std::string dump = RunFlight(scenario, dir.File("dump.json"), "--dt 0.1 --until 0.3", status);
    ASSERT_EQ(status, 0);
    std::string inProcess;
    {
        vhost::HostWorld world(Settings());
        std::string error;
        ASSERT_TRUE(world.LoadScenario(scenario.string(), error)) << error;
        world.RunUntil(0.3, 0.1);
        for (const BuildRow &b : kBuilds) {
            const vhost::VesselView v = world.View(std::string("V_") + b.module);
            EXPECT_EQ(v.module, b.module);
            EXPECT_EQ(v.meshes.size(), 4u + b.boosters + (ThreeStage(b) ? 2u : 0u));
            EXPECT_EQ(v.hull.emptyMass, b.emptyMassBase[0] + 5680 + (ThreeStage(b) ? 900 : 0) + 880);
        }
        inProcess = world.ToJson();
    }
    ASSERT_FALSE(VesselsPart(dump).empty());
    EXPECT_EQ(VesselsPart(dump), VesselsPart(inProcess));
    for (const BuildRow &b : kBuilds)
        EXPECT_NE(dump.find(std::string("\"V_") + b.module + "\""), std::string::npos);
}

TEST(RealModules, BurntOutBoostersBecomeSpentBoosterVesselsInTheDump) {
    const vtest::TempDir dir("lvtest_run");
    // vireo3_s37: tanks core 0, second stage 1, RCS 2, third stage 3, boosters 4; the booster tank empty.
    const std::string text =
        "BEGIN_ENVIRONMENT\n  Date MJD 60000.5\nEND_ENVIRONMENT\n\nBEGIN_SHIPS\n"
        "LV:vireo3_s37\n  STATUS Landed Earth\n  POS -80.6 28.5\n  HEADING 90\n  PRPLEVEL "
        "4:0\nEND\nEND_SHIPS\n";
    const fs::path scenario = dir.File("Burnout.scn");
    std::ofstream(scenario) << text;
    int status = 0;
    const std::string dump = RunFlight(scenario, dir.File("dump.json"), "--dt 0.1 --until 0.3", status);
    ASSERT_EQ(status, 0);
    for (const char *name : {"Vireo_SRB_1", "Vireo_SRB_2", "Vireo_SRB_3"}) {
        const size_t at = dump.find(std::string("\"name\": \"") + name + "\"");
        ASSERT_NE(at, std::string::npos) << name;
        const size_t next = dump.find("\"name\":", at + 1);
        const std::string vessel = dump.substr(at, next - at);
        EXPECT_NE(vessel.find("\"Vireo2/vireo2_srb\""), std::string::npos) << name;
        EXPECT_NE(vessel.find("\"status\""), std::string::npos) << name;
    }

    // The same in-process: the spent boosters are vessels of the spent-booster module.
    vhost::HostWorld world(Settings());
    std::string error;
    ASSERT_TRUE(world.LoadScenario(scenario.string(), error)) << error;
    world.Step(0.1);
    for (const char *name : {"Vireo_SRB_1", "Vireo_SRB_2", "Vireo_SRB_3"}) {
        ASSERT_TRUE(world.Has(name)) << name;
        const vhost::VesselView v = world.View(name);
        EXPECT_EQ(v.className, "Vireo2/vireo2_srb");
        EXPECT_EQ(v.module, "vireo2_gem");
        EXPECT_EQ(v.status, vhost::FlightStatus::Free);
    }
}

TEST(RealModules, SpentSecondStageReceivesThePropellantByIndex) {
    for (const BuildRow &b : kBuilds) {
        if (!ThreeStage(b)) continue;
        SCOPED_TRACE(b.module);
        WorldOptions o;
        o.free = true;
        o.shedRoot = false;
        VehicleWorld w(b, o);
        ASSERT_TRUE(w.Call("JettisonFirstStage"));
        w.vessel->SetPropellantMass(w.vessel->GetPropellantHandleByIndex(1), 2345.5);
        w.vessel->SetPropellantMass(w.vessel->GetPropellantHandleByIndex(2), 12.75);
        ASSERT_TRUE(w.Call("JettisonSecondStage"));
        ASSERT_TRUE(w.world.Has("Vireo2_Stg2"));
        const vhost::VesselView stage = w.world.View("Vireo2_Stg2");
        EXPECT_EQ(stage.module, "vireo2_stg2");
        ASSERT_EQ(stage.propellant.size(), 2u);
        EXPECT_EQ(stage.propellant[0].maxMass, 6000.0);
        EXPECT_EQ(stage.propellant[0].mass, 2345.5);
        EXPECT_EQ(stage.propellant[1].maxMass, 50.0);
        EXPECT_EQ(stage.propellant[1].mass, 12.75);
    }
}

// The inclination box's title holds the module's Latin-1 degree sign (byte 0xB0). The timeline and the
// dump show it as the UTF-8 degree sign, and both are valid UTF-8 (a strict JSON reader takes the dump).
TEST(RealModules, RunnerWritesTheInclinationBoxTitleAsUtf8) {
    const vtest::TempDir dir("lvtest_run");
    const fs::path dump = dir.File("dump.json"), timeline = dir.File("timeline.txt");
    const std::string cmd = std::string(VIREO_HOST_ROOT) +
                            "/flight --until 0.2 --key 0:L --type 0:30 --dump " + dump.string() +
                            " Default > " + timeline.string() + " 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const std::string title = "Enter Equ.Inc\xC2\xB0(+North : -South)";
    const std::string printed = ReadFile(timeline);
    EXPECT_NE(printed.find("inputbox  Vireo9: \"" + title + "\""), std::string::npos) << printed;
    EXPECT_NO_THROW(nlohmann::json(printed).dump()) << "the timeline is valid UTF-8";
    nlohmann::json world;
    ASSERT_NO_THROW(world = nlohmann::json::parse(ReadFile(dump)));
    int boxes = 0;
    for (const nlohmann::json &e : world["events"])
        boxes += e["kind"] == "inputbox" && e["text"] == "\"" + title + "\"";
    EXPECT_EQ(boxes, 1);
}

// The timeline shows as it happens: a long run's first line comes through a pipe while the run goes on,
// so a run that is stopped has shown what happened until then. (Held back in a buffer, it would come
// only with the end of the run and its orbit report.)
TEST(RealModules, RunnerPrintsTheTimelineAsItHappens) {
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        const std::string flight = std::string(VIREO_HOST_ROOT) + "/flight";
        // 1e8 frames of a plain vessel in orbit, the most a run may take.
        execl(flight.c_str(), "flight", "--dt", "1", "--until", "1e8", "Scenarios/Physics/PlainOrbit",
              nullptr);
        _exit(127);
    }
    close(out[1]);
    std::string printed;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') printed += c;
    kill(pid, SIGKILL);
    while (read(out[0], &c, 1) == 1) printed += c;
    int status = 0;
    waitpid(pid, &status, 0);
    close(out[0]);
    EXPECT_NE(printed.find("created   Probe"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("orbit Probe"), std::string::npos)
        << "the timeline came only with the end of the run";
}

}  // namespace
}  // namespace lvtest
