// A saved flight resumes as it was: every build flies from the pad to orbit (the three-stage builds on
// through spin-up, motor burn and yo-yo release) and is saved every 5 s over the first two minutes, at
// the events that change the vehicle and later on. Each save loads with the mass and tank contents of
// the moment it was taken and saves again to the same file. The flight resumed from it with the same
// frames and the same user actions reaches the orbit of the flight run straight through, within what
// the lines' printed digits and a load's own decisions allow for the span of the ascent it was saved
// in; saved after the cut-off, it ends in the same state.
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
        // The engine is off from the frame of the cut-off on: a cheap look first, since the saved state
        // costs more to write than the frame to fly.
        if (world_->Interface("LV")->GetThrusterGroupLevel(THGROUP_MAIN) > 0) return false;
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

// The straight-through flight of a build: its outcome, its saves, the frames that bound the spans
// below, and the script it set for itself (spin-up 1 s after the cut-off, the motor lit 2 s after the
// second stage has gone).
struct Straight {
    Outcome outcome;
    int lastOnPad = -1;       // the pad lets the vehicle go at the start of the next frame
    int bucketEnd = -1;       // the main level is full again after the throttle bucket
    int lastCappedTurn = -1;  // the last frame that turned at the 2 deg/s attitude-rate cap
    int cutoffFrame = -1;
    std::vector<Checkpoint> saves;
    Script script;
};

// Why a resumed flight may reach another orbit than the flight run straight through, by when it was
// saved: a save holds its reals to the digits its lines print, and a load decides again what no line
// holds, the launch mode and the attitude-rate cap. The ascent's guidance carries a small difference
// early on into one of hundreds of metres at the cut-off. Each bound is the largest difference measured
// over the twelve builds (in its comment) with a margin of a quarter to a half, rounded up.
struct Span {
    const char *name;
    double apoapsis, periapsis;  // m
    double inclination;          // deg
};
// Still on the pad: the load finds the vehicle on the pad and decides ON_PAD, as the flight did. Only
// printed digits are lost (the timer to 0.01 s, the pitch command to 1e-4 rad), and the restore takes
// the launch latitude as the target inclination again. Measured 414 m, 1.8 m, 1e-7 deg.
constexpr Span kOnThePad = {"on the pad", 500, 2.5, 1e-6};
// The last frame on the pad: the pad lets go at the start of the next frame, before the vehicle's
// first step decides the launch mode, which is then FREE. Its schedule keeps the main engine off up to
// 10 s on the clock: one frame without the core engine. Measured 1648 m, 18.2 m, 1e-7 deg.
constexpr Span kLastFrameOnThePad = {"last frame on the pad", 2000, 25, 1e-6};
// Free of the pad until the main level is full again after the throttle bucket: the schedule runs on
// the FREE throttle times, which in the three- and four-booster builds and vireo9h_s37 are not those
// on the pad; and the cap as below. Measured 2028 m, 18.4 m, 2.3e-4 deg.
constexpr Span kThrottleBucket = {"throttle bucket", 2500, 25, 3e-4};
// Until the straight-through flight last turned at its 2 deg/s cap (it does from the end of the core's
// burn until the second stage's steering settles, at the latest just after the fairing has gone): after
// a load the cap starts again from 5 deg/s, and the vehicle turns faster. Measured 1926 m, 26.2 m,
// 5.2e-4 deg.
constexpr Span kRateCap = {"rate cap", 2500, 35, 7e-4};
// Later, up to the cut-off, the cap no longer binds: only printed digits are lost, the target
// inclination's (1e-4 rad) being the one that shows. Measured 14.1 m, 0.12 m, 5.2e-4 deg.
constexpr Span kPrintedDigits = {"printed digits", 20, 0.2, 7e-4};

const Span &SpanOf(const Straight &s, int frame) {
    if (frame < s.lastOnPad) return kOnThePad;
    if (frame == s.lastOnPad) return kLastFrameOnThePad;
    if (frame < s.bucketEnd) return kThrottleBucket;
    if (frame <= s.lastCappedTurn) return kRateCap;
    return kPrintedDigits;
}

// Saves along the ascent, by frame: every 5 s over the first 120 s, then every 50 s, and every 10 s
// while the second stage's steering settles.
std::map<int, std::string> SweepSaves() {
    std::map<int, std::string> plan;
    auto at = [&](int second) { plan.emplace(second * 10, std::to_string(second) + " s"); };
    for (int second = 5; second <= 120; second += 5) at(second);
    for (int second = 150; second <= 650; second += 50) at(second);
    for (int second = 310; second < 350; second += 10) at(second);
    return plan;
}

Straight FlyStraight(const BuildCase &b) {
    Straight s;
    // The default target: the launch latitude, which the restore must not move either.
    Flight f(LaunchScenario(b.module, ""), 0);
    if (!f.Loaded()) return s;
    std::map<int, std::string> plan = SweepSaves();
    // Saves at and after the events that change the vehicle, by frame; one at a time of the sweep takes
    // the event's name.
    auto save = [&](int frame, const char *name) { plan[frame] = name; };
    bool deploying = false, throttledDown = false;
    while (f.Frame() < kFrameLimit) {
        const std::set<std::string> created = f.Step(s.script);
        const int n = f.Frame();
        const double level = f.World().Interface("LV")->GetThrusterGroupLevel(THGROUP_MAIN);
        // The pad lets go once the main level has passed 0.95.
        if (s.lastOnPad < 0 && level > 0.95) {
            s.lastOnPad = n;
            save(n, "last frame on the pad");
        } else if (s.lastOnPad >= 0 && s.bucketEnd < 0) {
            if (level < 1) throttledDown = true;
            if (throttledDown && level >= 1) s.bucketEnd = n;
        }
        // Pitch and yaw are the rates the cap holds; they come near it only when it binds.
        VECTOR3 w;
        f.World().Interface("LV")->GetAngularVel(w);
        if (s.cutoffFrame < 0 && std::max(std::fabs(w.x), std::fabs(w.y)) * kDeg > 1.9) s.lastCappedTurn = n;
        if (created.count("Vireo_SRB_1")) save(n + kAfter, "booster group 1 gone");
        if (created.count("Vireo_SRB_4") && b.boosters == 9) save(n + kAfter, "booster group 2 gone");
        if (created.count("Vireo_SRB_7")) save(n + kAfter, "booster group 3 gone");
        if (created.count("Vireo2_Stg1")) save(n + kAfter, "after the core");
        if (created.count("Vireo_Fair_1")) save(n + kAfter, "fairing gone");
        if (s.cutoffFrame < 0 && f.CutOff()) {
            const vhost::VesselView lv = f.World().View("LV");
            s.cutoffFrame = n;
            s.outcome.cutOff = true;
            s.outcome.orbit = OrbitOf(lv.rpos, lv.rvel);
            save(n + 5, "second stage");
            if (!b.threeStage) s.script.end = n + kAfter;
            if (b.threeStage) {
                s.script.spinKey = n + kAfter;
                save(s.script.spinKey + 20, "spin-up");
            }
        }
        if (created.count("Vireo2_Stg2")) {
            save(n + kAfter, "third stage");
            s.script.motor = n + 20;
            save(s.script.motor + 50, "motor burn");
        }
        if (s.script.motor >= 0 && n > s.script.motor && !deploying && YoyoState(f.World()) == 2) {
            deploying = true;
            save(n + 20, "yo-yo deployment");
        }
        if (created.count("Vireo_Yoyo_1")) {
            save(n + kAfter, "after the yo-yo release");
            s.script.end = n + 100;
        }
        if (auto p = plan.find(n); p != plan.end()) {
            Checkpoint c;
            c.name = p->second;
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

TEST_P(Resume, EverySaveLoadsAsTakenAndResumesToItsOrbit) {
    const BuildCase &b = GetParam();
    const Straight s = FlyStraight(b);
    ASSERT_TRUE(s.outcome.ended) << "the straight-through flight did not finish";
    // The spans follow one another in the ascent, the last before the cut-off.
    ASSERT_LT(0, s.lastOnPad);
    ASSERT_LT(s.lastOnPad, s.bucketEnd);
    ASSERT_LT(s.bucketEnd, s.lastCappedTurn);
    ASSERT_LT(s.lastCappedTurn, s.cutoffFrame);
    std::set<std::string> names;
    for (const Checkpoint &c : s.saves) names.insert(c.name);
    std::set<std::string> events = {"last frame on the pad", "booster group 1 gone", "after the core",
                                    "fairing gone", "second stage"};
    if (b.boosters == 9) events.insert({"booster group 2 gone", "booster group 3 gone"});
    if (b.threeStage) {
        events.insert(
            {"spin-up", "third stage", "motor burn", "yo-yo deployment", "after the yo-yo release"});
    }
    for (const std::string &e : events) EXPECT_TRUE(names.count(e)) << "no save " << e;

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

        if (c.frame < s.cutoffFrame) {
            // Saved before the cut-off: the upper stage reaches its orbit, within the span's bounds.
            Script toCutOff = s.script;
            toCutOff.end = -1;
            const Outcome o = FlyOn(f, toCutOff);
            ASSERT_TRUE(o.cutOff);
            const Span &span = SpanOf(s, c.frame);
            EXPECT_NEAR(o.orbit.apoapsis, s.outcome.orbit.apoapsis, span.apoapsis) << span.name;
            EXPECT_NEAR(o.orbit.periapsis, s.outcome.orbit.periapsis, span.periapsis) << span.name;
            EXPECT_NEAR(o.orbit.inclination, s.outcome.orbit.inclination, span.inclination) << span.name;
            continue;
        }
        // Saved after the cut-off: the vehicle coasts (the three-stage builds spin up, burn and despin
        // their third stage) as in the straight-through flight, and ends in the same state.
        const Outcome o = FlyOn(f, s.script);
        ASSERT_TRUE(o.ended);
        const vhost::VesselView &a = o.lv, &e = s.outcome.lv;
        EXPECT_EQ(o.sost, s.outcome.sost);
        EXPECT_EQ(o.anms, s.outcome.anms);
        EXPECT_NEAR(a.mass, e.mass, 1e-3);
        EXPECT_LT(length(a.rpos - e.rpos), 1.0);
        EXPECT_LT(length(a.rvel - e.rvel), 0.01);
        EXPECT_NEAR(a.vrot.z, e.vrot.z, 1e-4);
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
