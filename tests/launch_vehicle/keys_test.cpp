// Keys of the launch vehicle, its input boxes and the pseudo-keys that bring their text back: the
// key table over the twelve builds, the orbit boxes' limits and ordering, payload attach and release.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "lv_test_support.h"

namespace lvtest {
namespace {

// Name of the vessel on "PLD" point i of the vehicle, "" when free.
std::string PayloadOn(const vhost::VesselView &v, int i) {
    int n = 0;
    for (const vhost::AttachmentRecord &a : v.attachments) {
        if (a.toParent || a.id != "PLD") continue;
        if (n++ == i) return a.attached;
    }
    return "?";
}

// A pseudo-key as another module would send it, through the host.
int SendText(VESSEL *v, DWORD code, const char *text) {
    char buf[256];
    std::snprintf(buf, sizeof buf, "%s", text);
    return v->SendBufferedKey(code, false, buf);
}

constexpr double kRad = 0.017453292519943295;

TEST(LaunchVehicleKeys, KeyTableInEveryBuild) {
    for (const BuildRow &b : kBuilds) {
        SCOPED_TRACE(b.module);
        VehicleWorld w(b);
        vhost::HostWorld &hw = w.world;
        struct Box {
            DWORD key;
            const char *title;
        };
        const Box boxes[] = {{OAPI_KEY_P, "Enter Payload Name"},
                             {OAPI_KEY_K, "Enter Apogee Alt.> 160 (km)"},
                             {OAPI_KEY_M, "Enter Perigee Alt.> 160 (km)"},
                             {OAPI_KEY_L, "Enter Equ.Inc\xB0(+North : -South)"}};
        for (const Box &box : boxes) {
            EXPECT_EQ(hw.SendKey(box.key), 1);
            EXPECT_TRUE(hw.InputBoxOpen());
            EXPECT_EQ(hw.InputBoxTitle(), box.title);
        }
        // Key-ups, modifiers and keys outside the table are left to the host.
        EXPECT_EQ(hw.SendKey(OAPI_KEY_E, false, false, false), 0);
        EXPECT_EQ(hw.SendKey(OAPI_KEY_V, true), 0);
        EXPECT_EQ(hw.SendKey(OAPI_KEY_J, false, true), 0);
        EXPECT_EQ(hw.SendKey(OAPI_KEY_A), 0);
        EXPECT_EQ(w.State().state.firstStageAutopilotOn, 0);
        EXPECT_EQ(w.State().state.fairingJettisoned, 0);

        const int thirdStageKeys = ThreeStage(b) ? 1 : 0;
        EXPECT_EQ(hw.SendKey(OAPI_KEY_G), thirdStageKeys);
        EXPECT_EQ(hw.SendKey(OAPI_KEY_SUBTRACT), thirdStageKeys);
        EXPECT_EQ(hw.SendKey(OAPI_KEY_J), 1);
        EXPECT_EQ(w.State().state.fairingJettisoned, 1);
        EXPECT_EQ(hw.SendKey(OAPI_KEY_N), 1);
        EXPECT_EQ(w.State().state.flightStage, SECOND_STAGE);
        EXPECT_EQ(hw.SendKey(OAPI_KEY_N), 1);  // nothing left to drop in the second stage
        EXPECT_EQ(w.State().state.flightStage, SECOND_STAGE);
    }
}

// The vehicle clears the key-state entries of L and the numeric-keypad minus it takes.
TEST(LaunchVehicleKeys, TakenKeysClearTheirKeyState) {
    for (const char *module : {"vireo9_s37", "vireo3_two"}) {
        SCOPED_TRACE(module);
        const BuildRow &b = BuildNamed(module);
        VehicleWorld w(b);
        VESSEL2 *v = static_cast<VESSEL2 *>(w.vessel);
        char kstate[256] = {0};
        kstate[OAPI_KEY_SUBTRACT] = static_cast<char>(0x80);
        EXPECT_EQ(v->clbkConsumeBufferedKey(OAPI_KEY_SUBTRACT, true, kstate), ThreeStage(b) ? 1 : 0);
        EXPECT_EQ(kstate[OAPI_KEY_SUBTRACT], ThreeStage(b) ? 0 : static_cast<char>(0x80));
        kstate[OAPI_KEY_L] = static_cast<char>(0x80);
        EXPECT_EQ(v->clbkConsumeBufferedKey(OAPI_KEY_L, true, kstate), 1);
        EXPECT_EQ(kstate[OAPI_KEY_L], 0);
    }
}

TEST(LaunchVehicleKeys, AutopilotKeyByStage) {
    VehicleWorld w(BuildNamed("vireo9_s37"));
    const THGROUP_TYPE attitude[6] = {THGROUP_ATT_PITCHUP,  THGROUP_ATT_PITCHDOWN, THGROUP_ATT_YAWLEFT,
                                      THGROUP_ATT_YAWRIGHT, THGROUP_ATT_BANKLEFT,  THGROUP_ATT_BANKRIGHT};
    auto pressV = [&](int firstWant, int upperWant) {
        for (THGROUP_TYPE t : attitude) w.vessel->SetThrusterGroupLevel(t, 0.5);
        EXPECT_EQ(w.world.SendKey(OAPI_KEY_V), 1);
        LvState f = w.State();
        EXPECT_EQ(f.state.firstStageAutopilotOn, firstWant);
        EXPECT_EQ(f.state.upperStageAutopilotOn, upperWant);
        for (THGROUP_TYPE t : attitude) EXPECT_EQ(w.vessel->GetThrusterGroupLevel(t), 0) << t;
    };
    LvState f = w.State();
    f.state.upperStageAutopilotOn = 1;
    w.Set(f);
    {
        SCOPED_TRACE("first stage");
        pressV(1, 0);
        pressV(0, 0);
    }
    ASSERT_TRUE(w.Call("JettisonFirstStage"));
    f = w.State();
    f.state.firstStageAutopilotOn = 1;
    w.Set(f);
    {
        SCOPED_TRACE("second stage");
        pressV(0, 1);
        pressV(0, 0);
    }
    f = w.State();
    f.state.flightStage = THIRD_STAGE;
    f.state.upperStageAutopilotOn = 1;
    w.Set(f);
    EXPECT_EQ(w.world.SendKey(OAPI_KEY_V), 1);
    EXPECT_EQ(w.State().state.upperStageAutopilotOn, 1);
    EXPECT_EQ(w.State().state.firstStageAutopilotOn, 0);
}

TEST(LaunchVehicleKeys, SpinUpKeyNeedsSecondStageWithoutFairing) {
    VehicleWorld w(BuildNamed("vireo9_s48"));
    vhost::HostWorld &hw = w.world;
    EXPECT_EQ(hw.SendKey(OAPI_KEY_G), 1);  // first stage
    EXPECT_EQ(w.State().state.spinState, SPIN_IDLE);
    ASSERT_TRUE(w.Call("JettisonFirstStage"));
    EXPECT_EQ(hw.SendKey(OAPI_KEY_G), 1);  // fairing still on
    EXPECT_EQ(w.State().state.spinState, SPIN_IDLE);
    ASSERT_TRUE(w.Call("JettisonFairing"));
    EXPECT_EQ(hw.SendKey(OAPI_KEY_G), 1);
    EXPECT_EQ(w.State().state.spinState, SPINNING_UP);
    hw.Step(0.1);
    EXPECT_EQ(hw.SendKey(OAPI_KEY_G), 1);  // spinning up already
    EXPECT_EQ(w.State().state.spinState, SPINNING_UP);
    // The spin table takes over: one turn, then the second stage goes.
    hw.RunUntil(hw.SimTime() + 8, 0.05);
    EXPECT_EQ(w.State().state.spinState, SPIN_SEPARATED);
    EXPECT_EQ(w.State().state.flightStage, THIRD_STAGE);
    EXPECT_EQ(hw.SendKey(OAPI_KEY_G), 1);
    EXPECT_EQ(w.State().state.spinState, SPIN_SEPARATED);
}

struct AltitudeCase {
    const char *name;
    DWORD key;  // K or M
    const char *text;
    bool accepted;
    double perigee;  // m, afterwards (from 200 km / 300 km)
    double apogee;   // m
};

TEST(LaunchVehicleKeys, OrbitAltitudeBoxes) {
    const AltitudeCase cases[] = {
        {"apogee below perigee swaps", OAPI_KEY_K, "180", true, 180000, 200000},
        {"perigee above apogee swaps", OAPI_KEY_M, "350", true, 300000, 350000},
        {"perigee equal to apogee", OAPI_KEY_M, "300", true, 300000, 300000},
        {"apogee equal to perigee", OAPI_KEY_K, "200", true, 200000, 200000},
        {"lowest perigee", OAPI_KEY_M, "160", true, 160000, 300000},
        {"perigee just below the limit", OAPI_KEY_M, "159.9", false, 200000, 300000},
        {"apogee below the limit", OAPI_KEY_K, "100", false, 200000, 300000},
        {"no number", OAPI_KEY_M, "high", false, 200000, 300000},
        {"empty", OAPI_KEY_K, "", false, 200000, 300000},
        {"not finite", OAPI_KEY_K, "inf", false, 200000, 300000},
        {"not a number", OAPI_KEY_M, "nan", false, 200000, 300000},
        {"trailing text", OAPI_KEY_K, "400km", true, 200000, 400000},
    };
    VehicleWorld w(BuildNamed("vireo9_s37"));
    for (const AltitudeCase &c : cases) {
        SCOPED_TRACE(c.name);
        LvState f = w.State();
        f.state.perigeeAltitude = 200000;
        f.state.apogeeAltitude = 300000;
        f.state.cutoffAltitude = 1;
        w.Set(f);
        ASSERT_EQ(w.world.SendKey(c.key), 1);
        EXPECT_EQ(w.world.AnswerInputBox(c.text), c.accepted);
        EXPECT_EQ(w.world.InputBoxOpen(), !c.accepted);
        f = w.State();
        EXPECT_EQ(f.state.perigeeAltitude, c.perigee);
        EXPECT_EQ(f.state.apogeeAltitude, c.apogee);
        EXPECT_EQ(f.state.cutoffAltitude, c.accepted ? 0.95 * c.perigee : 1);
    }
}

TEST(LaunchVehicleKeys, AltitudeTextReachesTheHandlerInKilometres) {
    VehicleWorld w(BuildNamed("vireo9h_two"));
    const size_t from = w.world.Events().size();
    ASSERT_EQ(w.world.SendKey(OAPI_KEY_M), 1);
    ASSERT_TRUE(w.world.AnswerInputBox("160"));
    EXPECT_EQ(w.State().state.perigeeAltitude, 160000);
    EXPECT_EQ(w.State().state.cutoffAltitude, 0.98 * 160000);
    bool sent = false;
    for (const vhost::Event &e : w.EventsOf("key", from)) sent = sent || e.text == "sent 2903 up";
    EXPECT_TRUE(sent);
}

// Pseudo-keys as any module may send them: no minimum of their own, the cut-off floor, no number.
TEST(LaunchVehicleKeys, OrbitPseudoKeys) {
    VehicleWorld w(BuildNamed("vireo9_s37"));
    EXPECT_EQ(SendText(w.vessel, 2903, "100.0000"), 1);
    LvState f = w.State();
    EXPECT_EQ(f.state.perigeeAltitude, 100000);
    EXPECT_EQ(f.state.apogeeAltitude, 200000);
    EXPECT_EQ(f.state.cutoffAltitude, 100000);  // 0.95 x 100 km lies below the floor
    EXPECT_EQ(SendText(w.vessel, 2902, "250.5000"), 1);
    EXPECT_EQ(w.State().state.apogeeAltitude, 250500);
    EXPECT_EQ(SendText(w.vessel, 2904, "-30.0000"), 1);
    EXPECT_EQ(w.State().state.targetInclination, -30.0 * kRad);
    for (DWORD code : {2902u, 2903u, 2904u}) {
        for (const char *text : {"", "north", "nan"}) {
            SCOPED_TRACE(std::to_string(code) + " \"" + text + "\"");
            // A text that is no number changes nothing: neither the orbit, which the saved lines show
            // only rounded, nor those lines.
            const LvState was = w.State();
            const std::vector<std::string> before = VesselLines(w.world.ScenarioText(), "LV");
            EXPECT_EQ(SendText(w.vessel, code, text), 1);
            const LvState now = w.State();
            EXPECT_EQ(now.state.perigeeAltitude, was.state.perigeeAltitude);
            EXPECT_EQ(now.state.apogeeAltitude, was.state.apogeeAltitude);
            EXPECT_EQ(now.state.cutoffAltitude, was.state.cutoffAltitude);
            EXPECT_EQ(now.state.targetInclination, was.state.targetInclination);
            EXPECT_EQ(VesselLines(w.world.ScenarioText(), "LV"), before);
        }
    }
}

// Any number a pseudo-key brings in is held within the bound a saved value keeps to and saved rounded to
// its line's decimals: the vehicle's lines fit the host's line limit and a reload gives the flight the
// same target orbit back.
TEST(LaunchVehicleKeys, HugeOrbitValuesSaveAndReloadAsFlown) {
    const struct {
        DWORD code;
        const char *text;
    } cases[] = {{2903, "1e200"}, {2902, "1e200"}, {2903, "-1e200"}, {2904, "-1e200"}, {2904, "1e30"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " " + c.text);
        std::string saved;
        LvState flown;
        {
            VehicleWorld w(BuildNamed("vireo9_s37"));
            EXPECT_EQ(SendText(w.vessel, c.code, c.text), 1);
            flown = w.State();
            saved = w.world.ScenarioText();
        }
        std::istringstream lines(saved);
        for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 255u) << line;
        VehicleWorld again(BuildNamed("vireo9_s37"), saved);
        EXPECT_EQ(ScenarioValue(again.world.ScenarioText(), "LV", "SOPR"),
                  ScenarioValue(saved, "LV", "SOPR"));
        const LvState loaded = again.State();
        EXPECT_EQ(loaded.state.perigeeAltitude, flown.state.perigeeAltitude);
        EXPECT_EQ(loaded.state.apogeeAltitude, flown.state.apogeeAltitude);
        EXPECT_EQ(loaded.state.targetInclination, flown.state.targetInclination);
    }
}

TEST(LaunchVehicleKeys, InclinationBoxRefusesLessThanTheLatitude) {
    struct Case {
        const char *text;
        bool accepted;
    };
    const Case cases[] = {{"20", false}, {"-28", false}, {"north", false}, {"29", true}, {"-30", true}};
    WorldOptions o;
    o.latitudeDeg = 28.5;
    VehicleWorld w(BuildNamed("vireo3_s37"), o);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const double before = w.State().state.targetInclination;
        ASSERT_EQ(w.world.SendKey(OAPI_KEY_L), 1);
        EXPECT_EQ(w.world.AnswerInputBox(c.text), c.accepted);
        EXPECT_EQ(w.State().state.targetInclination, c.accepted ? std::atof(c.text) * kRad : before);
    }
}

// The text goes to the vessel that has the focus when the box is confirmed.
TEST(LaunchVehicleKeys, BoxTextGoesToTheFocusVessel) {
    VehicleWorld w(BuildNamed("vireo9_s37"));
    ASSERT_TRUE(w.world.CreateVessel("LV2", "VireoTest/lvtest_vireo9_s37", Landed()));
    ASSERT_EQ(w.world.SendKey(OAPI_KEY_K), 1);
    ASSERT_TRUE(w.world.SetFocus("LV2"));
    ASSERT_TRUE(w.world.AnswerInputBox("500"));
    LvState second;
    w.hooks.state(w.world.Interface("LV2"), 0, &second);
    EXPECT_EQ(second.state.apogeeAltitude, 500000);
    EXPECT_EQ(w.State().state.apogeeAltitude, 200000);
}

struct PayloadWorld : VehicleWorld {
    explicit PayloadWorld(const char *module) : VehicleWorld(BuildNamed(module)) {
        for (const char *p : {"Sat1", "Sat2", "Sat3", "Sat4"}) {
            world.CreateVessel(p, "VireoTest/lvtest_payload", Free());
        }
        world.CreateVessel("Ballast", "Plain/ballast", Free());
    }
    bool Enter(const std::string &text) {
        EXPECT_EQ(world.SendKey(OAPI_KEY_P), 1);
        return world.AnswerInputBox(text);
    }
};

TEST(LaunchVehicleKeys, PayloadBoxAttachesToTheFirstFreePoint) {
    PayloadWorld w("vireo9_s37");
    EXPECT_TRUE(w.Enter("Sat1 and more words"));
    vhost::VesselView v = w.View();
    EXPECT_EQ(PayloadOn(v, 0), "Sat1");
    EXPECT_EQ(PayloadOn(v, 1), "");
    LvState f = w.State();
    EXPECT_EQ(f.work.payloadCount, 1);
    EXPECT_EQ(f.work.emptyMassValid, 0);
    EXPECT_STREQ(f.work.payloadNames[0], "NULL");  // name and mass follow at the next frame
    w.world.Step(0.1);
    f = w.State();
    EXPECT_STREQ(f.work.payloadNames[0], "Sat1");
    EXPECT_EQ(f.work.payloadMasses[0], w.world.View("Sat1").mass);

    // Refused names keep the box open.
    for (const char *name : {"Nobody", "Ballast", "Sat1", "", "   "}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(w.Enter(name));
        EXPECT_TRUE(w.world.InputBoxOpen());
    }
    EXPECT_EQ(w.State().work.payloadCount, 1);
    EXPECT_TRUE(w.Enter("Sat2"));
    EXPECT_TRUE(w.Enter("Sat3"));
    v = w.View();
    EXPECT_EQ(PayloadOn(v, 1), "Sat2");
    EXPECT_EQ(PayloadOn(v, 2), "Sat3");
    EXPECT_EQ(w.State().work.payloadCount, 3);

    // Full: P opens no box, and a pseudo-key finds no free point.
    EXPECT_EQ(w.world.SendKey(OAPI_KEY_P), 1);
    EXPECT_FALSE(w.world.InputBoxOpen());
    EXPECT_EQ(SendText(w.vessel, 2901, "Sat4"), 0);
    EXPECT_EQ(w.View().attachments.size(), v.attachments.size());
}

TEST(LaunchVehicleKeys, PayloadPseudoKeyBoundsTheName) {
    PayloadWorld w("vireo3_two");
    const std::string longName(300, 'x');
    EXPECT_EQ(SendText(w.vessel, 2901, longName.c_str()), 0);
    EXPECT_EQ(SendText(w.vessel, 2901, ""), 0);
    EXPECT_EQ(SendText(w.vessel, 2901, "LV"), 0);  // the vehicle's own point to a parent is free
    // A full key-state buffer without a terminator is read no further than its 256 bytes.
    char full[256];
    std::memset(full, 'x', sizeof full);
    EXPECT_EQ(w.vessel->SendBufferedKey(2901, false, full), 0);
    std::memset(full, ' ', sizeof full);
    full[254] = full[255] = '7';  // "7" within the 255 characters read, "77" beyond them
    EXPECT_EQ(w.vessel->SendBufferedKey(2904, false, full), 1);
    EXPECT_EQ(w.State().state.targetInclination, 7 * kRad);
    EXPECT_EQ(w.State().work.payloadCount, 0);
    EXPECT_EQ(SendText(w.vessel, 2901, "Sat4"), 1);
    EXPECT_EQ(PayloadOn(w.View(), 0), "Sat4");
}

TEST(LaunchVehicleKeys, JettisonKeyDropsFairingThenPayloadsOutermostFirst) {
    PayloadWorld w("vireo4_s37");
    for (const char *p : {"Sat1", "Sat2", "Sat3"}) ASSERT_TRUE(w.Enter(p));
    const size_t from = w.world.Events().size();
    EXPECT_EQ(w.world.SendKey(OAPI_KEY_J), 1);
    EXPECT_EQ(w.State().state.fairingJettisoned, 1);
    EXPECT_TRUE(w.EventsOf("detached", from).empty());

    // Free the middle point by hand: payloads on the first and third points.
    VESSEL *lv = w.vessel;
    ASSERT_TRUE(lv->DetachChild(lv->GetAttachmentHandle(false, 1), 0));
    const VECTOR3 v0 = w.View().rvel;
    EXPECT_EQ(w.world.SendKey(OAPI_KEY_J), 1);
    vhost::VesselView v = w.View();
    EXPECT_EQ(PayloadOn(v, 0), "Sat1");
    EXPECT_EQ(PayloadOn(v, 2), "");
    const VECTOR3 sat3 = w.world.View("Sat3").rvel;
    const VECTOR3 dv = _V(sat3.x - v0.x, sat3.y - v0.y, sat3.z - v0.z);
    EXPECT_NEAR(std::sqrt(dv.x * dv.x + dv.y * dv.y + dv.z * dv.z), 0.3, 1e-6);
    EXPECT_EQ(w.State().work.payloadCount, 1);  // recounted at once

    EXPECT_EQ(w.world.SendKey(OAPI_KEY_J), 1);
    EXPECT_EQ(PayloadOn(w.View(), 0), "");
    EXPECT_EQ(w.State().work.payloadCount, 0);
    EXPECT_EQ(w.world.SendKey(OAPI_KEY_J), 1);  // nothing left: consumed all the same
    EXPECT_EQ(w.State().work.payloadCount, 0);
}

}  // namespace
}  // namespace lvtest
