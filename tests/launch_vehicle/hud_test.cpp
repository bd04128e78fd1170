// Head-up display and camera of the launch vehicle: the column's place on displays of several sizes,
// its lines in every build and in each stage, and the camera view that key E and the cockpit set.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "lv_test_support.h"

namespace lvtest {
namespace {

// Expected line colours: white for the payload and orbit-setting lines, green for key lines that
// act, cyan for an active autopilot line.
constexpr DWORD kWhite = 0xFFFFFF;
constexpr DWORD kGreen = 0x66FF66;
constexpr DWORD kCyan = 0x66FFFF;

// A drawing surface of any size, recording like the host's.
class RecordingPad : public oapi::Sketchpad {
public:
    // Every later Text call is stamped with the stored colour, so the order of SetTextColor and
    // Text calls matters.
    DWORD SetTextColor(DWORD col) override {
        colour = col;
        return 0;
    }
    // Exactly len characters are copied, so str need not end with a terminator.
    bool Text(int x, int y, const char *str, int len) override {
        texts.push_back({x, y, colour, std::string(str, static_cast<size_t>(len))});
        return true;
    }
    DWORD colour = 0;
    std::vector<vhost::HudText> texts;
};

// Calls the vessel's HUD callback directly with a pad of any size, bypassing the host's display;
// only W and H are set and the rest of the spec stays zero.
std::vector<vhost::HudText> Draw(VESSEL *v, int width, int height) {
    HUDPAINTSPEC hps{};
    hps.W = width;
    hps.H = height;
    RecordingPad pad;
    EXPECT_TRUE(static_cast<VESSEL3 *>(v)->clbkDrawHUD(1, &hps, &pad));
    return pad.texts;
}

// The host draws at its own display size, and the lines come back through the vehicle's view;
// LinesOfEveryBuild shows they land at x 10 and y 151, the same as the 1024x768 case.
std::vector<vhost::HudText> HostHud(VehicleWorld &w) {
    EXPECT_TRUE(w.world.DrawHud());
    return w.View().hud;
}

// rfind at position 0 is a prefix test; the first match wins, and nullptr means no line starts
// with prefix.
const vhost::HudText *Find(const std::vector<vhost::HudText> &hud, const std::string &prefix) {
    for (const vhost::HudText &t : hud) {
        if (t.text.rfind(prefix, 0) == 0) return &t;
    }
    return nullptr;
}

std::string Format(const char *format, double value) {
    char buf[256];
    std::snprintf(buf, sizeof buf, format, value);
    return buf;
}

TEST(LaunchVehicleHud, ColumnPlacedByDisplaySize) {
    struct Case {
        int width, height;
        int x, firstY, secondY, lastY;
    };
    // vireo9_s37 on the pad draws 12 lines: 4 payload lines, the third-stage line and 7 key lines.
    // At 1366x768 the rows keep 16 px and the 192 px span of 1024x768 (151 to 343), but move to x
    // 220 and up to y 64.
    const Case cases[] = {
        {1920, 1080, 310, 90, 113, 360},  // wide: moved right and up
        {1024, 768, 10, 151, 167, 343},   // the layout's own size, a pixel above the rows
        {1366, 768, 220, 64, 80, 256},
    };
    VehicleWorld w(BuildNamed("vireo9_s37"));
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const std::vector<vhost::HudText> hud = Draw(w.vessel, c.width, c.height);
        ASSERT_EQ(hud.size(), 12u);
        for (const vhost::HudText &t : hud) EXPECT_EQ(t.x, c.x) << t.text;
        EXPECT_EQ(hud.front().y, c.firstY);
        EXPECT_EQ(hud[1].y, c.secondY);
        EXPECT_EQ(hud.back().y, c.lastY);
    }
}

// A vehicle on the pad, as created: the lines, rows and colours of each build on the host's display.
TEST(LaunchVehicleHud, LinesOfEveryBuildOnThePad) {
    for (const BuildRow &b : kBuilds) {
        SCOPED_TRACE(b.module);
        VehicleWorld w(b);
        std::vector<vhost::HudText> want = {
            {10, 151, kGreen, "P = Attach Payload"},
            {10, 167, kWhite, "Payload_1: NULL 0kg"},
            {10, 183, kWhite, "Payload_2: NULL 0kg"},
            {10, 199, kWhite, "Payload_3: NULL 0kg"},
        };
        // Payload_3 sits at y 199, so starting at 231 leaves one empty 16 px row before the rest.
        int row = 231;
        if (ThreeStage(b)) {
            const vhost::VesselView v = w.View();
            // The s37 upper stage has an 82 kg dry mass and the others 132 kg. The dV is the
            // rocket equation over tank 3 with thruster 0's vacuum Isp.
            const double dry = b.upper == S37 ? 82 : 132;  // kg, third stage without propellant
            const double dv = v.thrusters[0].ispVac * std::log((v.propellant[3].mass + dry) / dry);
            want.push_back({10, row, kWhite, Format("3rd Stage dV %0.2f m/s", dv)});
            row += 16;
        }
        // \xB0 is the module's own Latin-1 degree byte, compared as raw bytes.
        const char *lines[] = {"L = Enter Orbit Inc: 28.50\xB0",
                               "K = Enter Orbit Apogee: 200km",
                               "M = Enter Orbit Perigee: 200km",
                               "V = Start Launch Autopilot",
                               "N = Jettison 1st Stage",
                               "J = Jettison Fairing",
                               "E = Set View +Z/-Z"};
        // The row advances 16 each line, so a two-stage build's key lines run from 231 to 327 and
        // a three-stage build's from 247 to 343.
        for (int i = 0; i < 7; ++i, row += 16) want.push_back({10, row, i < 3 ? kWhite : kGreen, lines[i]});

        const std::vector<vhost::HudText> hud = HostHud(w);
        ASSERT_EQ(hud.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(hud[i].text, want[i].text);
            EXPECT_EQ(hud[i].y, want[i].y) << want[i].text;
            EXPECT_EQ(hud[i].x, want[i].x) << want[i].text;
            EXPECT_EQ(hud[i].colour, want[i].colour) << want[i].text;
        }
    }
}

TEST(LaunchVehicleHud, TargetOrbitPayloadsAndAutopilot) {
    VehicleWorld w(BuildNamed("vireo4_s48"));
    ASSERT_TRUE(w.world.CreateVessel("Sat1", "VireoTest/lvtest_payload", Free()));
    VESSEL *sat = w.world.Interface("Sat1");
    // Subtracting the propellant already aboard makes the total mass 1234.9 kg; the HUD shows
    // 1234kg, so the mass is cut, not rounded.
    sat->SetEmptyMass(1234.9 - (sat->GetMass() - sat->GetEmptyMass()));  // 1234.9 kg with its propellant
    ASSERT_EQ(w.world.SendKey(OAPI_KEY_P), 1);
    ASSERT_TRUE(w.world.AnswerInputBox("Sat1"));
    w.world.Step(0.1);
    LvState f = w.State();
    // 199999 m and 180500 m show as 199km and 180km: kilometres are truncated the same way.
    f.state.apogeeAltitude = 199999;
    f.state.perigeeAltitude = 180500;
    f.state.targetInclination = -30 * 0.017453292519943295;
    f.state.upperStageAutopilotOn = 1;
    w.Set(f);

    std::vector<vhost::HudText> hud = HostHud(w);
    EXPECT_EQ(Find(hud, "Payload_1")->text, "Payload_1: Sat1 1234kg");
    EXPECT_EQ(Find(hud, "Payload_2")->text, "Payload_2: NULL 0kg");
    EXPECT_EQ(Find(hud, "L = ")->text, "L = Enter Orbit Inc: -30.00\xB0");
    EXPECT_EQ(Find(hud, "K = ")->text, "K = Enter Orbit Apogee: 199km");
    EXPECT_EQ(Find(hud, "M = ")->text, "M = Enter Orbit Perigee: 180km");
    const vhost::HudText *v = Find(hud, "V = ");
    EXPECT_EQ(v->text, "V = Launch Autopilot Active");
    EXPECT_EQ(v->colour, kCyan);

    // The third stage carries the payload's mass too.
    const vhost::VesselView view = w.View();
    // The payload's mass is added to the s48 stage's 132 kg dry mass to give the burnout mass.
    const double burnout = 132 + w.State().work.payloadMasses[0];  // kg
    const double dv = view.thrusters[0].ispVac * std::log((view.propellant[3].mass + burnout) / burnout);
    EXPECT_EQ(Find(hud, "3rd Stage")->text, Format("3rd Stage dV %0.2f m/s", dv));

    // With the upper autopilot off in the first stage, V switches the first-stage autopilot on,
    // which is still shown cyan. A second V turns it off and the line returns to green.
    f.state.upperStageAutopilotOn = 0;
    w.Set(f);
    ASSERT_EQ(w.world.SendKey(OAPI_KEY_V), 1);
    hud = HostHud(w);
    EXPECT_EQ(Find(hud, "V = ")->colour, kCyan);
    ASSERT_EQ(w.world.SendKey(OAPI_KEY_V), 1);
    hud = HostHud(w);
    v = Find(hud, "V = ");
    EXPECT_EQ(v->text, "V = Start Launch Autopilot");
    EXPECT_EQ(v->colour, kGreen);
}

// Which key lines show in each stage, in a three-stage and a two-stage build.
TEST(LaunchVehicleHud, KeyLinesFollowTheStage) {
    // One three-stage build and one two-stage build, so the G line's presence and the J line's row
    // can be compared.
    for (const char *module : {"vireo9_s37", "vireo9_two"}) {
        SCOPED_TRACE(module);
        const BuildRow &b = BuildNamed(module);
        VehicleWorld w(b);
        ASSERT_TRUE(w.world.CreateVessel("Sat1", "VireoTest/lvtest_payload", Free()));
        ASSERT_TRUE(w.world.CreateVessel("Sat2", "VireoTest/lvtest_payload", Free()));
        ASSERT_TRUE(w.Call("JettisonFirstStage"));
        // Focus is set back on the vehicle before the host draws, since its HUD is the one read.
        w.world.SetFocus(w.name);

        std::vector<vhost::HudText> hud = HostHud(w);
        EXPECT_EQ(Find(hud, "N = "), nullptr);
        EXPECT_EQ(Find(hud, "G = "), nullptr);  // fairing still on
        EXPECT_EQ(Find(hud, "J = ")->text, "J = Jettison Fairing");

        // Second-stage line: velocity change of the second-stage tank over the whole vehicle.
        const vhost::HudText *second = Find(hud, "2nd Stage");
        ASSERT_NE(second, nullptr);
        // y 215 is the row just below Payload_3 at 199.
        EXPECT_EQ(second->y, 215);
        VESSEL *lv = w.vessel;
        const double m = lv->GetMass();
        const double p = lv->GetPropellantMass(lv->GetPropellantHandleByIndex(1));
        const double isp = lv->GetThrusterIsp(lv->GetThrusterHandleByIndex(SecondStageEngineIndex(b)));
        char want[256];
        std::snprintf(want, sizeof want, "2nd Stage dV %0.2fm/s : RCS Prop. %0.1fkg",
                      isp * std::log(m / (m - p)), lv->GetPropellantMass(lv->GetPropellantHandleByIndex(2)));
        EXPECT_EQ(second->text, want);

        ASSERT_TRUE(w.Call("JettisonFairing"));
        hud = HostHud(w);
        // After the fairing goes, J has nothing to drop until payloads are attached.
        EXPECT_EQ(Find(hud, "J = "), nullptr);  // no payload to release
        for (const char *payload : {"Sat1", "Sat2"}) {
            ASSERT_EQ(w.world.SendKey(OAPI_KEY_P), 1);
            ASSERT_TRUE(w.world.AnswerInputBox(payload));
        }
        hud = HostHud(w);
        const vhost::HudText *j = Find(hud, "J = ");
        ASSERT_NE(j, nullptr);
        EXPECT_EQ(j->text, "J = Jettison Payload");
        // In the three-stage build the G line takes row 311, which pushes J down one row to 327.
        EXPECT_EQ(j->y, ThreeStage(b) ? 327 : 311);
        const vhost::HudText *g = Find(hud, "G = ");
        if (ThreeStage(b)) {
            ASSERT_NE(g, nullptr);
            EXPECT_EQ(g->text, "G = Spin-Up/Jettison 3rd Stage");
            EXPECT_EQ(g->y, 311);
            EXPECT_EQ(g->colour, kGreen);
        } else {
            EXPECT_EQ(g, nullptr);
        }

        LvState f = w.State();
        // Setting the stage through the state skips flying the spin-up and separation.
        f.state.flightStage = THIRD_STAGE;
        w.Set(f);
        hud = HostHud(w);
        EXPECT_EQ(Find(hud, "N = "), nullptr);
        EXPECT_EQ(Find(hud, "G = "), nullptr);
        EXPECT_EQ(Find(hud, "2nd Stage"), nullptr);
    }
}

TEST(LaunchVehicleHud, CameraFollowsTheViewKey) {
    VehicleWorld w(BuildNamed("vireo3_s48"));
    ASSERT_EQ(w.world.SendKey(OAPI_KEY_E), 1);
    // One E press sets the aft view: the camera looks along -Z with no tilt, attach mode 2.
    EXPECT_EQ(w.State().work.aftView, 1);
    vhost::CameraRecord cam = w.View().camera;
    EXPECT_EQ(cam.direction.z, -1);
    EXPECT_EQ(cam.direction.x, 0);
    EXPECT_EQ(cam.direction.y, 0);
    EXPECT_EQ(cam.tilt, 0);
    EXPECT_EQ(cam.attachMode, 2);

    // The generic cockpit keeps the view the key chose.
    EXPECT_TRUE(static_cast<VESSEL2 *>(w.vessel)->clbkLoadGenericCockpit());
    EXPECT_EQ(w.View().camera.direction.z, -1);

    // A second E press toggles the view back to forward, +Z.
    ASSERT_EQ(w.world.SendKey(OAPI_KEY_E), 1);
    EXPECT_EQ(w.State().work.aftView, 0);
    EXPECT_EQ(w.View().camera.direction.z, 1);
}

}  // namespace
}  // namespace lvtest
