// Keys of the pad: G and B move the tower and the arm of position A, with Shift those of position B;
// K and V switch the floodlights and the venting; everything else is left to the host.
#include <gtest/gtest.h>

#include "pad_test_support.h"

using namespace pad_test;

namespace {

std::string ScenarioStatuses(vhost::HostWorld &w) {
    return SavedLine(w, "UMB") + " | " + SavedLine(w, "TOWER");
}

}  // namespace

TEST(PadKeys, WhatEachKeyDoesAndAnswers) {
    struct Row {
        const char *name;
        DWORD key;
        bool shift, ctrl, down;
        int result;
        const char *statuses;  // "UMB | TOWER" right after the key
    };
    const char *untouched = "0 0.0000 0 0.0000 | 0 0.0000 0 0.0000";
    const Row rows[] = {
        {"G", OAPI_KEY_G, false, false, true, 1, "0 0.0000 0 0.0000 | 1 0.0000 0 0.0000"},
        {"Shift+G", OAPI_KEY_G, true, false, true, 1, "0 0.0000 0 0.0000 | 0 0.0000 1 0.0000"},
        {"B", OAPI_KEY_B, false, false, true, 1, "1 0.0000 0 0.0000 | 0 0.0000 0 0.0000"},
        {"Shift+B", OAPI_KEY_B, true, false, true, 1, "0 0.0000 1 0.0000 | 0 0.0000 0 0.0000"},
        {"Ctrl+G counts as G", OAPI_KEY_G, false, true, true, 1, "0 0.0000 0 0.0000 | 1 0.0000 0 0.0000"},
        {"K", OAPI_KEY_K, false, false, true, 1, untouched},
        {"V", OAPI_KEY_V, false, false, true, 1, untouched},
        {"Shift+K", OAPI_KEY_K, true, false, true, 0, untouched},
        {"Shift+V", OAPI_KEY_V, true, false, true, 0, untouched},
        {"Shift+A", OAPI_KEY_A, true, false, true, 0, untouched},
        {"A", OAPI_KEY_A, false, false, true, 0, untouched},
        {"G released", OAPI_KEY_G, false, false, false, 0, untouched},
        {"Shift+B released", OAPI_KEY_B, true, false, false, 0, untouched},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        auto w = MakeWorld();
        Load(*w, PadScene{});
        EXPECT_EQ(w->SendKey(row.key, row.shift, row.ctrl, row.down), row.result);
        EXPECT_EQ(ScenarioStatuses(*w), row.statuses);
    }
}

TEST(PadKeys, RightShiftSelectsPositionBToo) {
    auto w = MakeWorld();
    Load(*w, PadScene{});
    char kstate[256] = {0};
    kstate[OAPI_KEY_G] = static_cast<char>(0x80);
    kstate[OAPI_KEY_RSHIFT] = static_cast<char>(0x80);
    EXPECT_EQ(w->Interface(kPad)->SendBufferedKey(OAPI_KEY_G, true, kstate), 1);
    EXPECT_EQ(SavedLine(*w, "TOWER"), "0 0.0000 1 0.0000");
}

// CLOSED or CLOSING start opening, OPENING or OPEN start closing; a status from a scenario outside
// the four stays, and the key still counts as handled.
TEST(PadKeys, ToggleRuleForEveryStatus) {
    struct Row {
        int before, after;
    };
    const Row rows[] = {{0, 1}, {1, 3}, {2, 3}, {3, 1}, {-1, -1}, {4, 4}, {77, 77}};
    for (const Row &row : rows) {
        SCOPED_TRACE("status " + std::to_string(row.before));
        auto w = MakeWorld();
        const std::string s = std::to_string(row.before);
        Load(*w, PadScene{"", "", "  TOWER " + s + " 0.5 " + s + " 0.5\n"});
        EXPECT_EQ(w->SendKey(OAPI_KEY_G), 1);
        EXPECT_EQ(w->SendKey(OAPI_KEY_G, true), 1);
        const std::string a = std::to_string(row.after);
        EXPECT_EQ(SavedLine(*w, "TOWER"), a + " 0.5000 " + a + " 0.5000");
    }
}

// Towers roll at 0.01 per second, only by key: back in 100 s, in again on a second press.
TEST(PadKeys, TowersMoveAtOneHundredthPerSecond) {
    auto w = MakeWorld();
    Load(*w, PadScene{});
    EXPECT_EQ(w->SendKey(OAPI_KEY_G), 1);
    for (int i = 0; i < 10; ++i) w->Step(1.0);
    EXPECT_EQ(SavedValuesDiffer(*w, "TOWER", "1 0.1 0 0"), "");
    EXPECT_NEAR(AnimationStates(w->View(kPad))[1], 0.1, 1e-12);
    for (int i = 0; i < 91; ++i) w->Step(1.0);
    EXPECT_EQ(SavedLine(*w, "TOWER"), "2 1.0000 0 0.0000");

    EXPECT_EQ(w->SendKey(OAPI_KEY_G, true), 1);  // tower B out while A comes back
    EXPECT_EQ(w->SendKey(OAPI_KEY_G), 1);
    for (int i = 0; i < 25; ++i) w->Step(1.0);
    EXPECT_EQ(SavedValuesDiffer(*w, "TOWER", "3 0.75 1 0.25"), "");
    EXPECT_EQ(w->SendKey(OAPI_KEY_G), 1);  // CLOSING turns back
    w->Step(1.0);
    EXPECT_EQ(SavedValuesDiffer(*w, "TOWER", "1 0.76 1 0.26"), "");
}

// The arm always follows whether a vessel stands at its position: a key turns it, the next step turns
// it back.
TEST(PadKeys, ArmKeyIsUndoneByTheNextStep) {
    auto w = MakeWorld();
    Load(*w, PadScene{"PadTest/held_rocket", "", ""});
    for (int i = 0; i < 20; ++i) w->Step(0.1);
    EXPECT_EQ(SavedLine(*w, "UMB"), "0 0.0000 2 1.0000");
    EXPECT_EQ(w->SendKey(OAPI_KEY_B), 1);
    EXPECT_EQ(w->SendKey(OAPI_KEY_B, true), 1);
    EXPECT_EQ(SavedLine(*w, "UMB"), "1 0.0000 3 1.0000");
    w->Step(0.1);
    EXPECT_EQ(SavedLine(*w, "UMB"), "0 0.0000 2 1.0000");
}
