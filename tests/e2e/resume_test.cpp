// A saved flight resumes as it was: every build flies from the pad to orbit (the three-stage builds on
// through spin-up, motor burn and yo-yo release) and is saved at points along the way. Each save loads
// with the mass and tank contents of the moment it was taken, saves again to the same file, and the
// flights resumed from it with the same frames and the same user actions end where the flight run
// straight through ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "HostView.h"
#include "HostWorld.h"
#include "e2e_support.h"

namespace e2e::resume {
namespace {

constexpr double kDt = 0.1;         // s, frame
constexpr int kFrameLimit = 12000;  // frames
constexpr int kAfter = 10;          // frames from an event to the save that looks at its outcome

// One save along the straight-through flight, after `frame` frames.
struct Checkpoint {
    std::string name;
    int frame = 0;
    bool resume = false;        // a flight is resumed from it
    std::string text;           // the saved scenario
    double mass = 0;            // kg, the vehicle's
    std::vector<double> tanks;  // kg
};

// The user's actions, by frame (before that frame's step), and where the comparisons are made.
struct Script {
    int spinKey = -1;  // key G: spin-up
    int motor = -1;    // third-stage motor lit through the main group
    int end = -1;      // three-stage flights are compared after this many frames
};

// What a flight ends with: the orbit at the upper stage's cut-off and the state at the script's end.
struct Outcome {
    bool cutOff = false;
    Orbit orbit{};
    bool ended = false;
    vhost::VesselView lv;    // at the end
    std::string anms, sost;  // the vehicle's lines at the end
};

// A flight in progress: a world on a host root of its own, counting its frames.
class Flight {
public:
    Flight(const std::string &scenario, int frame) : frame_(frame) {
        const std::string path = root_.Path() + "/Scenarios/flight.scn";
        std::ofstream(path) << scenario;
        vhost::HostSettings s;
        s.root = root_.Path();
        world_ = std::make_unique<vhost::HostWorld>(s);
        std::string error;
        loaded_ = world_->LoadScenario(path, error);
        EXPECT_TRUE(loaded_) << error;
    }
    bool Loaded() const { return loaded_; }
    vhost::HostWorld &World() { return *world_; }
    int Frame() const { return frame_; }

    // One frame with the script's action for it; the names of the vessels created in it.
    std::set<std::string> Step(const Script &script) {
        if (frame_ == script.spinKey) world_->SendKey(OAPI_KEY_G);
        if (frame_ == script.motor) world_->Interface("LV")->SetThrusterGroupLevel(THGROUP_MAIN, 1.0);
        const size_t seen = world_->Events().size();
        world_->Step(kDt);
        ++frame_;
        std::set<std::string> created;
        for (size_t i = seen; i < world_->Events().size(); ++i) {
            if (world_->Events()[i].kind == "created") created.insert(world_->Events()[i].vessel);
        }
        return created;
    }

    // Second stage with both autopilots off: the upper stage has cut off.
    bool CutOff() {
        const std::string sost = LineOf(world_->VesselScenarioText("LV"), "SOST");
        return sost.size() >= 7 && sost[0] == '1' && sost[2] == '0' && sost[6] == '0';
    }

    Outcome Finish(Outcome o) {
        o.ended = true;
        o.lv = world_->View("LV");
        const std::string text = world_->VesselScenarioText("LV");
        o.anms = LineOf(text, "ANMS");
        o.sost = LineOf(text, "SOST");
        return o;
    }

private:
    FlightRoot root_;
    std::unique_ptr<vhost::HostWorld> world_;
    int frame_;
    bool loaded_ = false;
};

std::vector<double> TankMasses(const vhost::VesselView &v) {
    std::vector<double> out;
    for (const vhost::TankRecord &t : v.propellant) out.push_back(t.mass);
    return out;
}

// Flies on to the cut-off, and to the script's end when it has one.
Outcome FlyOn(Flight &f, const Script &script) {
    Outcome o;
    while (f.Frame() < kFrameLimit) {
        f.Step(script);
        if (!o.cutOff && f.CutOff()) {
            const vhost::VesselView lv = f.World().View("LV");
            o.cutOff = true;
            o.orbit = OrbitOf(lv.rpos, lv.rvel);
        }
        if (script.end >= 0 ? f.Frame() >= script.end : o.cutOff) return f.Finish(o);
    }
    return o;
}

// The vehicle's yo-yo state from its "ANMS" line, -1 without one.
int YoyoState(vhost::HostWorld &world) {
    int spin = 0, yoyo = -1;
    double phase = 0;
    std::sscanf(LineOf(world.VesselScenarioText("LV"), "ANMS").c_str(), "%d %lf %d", &spin, &phase, &yoyo);
    return yoyo;
}

// The straight-through flight of a build: its outcome, its saves and the script it set for itself
// (spin-up 1 s after the cut-off, the motor lit 2 s after the second stage has gone).
struct Straight {
    Outcome outcome;
    int cutoffFrame = -1;
    std::vector<Checkpoint> saves;
    Script script;
};

Straight FlyStraight(const BuildCase &b) {
    Straight s;
    // The default target: the launch latitude, which the restore must not move either.
    Flight f(LaunchScenario(b.module, ""), 0);
    if (!f.Loaded()) return s;
    // Saves at fixed times, and after the events that change the vehicle, by frame.
    std::map<int, std::pair<std::string, bool>> plan = {
        {50, {"pad", false}}, {600, {"60 s", true}}, {2000, {"200 s", true}}, {4000, {"400 s", true}}};
    auto save = [&](int frame, const char *name, bool resume) {
        plan.emplace(frame, std::make_pair(name, resume));
    };
    bool boostersSeen = false, deploying = false;
    while (f.Frame() < kFrameLimit) {
        const std::set<std::string> created = f.Step(s.script);
        const int n = f.Frame();
        if (!boostersSeen && created.count("Vireo_SRB_1")) {
            boostersSeen = true;
            // Nine boosters go by groups: the first leaves six on.
            if (b.boosters == 9) save(n + kAfter, "boosters partly gone", false);
        }
        if (created.count("Vireo2_Stg1")) save(n + kAfter, "after the core", false);
        if (created.count("Vireo_Fair_1")) save(n + kAfter, "fairing gone", false);
        if (s.cutoffFrame < 0 && f.CutOff()) {
            const vhost::VesselView lv = f.World().View("LV");
            s.cutoffFrame = n;
            s.outcome.cutOff = true;
            s.outcome.orbit = OrbitOf(lv.rpos, lv.rvel);
            save(n + 5, "second stage", false);
            if (!b.threeStage) s.script.end = n + kAfter;
            if (b.threeStage) {
                s.script.spinKey = n + kAfter;
                save(s.script.spinKey + 20, "spin-up", true);
            }
        }
        if (created.count("Vireo2_Stg2")) {
            save(n + kAfter, "third stage", false);
            s.script.motor = n + 20;
            save(s.script.motor + 50, "motor burn", true);
        }
        if (s.script.motor >= 0 && n > s.script.motor && !deploying && YoyoState(f.World()) == 2) {
            deploying = true;
            save(n + 20, "yo-yo deployment", true);
        }
        if (created.count("Vireo_Yoyo_1")) {
            save(n + kAfter, "after the yo-yo release", true);
            s.script.end = n + 100;
        }
        if (auto p = plan.find(n); p != plan.end()) {
            Checkpoint c;
            c.name = p->second.first;
            c.resume = p->second.second;
            c.frame = n;
            c.text = f.World().ScenarioText();
            const vhost::VesselView lv = f.World().View("LV");
            c.mass = lv.mass;
            c.tanks = TankMasses(lv);
            s.saves.push_back(c);
        }
        if (s.script.end >= 0 && n >= s.script.end) {
            s.outcome = f.Finish(s.outcome);
            break;
        }
    }
    return s;
}

class Resume : public testing::TestWithParam<BuildCase> {};

TEST_P(Resume, EverySaveLoadsAsTakenAndResumesToTheSameEnd) {
    const BuildCase &b = GetParam();
    const Straight s = FlyStraight(b);
    ASSERT_TRUE(s.outcome.ended) << "the straight-through flight did not finish";
    std::vector<std::string> names;
    for (const Checkpoint &c : s.saves) names.push_back(c.name);
    std::vector<std::string> want = {"pad", "60 s"};
    if (b.boosters == 9) want.push_back("boosters partly gone");
    for (const char *n : {"200 s", "after the core", "fairing gone", "400 s", "second stage"})
        want.push_back(n);
    if (b.threeStage) {
        for (const char *n :
             {"spin-up", "third stage", "motor burn", "yo-yo deployment", "after the yo-yo release"})
            want.push_back(n);
    }
    std::vector<std::string> sortedNames = names, sortedWant = want;
    std::sort(sortedNames.begin(), sortedNames.end());
    std::sort(sortedWant.begin(), sortedWant.end());
    ASSERT_EQ(sortedNames, sortedWant);

    for (const Checkpoint &c : s.saves) {
        SCOPED_TRACE(c.name);
        Flight f(c.text, c.frame);
        ASSERT_TRUE(f.Loaded());
        // As it was at the save: mass and every tank to the gram.
        const vhost::VesselView lv = f.World().View("LV");
        EXPECT_NEAR(lv.mass, c.mass, 1e-3);
        const std::vector<double> tanks = TankMasses(lv);
        ASSERT_EQ(tanks.size(), c.tanks.size());
        for (size_t i = 0; i < tanks.size(); ++i) EXPECT_NEAR(tanks[i], c.tanks[i], 1e-3) << "tank " << i;
        // Saved again, the file is the same.
        EXPECT_EQ(f.World().ScenarioText(), c.text);
        if (!c.resume) continue;

        const Outcome o = FlyOn(f, s.script);
        ASSERT_TRUE(o.ended);
        if (c.frame < s.cutoffFrame) {
            // Saved before the cut-off: the orbit aimed at. A load decides again what is not saved:
            // the launch mode (a flight in the air takes the free throttle times) and the attitude
            // rate cap, which starts again from 5 deg/s where the flight had 2 deg/s since its roll
            // programme. Measured over the twelve builds: apoapsis within 2.03 km (vireo4_s37 at
            // 60 s), periapsis within 19 m.
            ASSERT_TRUE(o.cutOff);
            EXPECT_NEAR(o.orbit.apoapsis, s.outcome.orbit.apoapsis, 2100);
            EXPECT_NEAR(o.orbit.periapsis, s.outcome.orbit.periapsis, 200);
            EXPECT_NEAR(o.orbit.inclination, s.outcome.orbit.inclination, 0.01);
            if (c.frame >= 4000) {
                // From 400 s on (measured) neither changes the outcome any more, and the flight goes
                // on from the saved values as their lines print them: the target inclination to four
                // places (5e-4 deg of orbit), the timer and pitch command rounded. Measured over the
                // twelve builds: apoapsis within 4 m, periapsis within 0.07 m.
                EXPECT_NEAR(o.orbit.apoapsis, s.outcome.orbit.apoapsis, 10);
                EXPECT_NEAR(o.orbit.periapsis, s.outcome.orbit.periapsis, 0.1);
                EXPECT_NEAR(o.orbit.inclination, s.outcome.orbit.inclination, 1e-3);
            }
        }
        if (b.threeStage && c.frame >= s.cutoffFrame) {
            // Saved after the cut-off: the third stage spun, burnt out and despun as in the
            // straight-through flight, and ends in the same state.
            const vhost::VesselView &a = o.lv, &e = s.outcome.lv;
            EXPECT_EQ(o.sost, s.outcome.sost);
            EXPECT_EQ(o.anms, s.outcome.anms);
            EXPECT_NEAR(a.mass, e.mass, 1e-3);
            EXPECT_LT(length(a.rpos - e.rpos), 1.0);
            EXPECT_LT(length(a.rvel - e.rvel), 0.01);
            EXPECT_NEAR(a.vrot.z, e.vrot.z, 1e-4);
        }
    }
}

// The point of a vessel with this id, relative to the body, in global axes.
VECTOR3 PointOf(vhost::HostWorld &world, const char *vessel, const char *id) {
    for (const vhost::AttachmentRecord &a : world.View(vessel).attachments) {
        if (a.id != id) continue;
        VECTOR3 rel;
        world.Interface(vessel)->Local2Rel(a.pos, rel);
        return rel;
    }
    ADD_FAILURE() << vessel << " has no point " << id;
    return _V(0, 0, 0);
}

// A third stage standing on the pad, its spin table done: a few frames on, saved, loaded again. The
// restore moves its centre of gravity; it stays on the pad's point all the same, and is saved where the
// next load puts it.
TEST(ResumeOnThePad, AnAttachedThirdStageStaysOnItsPoint) {
    for (const char *module : {"vireo9_s37", "vireo3_s48"}) {
        SCOPED_TRACE(module);
        std::string text =
            LaunchScenario(module, "  FAIR 1\n  SRBS 3\n  ANMS 3 0 3 1 0.25\n  SOST 2 0 6 0 2\n");
        std::vector<std::string> saves;
        for (int round = 0; round < 3; ++round) {
            Flight f(text, 0);
            ASSERT_TRUE(f.Loaded());
            for (int i = 0; round == 0 && i < 7; ++i) f.World().Step(0.3);
            EXPECT_LT(length(PointOf(f.World(), "LV", "LP") - PointOf(f.World(), "Bastion", "PDA")), 1e-6)
                << "round " << round;
            text = f.World().ScenarioText();
            saves.push_back(text);
        }
        EXPECT_EQ(saves[1], saves[0]);
        EXPECT_EQ(saves[2], saves[1]);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryBuild, Resume, testing::ValuesIn(kBuildCases),
                         [](const testing::TestParamInfo<BuildCase> &i) {
                             return std::string(i.param.module);
                         });

}  // namespace
}  // namespace e2e::resume
