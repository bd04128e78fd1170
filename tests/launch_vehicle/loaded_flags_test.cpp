// The vehicle's flags as a scenario may give them: "FAIR" and the two autopilot switches of "SOST"
// hold any number, are saved back as they came, and each test that reads them asks what it asks of
// that number (equal to 0, equal to 1, or not 0), so 0 and 1 keep their meaning and any other number
// the meaning each test gives it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "guidance_world.h"
#include "lv_test_support.h"

namespace lvtest {
namespace {

constexpr DWORD kStartColour = 0x66FF66;
constexpr DWORD kActiveColour = 0x66FFFF;
const int kFlagValues[] = {-1, 0, 1, 2};
const std::vector<std::string> kNone, kFairingHalves{"Vireo_Fair_1", "Vireo_Fair_2"};

// The test vehicle of a build with these lines of its own.
std::string FlagScenario(const BuildRow &b, const std::vector<std::string> &lines) {
    return VehicleScenario(std::string("VireoTest/lvtest_") + b.module, lines);
}

// The line of the head-up display that begins with the text, as drawn now; none when none does.
std::optional<vhost::HudText> HudLine(VehicleWorld &w, const std::string &prefix) {
    EXPECT_TRUE(w.world.DrawHud());
    for (const vhost::HudText &t : w.View().hud) {
        if (t.text.rfind(prefix, 0) == 0) return t;
    }
    return std::nullopt;
}

// A payload from the test module, attached through the payload pseudo-key.
void AttachPayload(VehicleWorld &w) {
    ASSERT_TRUE(w.world.CreateVessel("Sat1", "VireoTest/lvtest_payload", Free()));
    char text[256] = "Sat1";
    ASSERT_EQ(w.vessel->SendBufferedKey(2901, false, text), 1);
    ASSERT_EQ(w.State().work.payloadCount, 1);
}

// "FAIR": 0 the fairing is on, 1 it is gone; any other number is neither. The empty mass counts the
// fairing only at 0, the restore removes its meshes only at 1, key J jettisons it at 0, releases a
// payload at 1 and is consumed without effect otherwise, the J line offers the fairing at 0 and a
// payload at any other number, and the G line and key G need 1.
TEST(LoadedFlags, FairingFlag) {
    for (const char *module : {"vireo9_s37", "vireo4_two"}) {
        const BuildRow &b = BuildNamed(module);
        for (int v : kFlagValues) {
            SCOPED_TRACE(std::string(module) + " FAIR " + std::to_string(v));
            const std::string fair = "FAIR " + std::to_string(v);
            {
                VehicleWorld w(b, FlagScenario(b, {fair}));
                EXPECT_EQ(w.State().state.fairingJettisoned, v);
                EXPECT_EQ(ScenarioValue(w.world.ScenarioText(), "LV", "FAIR"), std::to_string(v));
                const std::vector<std::string> halves{"1", "2"};
                EXPECT_EQ(DeletedMeshes(w.View()), v == 1 ? halves : kNone);
                const double stages = ThreeStage(b) ? 5680 + 900 : 5680;
                EXPECT_EQ(w.View().hull.emptyMass, b.emptyMassBase[0] + stages + (v == 0 ? 880 : 0));

                std::optional<vhost::HudText> j = HudLine(w, "J = ");
                if (v == 0) {
                    ASSERT_TRUE(j.has_value());
                    EXPECT_EQ(j->text, "J = Jettison Fairing");
                } else {
                    EXPECT_FALSE(j.has_value()) << "no payload to offer";
                }
                AttachPayload(w);
                j = HudLine(w, "J = ");
                ASSERT_TRUE(j.has_value());
                EXPECT_EQ(j->text, v == 0 ? "J = Jettison Fairing" : "J = Jettison Payload");

                const size_t from = w.LogSize();
                EXPECT_EQ(w.world.SendKey(OAPI_KEY_J), 1);
                EXPECT_EQ(w.CreatedSince(from), v == 0 ? kFairingHalves : kNone);
                EXPECT_EQ(w.EventsOf("detached", from).size(), v == 1 ? 1u : 0u);
                EXPECT_EQ(w.State().work.payloadCount, v == 1 ? 0 : 1);
                EXPECT_EQ(w.State().state.fairingJettisoned, v == 0 ? 1 : v);
            }
            if (!ThreeStage(b)) continue;
            {
                // In the second stage the spin-up line and key want the fairing gone: 1.
                VehicleWorld w(b, FlagScenario(b, {fair, "SOST 1 0 6 0 0"}));
                EXPECT_EQ(HudLine(w, "G = ").has_value(), v == 1);
                EXPECT_EQ(w.world.SendKey(OAPI_KEY_G), 1);
                EXPECT_EQ(w.State().state.spinState, v == 1 ? SPINNING_UP : SPIN_IDLE);
            }
            {
                // The upper stage's fairing clock runs only while the fairing is on: 0.
                VehicleWorld w(b, FlagScenario(b, {fair, "SOST 1 0 6 1 1",
                                                   "SOPR 0.5 200000 200000 190000 19.95 1.5708"}));
                const size_t from = w.LogSize();
                w.world.Step(0.1);
                EXPECT_EQ(w.CreatedSince(from), v == 0 ? kFairingHalves : kNone);
                EXPECT_NEAR(w.State().state.sequenceTimer, v == 0 ? 0.0 : 19.95, 1e-9);
            }
        }
    }
}

// The autopilot switches of "SOST": an autopilot runs only at 1, the first stage's first; the V line
// shows an active autopilot for any switch that is not 0; key V turns 0 on and anything else off; the
// upper-stage guidance aims at the user's orbit only while its switch is 1.
TEST(LoadedFlags, AutopilotSwitches) {
    // One step from a loaded "SOST": the first-stage autopilot runs when its switch is 1, otherwise the
    // upper stage's when its switch is 1, and at most one runs. The first-stage countdown moves the
    // clock in the first stage only (in the second stage that autopilot does nothing); the upper
    // stage's coast moves it in either stage. Whether the clock moved after one step of 0.1 s:
    struct Row {
        int first, upper, stage;
        bool clockRuns;
    };
    const Row rows[] = {
        // The first stage's switch at -1, 0 or 2: only an upper-stage switch of 1 runs anything.
        {-1, 0, 0, false},
        {-1, 0, 1, false},
        {-1, 1, 0, true},
        {-1, 1, 1, true},
        {0, 0, 0, false},
        {0, 0, 1, false},
        {0, 1, 0, true},
        {0, 1, 1, true},
        {2, 0, 0, false},
        {2, 0, 1, false},
        {2, 1, 0, true},
        {2, 1, 1, true},
        // At 1 the first-stage autopilot runs, and the upper stage's does not even when on.
        {1, 0, 0, true},
        {1, 0, 1, false},
        {1, 1, 0, true},
        {1, 1, 1, false},
    };
    const BuildRow &b = BuildNamed("vireo9_s37");
    for (const Row &r : rows) {
        const std::string sost = "SOST " + std::to_string(r.stage) + " " + std::to_string(r.first) + " " +
                                 (r.stage == 0 ? "0 " : "6 ") + std::to_string(r.upper) + " 0";
        SCOPED_TRACE(sost);
        VehicleWorld w(b, FlagScenario(b, {sost}));
        EXPECT_EQ(ScenarioValue(w.world.ScenarioText(), "LV", "SOST"), sost.substr(5));
        const std::optional<vhost::HudText> line = HudLine(w, "V = ");
        ASSERT_TRUE(line.has_value());
        const bool active = r.first != 0 || r.upper != 0;
        EXPECT_EQ(line->text, active ? "V = Launch Autopilot Active" : "V = Start Launch Autopilot");
        EXPECT_EQ(line->colour, active ? kActiveColour : kStartColour);
        w.world.Step(0.1);
        EXPECT_NEAR(w.State().state.sequenceTimer, r.clockRuns ? 0.1 : 0.0, 1e-12);
        EXPECT_EQ(w.State().state.firstStageAutopilotOn, r.first);
        EXPECT_EQ(w.State().state.upperStageAutopilotOn, r.upper) << "no autopilot switches itself off";
    }
    for (int v : kFlagValues) {
        const std::string n = std::to_string(v);
        {
            // v as the upper stage's switch, in the second stage with the first stage's off.
            const std::string sost = "SOST 1 0 6 " + n + " 0";
            SCOPED_TRACE(sost);
            VehicleWorld w(b, FlagScenario(b, {sost}));
            EXPECT_EQ(ScenarioValue(w.world.ScenarioText(), "LV", "SOST"), sost.substr(5));
            const std::optional<vhost::HudText> line = HudLine(w, "V = ");
            ASSERT_TRUE(line.has_value());
            EXPECT_EQ(line->text, v != 0 ? "V = Launch Autopilot Active" : "V = Start Launch Autopilot");
            w.world.Step(0.1);
            EXPECT_NEAR(w.State().state.sequenceTimer, v == 1 ? 0.1 : 0.0, 1e-12);
            EXPECT_EQ(w.State().state.upperStageAutopilotOn, v);
            EXPECT_EQ(w.world.SendKey(OAPI_KEY_V), 1);
            EXPECT_EQ(w.State().state.upperStageAutopilotOn, v == 0 ? 1 : 0);
            EXPECT_EQ(w.State().state.firstStageAutopilotOn, 0);
        }
        {
            // Key V in the first stage, the first stage's switch at v.
            VehicleWorld w(b, FlagScenario(b, {"SOST 0 " + n + " 0 1 0"}));
            EXPECT_EQ(w.world.SendKey(OAPI_KEY_V), 1);
            EXPECT_EQ(w.State().state.firstStageAutopilotOn, v == 0 ? 1 : 0) << "SOST 0 " << n;
            EXPECT_EQ(w.State().state.upperStageAutopilotOn, 0);
        }
        // The target speed: the user's orbit (200 by 200 km) only at 1, else the fixed 200 by 2000 km.
        VehicleWorld w(b);
        GuidedVehicle g(w, b, At(0.3, 300000, 0, 0, 0));
        LvState f = g.State();
        f.state.upperStageAutopilotOn = v;
        g.Set(f);
        const double rp = kR + 200000;
        const double fixed = std::sqrt(kMu * (2 / rp - 1 / ((2 * kR + 2200000) / 2)));
        EXPECT_NEAR(g.Value("TargetInsertionSpeed"), v == 1 ? std::sqrt(kMu / rp) : fixed, 1e-6) << n;
    }
}

}  // namespace
}  // namespace lvtest
