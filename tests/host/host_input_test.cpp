// How the user reaches a vessel: buffered keys, keys a module sends, input boxes, the head-up display,
// and the switches of the sound and graphics-client stand-ins.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "HostKeys.h"
#include "OrbiterSoundSDK40.h"
#include "gcAPI.h"
#include "host_test_support.h"
#include "temp_dir.h"

using namespace vhost_test;

namespace {

int Counter(vhost::HostWorld &w, const std::string &name) {
    // The module saves its counter as a scenario line; read it back from there.
    std::string text = w.ScenarioText();
    size_t block = text.find(name + ":");
    size_t at = text.find("COUNTER ", block);
    return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + 8);
}

}  // namespace

// Every key name stands for the code of the key header's OAPI_KEY_<name>, in any case and after the
// modifiers; the modifier keys themselves (and Alt, Caps Lock, Num Lock, Scroll Lock) have no name.
TEST(HostInput, EveryKeyNameIsItsHeadersCode) {
#define KEY(name) \
    { #name, OAPI_KEY_##name }
    const vhost::KeyName header[] = {
        KEY(ESCAPE),   KEY(1),         KEY(2),          KEY(3),        KEY(4),         KEY(5),
        KEY(6),        KEY(7),         KEY(8),          KEY(9),        KEY(0),         KEY(MINUS),
        KEY(EQUALS),   KEY(BACK),      KEY(TAB),        KEY(Q),        KEY(W),         KEY(E),
        KEY(R),        KEY(T),         KEY(Y),          KEY(U),        KEY(I),         KEY(O),
        KEY(P),        KEY(LBRACKET),  KEY(RBRACKET),   KEY(RETURN),   KEY(A),         KEY(S),
        KEY(D),        KEY(F),         KEY(G),          KEY(H),        KEY(J),         KEY(K),
        KEY(L),        KEY(SEMICOLON), KEY(APOSTROPHE), KEY(GRAVE),    KEY(BACKSLASH), KEY(Z),
        KEY(X),        KEY(C),         KEY(V),          KEY(B),        KEY(N),         KEY(M),
        KEY(COMMA),    KEY(PERIOD),    KEY(SLASH),      KEY(MULTIPLY), KEY(SPACE),     KEY(F1),
        KEY(F2),       KEY(F3),        KEY(F4),         KEY(F5),       KEY(F6),        KEY(F7),
        KEY(F8),       KEY(F9),        KEY(F10),        KEY(NUMPAD7),  KEY(NUMPAD8),   KEY(NUMPAD9),
        KEY(SUBTRACT), KEY(NUMPAD4),   KEY(NUMPAD5),    KEY(NUMPAD6),  KEY(ADD),       KEY(NUMPAD1),
        KEY(NUMPAD2),  KEY(NUMPAD3),   KEY(NUMPAD0),    KEY(DECIMAL)};
#undef KEY
    const std::vector<vhost::KeyName> names = vhost::KeyNames();
    ASSERT_EQ(names.size(), std::size(header));
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_STREQ(names[i].name, header[i].name);
        EXPECT_EQ(names[i].code, header[i].code) << header[i].name;
        std::string lower = std::string("Ctrl+shift+") + header[i].name;
        for (char &c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        DWORD key = 0;
        bool shift = false, ctrl = false;
        std::string error;
        EXPECT_TRUE(vhost::ReadKeyName(lower, key, shift, ctrl, error)) << lower;
        EXPECT_EQ(key, header[i].code) << lower;
        EXPECT_TRUE(shift && ctrl) << lower;
    }
    for (const char *unnamed : {"LSHIFT", "RSHIFT", "LCONTROL", "RCONTROL", "LALT", "RALT", "CAPITAL",
                                "NUMLOCK", "SCROLL", "Shift+", "", "Alt+V"}) {
        DWORD key = 0;
        bool shift = false, ctrl = false;
        std::string error;
        EXPECT_FALSE(vhost::ReadKeyName(unnamed, key, shift, ctrl, error)) << unnamed;
        EXPECT_EQ(error.rfind("unknown key", 0), 0u) << unnamed << ": " << error;
    }
}

TEST(HostInput, BufferedKeysCarryTheKeyStateAndReturnTheHandlersResult) {
    auto w = MakeWorld();
    w->CreateVessel("A", "HostTest/hosttest", FreeStatus(_V(7e6, 0, 0), _V(0, 0, 7500)));
    EXPECT_EQ(w->SendKey(OAPI_KEY_K), 1);
    EXPECT_EQ(w->SendKey(OAPI_KEY_K, /*shift=*/true), 1);
    EXPECT_EQ(w->SendKey(OAPI_KEY_Z), 0);                       // not taken
    EXPECT_EQ(w->SendKey(OAPI_KEY_K, false, false, false), 0);  // key up
    EXPECT_EQ(Counter(*w, "A"), 11);
    std::vector<vhost::Event> keys = EventsOf(*w, "key");
    ASSERT_EQ(keys.size(), 4u);
    EXPECT_EQ(keys[1].text, "Shift+K (0x25) down -> 1");
    // A module's SendBufferedKey reaches its own handler and gives back what the handler answered.
    VESSEL *a = w->Interface("A");
    EXPECT_EQ(a->SendBufferedKey(OAPI_KEY_K), 1);
    EXPECT_EQ(a->SendBufferedKey(OAPI_KEY_Z), 0);
    EXPECT_EQ(Counter(*w, "A"), 12);
}

TEST(HostInput, KeyNamesOfTheRunner) {
    struct Case {
        const char *name;
        bool ok;
        DWORD key;
        bool shift, ctrl;
    };
    const Case cases[] = {
        {"V", true, OAPI_KEY_V, false, false},          {"Shift+E", true, OAPI_KEY_E, true, false},
        {"Ctrl+Shift+P", true, OAPI_KEY_P, true, true}, {"SUBTRACT", true, OAPI_KEY_SUBTRACT, false, false},
        {"F10", true, OAPI_KEY_F10, false, false},      {"Shift+", false, 0, false, false},
        {"NOSUCHKEY", false, 0, false, false},
    };
    for (const Case &c : cases) {
        DWORD key = 0;
        bool shift = false, ctrl = false;
        EXPECT_EQ(vhost::HostWorld::ParseKey(c.name, key, shift, ctrl), c.ok) << c.name;
        if (!c.ok) continue;
        EXPECT_EQ(key, c.key) << c.name;
        EXPECT_EQ(shift, c.shift) << c.name;
        EXPECT_EQ(ctrl, c.ctrl) << c.name;
    }
}

TEST(HostInput, TimelineNamesKeysAsTheRunnerTakesThemWithTheirCodes) {
    // Codes of the keyboard's scan-code set: K 0x25, P 0x19, numeric-keypad minus 0x4A, left Shift 0x2A
    // (a key of no name: it only modifies).
    struct Case {
        DWORD key;
        bool shift, ctrl, down;
        const char *text;
    };
    const Case cases[] = {
        {0x25, false, false, true, "K (0x25) down -> 1"},
        {0x25, true, false, true, "Shift+K (0x25) down -> 1"},
        {0x19, true, true, true, "Shift+Ctrl+P (0x19) down -> 0"},
        {0x4A, false, true, false, "Ctrl+SUBTRACT (0x4A) up -> 0"},
        {0x2A, false, false, true, "? (0x2A) down -> 0"},
        {0x2A, true, false, false, "Shift+? (0x2A) up -> 0"},
    };
    auto w = MakeWorld();
    w->CreateVessel("A", "HostTest/hosttest", FreeStatus(_V(7e6, 0, 0), _V(0, 0, 7500)));
    for (const Case &c : cases) w->SendKey(c.key, c.shift, c.ctrl, c.down);
    std::vector<vhost::Event> keys = EventsOf(*w, "key");
    ASSERT_EQ(keys.size(), std::size(cases));
    for (size_t i = 0; i < keys.size(); ++i) {
        const Case &c = cases[i];
        EXPECT_EQ(keys[i].vessel, "A");
        EXPECT_EQ(keys[i].text, c.text);
        // The name written is one --key reads back as the same key and modifiers.
        const std::string name = keys[i].text.substr(0, keys[i].text.find(" ("));
        if (name.find('?') != std::string::npos) continue;
        DWORD key = 0;
        bool shift = false, ctrl = false;
        ASSERT_TRUE(vhost::HostWorld::ParseKey(name, key, shift, ctrl)) << name;
        EXPECT_EQ(key, c.key) << name;
        EXPECT_EQ(shift, c.shift) << name;
        EXPECT_EQ(ctrl, c.ctrl) << name;
    }
}

TEST(HostInput, InputBoxStaysOpenOnARefusedTextAndClosesOnAnAcceptedOne) {
    auto w = MakeWorld();
    w->CreateVessel("A", "HostTest/hosttest", FreeStatus(_V(7e6, 0, 0), _V(0, 0, 7500)));
    EXPECT_FALSE(w->AnswerInputBox("5"));  // no box open
    w->SendKey(OAPI_KEY_I);
    ASSERT_TRUE(w->InputBoxOpen());
    EXPECT_EQ(w->InputBoxTitle(), "Counter value");
    EXPECT_FALSE(w->AnswerInputBox("twelve"));
    EXPECT_TRUE(w->InputBoxOpen());
    EXPECT_FALSE(w->AnswerInputBox(std::string(4000, '9')));  // longer than the box: cut, then refused
    EXPECT_TRUE(w->InputBoxOpen());
    EXPECT_TRUE(w->AnswerInputBox("77"));
    EXPECT_FALSE(w->InputBoxOpen());
    EXPECT_EQ(Counter(*w, "A"), 77);
    std::vector<vhost::Event> answers = EventsOf(*w, "answer");
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_NE(answers[0].text.find("refused"), std::string::npos);
    EXPECT_NE(answers[2].text.find("accepted"), std::string::npos);
    EXPECT_EQ(EventsOf(*w, "inputbox").size(), 1u);
}

TEST(HostInput, HeadUpDisplayIsRecorded) {
    auto w = MakeWorld();
    w->CreateVessel("A", "HostTest/hosttest", FreeStatus(_V(7e6, 0, 0), _V(0, 0, 7500)));
    w->SendKey(OAPI_KEY_K);
    ASSERT_TRUE(w->DrawHud());
    std::vector<vhost::HudText> hud = w->View("A").hud;
    ASSERT_EQ(hud.size(), 1u);
    EXPECT_EQ(hud[0].text, "Counter 1");
    EXPECT_EQ(hud[0].x, 512);
    EXPECT_EQ(hud[0].colour, 0x00ffffu);
}

TEST(HostInput, SoundAndGraphicsClientFollowTheirSwitches) {
    // The sound client logs into the host root: a root of the test's own keeps the build's clean.
    const vtest::TempDir root("hostsound");
    for (const char *dir : {"Modules", "Config"})
        vtest::LinkTree(std::string(VIREO_HOST_ROOT) + "/" + dir, root.File(dir));
    for (bool on : {false, true}) {
        auto w = MakeWorld(/*sound=*/on, /*graphicsClient=*/on, root.Path());
        OBJHANDLE a = w->CreateVessel("A", "HostTest/plain", FreeStatus(_V(7e6, 0, 0), _V(0, 0, 7500)));
        int id = ConnectToOrbiterSoundDLL(a);
        EXPECT_EQ(id, on ? 0 : -1);
        EXPECT_EQ(SoundLoadVesselWave(id, 1, "Sound/countdown.wav", BOTHVIEW_FADED_MEDIUM), on ? 1 : 0);
        EXPECT_EQ(SoundPlayVesselWave(id, 1, NOLOOP, 255, 0), on ? 1 : 0);
        EXPECT_EQ(SoundPlayVesselWave(id, 61), 0);  // slot out of range
        EXPECT_EQ(EventsOf(*w, "sound").size(), on ? 3u : 0u);
        EXPECT_EQ(LocateGraphicsClient(), on);
        EXPECT_EQ(IsGraphicsClientPresent(), on);
        size_t notFound = 0;
        for (const vhost::Event &e : EventsOf(*w, "log"))
            notFound += e.text == "gcAPI: [Graphics Client Not Found]";
        EXPECT_EQ(notFound, on ? 0u : 1u);
    }
}

// The key state a handler sees: the key held while it goes down and not when it comes up, the
// modifiers given held either way.
TEST(HostInput, KeyStateShowsTheKeyHeldOnlyGoingDownAndTheModifiersGiven) {
    auto w = MakeWorld();
    w->CreateVessel("A", "HostTest/hosttest", FreeStatus(_V(7e6, 0, 0), _V(0, 0, 7500)));
    struct Case {
        bool shift, ctrl, down;
        int seen;  // the test module's answer: 1, +2 with the key held, +4 Shift, +8 Ctrl
    };
    const Case cases[] = {{false, false, true, 3}, {false, false, false, 1}, {true, false, true, 7},
                          {false, true, false, 9}, {true, true, true, 15},   {true, true, false, 13}};
    for (const Case &c : cases) EXPECT_EQ(w->SendKey(OAPI_KEY_H, c.shift, c.ctrl, c.down), c.seen) << c.seen;
    // A module's own key without a key state: nothing held.
    EXPECT_EQ(w->Interface("A")->SendBufferedKey(OAPI_KEY_H, true, nullptr), 1);
}

// The box's callback gets the text cut to 255 characters; a callback that refuses a text after it
// opened another box leaves that box open.
TEST(HostInput, InputBoxCallbackGetsAtMost255CharactersAndMayOpenTheNextBox) {
    auto w = MakeWorld();
    w->CreateVessel("A", "HostTest/hosttest", FreeStatus(_V(7e6, 0, 0), _V(0, 0, 7500)));
    for (const auto &[given, got] :
         {std::pair{254, 254}, std::pair{255, 255}, std::pair{256, 255}, std::pair{4000, 255}}) {
        w->SendKey(OAPI_KEY_T);
        ASSERT_EQ(w->InputBoxTitle(), "Text");
        EXPECT_TRUE(w->AnswerInputBox(std::string(static_cast<size_t>(given), 'x')));
        EXPECT_EQ(Counter(*w, "A"), got) << given;
    }
    w->SendKey(OAPI_KEY_T);
    EXPECT_FALSE(w->AnswerInputBox("next"));
    EXPECT_TRUE(w->InputBoxOpen());
    EXPECT_EQ(w->InputBoxTitle(), "Counter value");
    EXPECT_TRUE(w->AnswerInputBox("5"));
    EXPECT_FALSE(w->InputBoxOpen());
    EXPECT_EQ(Counter(*w, "A"), 5);
}

// The head-up display is 1024 x 768 pixels with its centre at (512, 384) and 10 pixels per degree; a
// text is recorded as long as the module says, at the position and in the colour it gives.
TEST(HostInput, HeadUpDisplayHasItsGeometryAndRecordsTextsAsLongAsGiven) {
    auto w = MakeWorld();
    w->CreateVessel("A", "HostTest/hosttest", FreeStatus(_V(7e6, 0, 0), _V(0, 0, 7500)));
    w->SendKey(OAPI_KEY_G);
    ASSERT_TRUE(w->DrawHud());
    const std::vector<vhost::HudText> hud = w->View("A").hud;
    ASSERT_EQ(hud.size(), 2u);
    EXPECT_EQ(hud[1].text, "1024 768 512 384 10");
    EXPECT_EQ(hud[1].x, 512);
    EXPECT_EQ(hud[1].y, 384);
    EXPECT_EQ(hud[1].colour, 0x00ffffu);
}

// The sound client's ranges: vessel identifiers 0 to 59 (the place in the creation order), wave slots
// 1 to 60, options 1 to 24; each call goes to the host log and, with the time, to SoundClient.log.
TEST(HostInput, SoundClientRangesAndItsLogFile) {
    const vtest::TempDir root("hostsoundlog");
    for (const char *dir : {"Modules", "Config"})
        vtest::LinkTree(std::string(VIREO_HOST_ROOT) + "/" + dir, root.File(dir));
    auto w = MakeWorld(/*sound=*/true, false, root.Path());
    std::vector<OBJHANDLE> vessels;
    for (int i = 0; i < 61; ++i)
        vessels.push_back(w->CreateVessel("V" + std::to_string(i), "HostTest/plain",
                                          FreeStatus(_V(7e6, 0, 0), _V(0, 0, 7500))));
    EXPECT_EQ(ConnectToOrbiterSoundDLL(vessels[59]), 59);
    EXPECT_EQ(ConnectToOrbiterSoundDLL(vessels[60]), -1);
    EXPECT_EQ(SoundLoadVesselWave(59, 60, "Sound/last.wav", BOTHVIEW_FADED_MEDIUM), 1);
    EXPECT_EQ(SoundLoadVesselWave(59, 0, "Sound/none.wav", BOTHVIEW_FADED_MEDIUM), 0);
    EXPECT_EQ(SoundSetOption(59, 24, 1), 1);
    EXPECT_EQ(SoundSetOption(59, 25, 1), 0);
    EXPECT_EQ(SoundPlayVesselWave(60, 1), 0);
    EXPECT_EQ(SoundStopVesselWave(59, 60), 1);
    const std::vector<vhost::Event> sounds = EventsOf(*w, "sound");
    ASSERT_EQ(sounds.size(), 4u);
    EXPECT_EQ(sounds[0].text, "ConnectToOrbiterSoundDLL V59 -> 59");
    std::ifstream log(root.File("SoundClient.log"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(log, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 4u);
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], "0.000 " + sounds[i].text);
}
