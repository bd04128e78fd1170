// The pad's scenario lines "UMB", "TOWER" and "TIMR": what a new pad saves, how lines are recognised
// and read back (short lines, case, longer keys, values out of range), and the animations after loading.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "pad_test_support.h"
#include "temp_dir.h"

using namespace pad_test;

namespace {

struct Saved {
    std::string umb, tower, timr;
};

Saved SavedState(vhost::HostWorld &w) {
    return {SavedLine(w, "UMB"), SavedLine(w, "TOWER"), SavedLine(w, "TIMR")};
}

void ExpectSaved(vhost::HostWorld &w, const Saved &expected) {
    const Saved saved = SavedState(w);
    EXPECT_EQ(saved.umb, expected.umb);
    EXPECT_EQ(saved.tower, expected.tower);
    EXPECT_EQ(saved.timr, expected.timr);
}

int UnknownLineLogs(const vhost::HostWorld &w) {
    return static_cast<int>(std::count_if(w.Events().begin(), w.Events().end(), [](const vhost::Event &e) {
        return e.text.find("unknown line") != std::string::npos;
    }));
}

// The pad's block of the saved scenario, line by line.
std::vector<std::string> PadBlock(vhost::HostWorld &w) {
    std::istringstream text(w.ScenarioText());
    std::vector<std::string> block;
    std::string line;
    bool in = false;
    while (std::getline(text, line)) {
        if (line.rfind(std::string(kPad) + ":", 0) == 0) in = true;
        if (!in) continue;
        if (line == "END") break;
        block.push_back(line);
    }
    return block;
}

}  // namespace

// After set-up everything is at rest; the pad's lines follow the host's own, in this order.
TEST(PadState, NewPadSavesItsLinesAfterTheHostsLines) {
    auto w = MakeWorld();
    Load(*w, PadScene{});
    const std::vector<std::string> block = PadBlock(*w);
    ASSERT_GE(block.size(), 5u);
    EXPECT_EQ(block[block.size() - 3], "  UMB 0 0.0000 0 0.0000");
    EXPECT_EQ(block[block.size() - 2], "  TOWER 0 0.0000 0 0.0000");
    EXPECT_EQ(block[block.size() - 1], "  TIMR 0 0.0000");
    EXPECT_NE(std::find(block.begin(), block.end(), "  STATUS Landed Earth"), block.end());
}

TEST(PadState, LinesReadBack) {
    struct Row {
        const char *name;
        const char *lines;
        Saved saved;
        std::vector<double> animations;  // arm A, tower A, arm B, tower B right after loading
    };
    const Row rows[] = {
        {"all three",
         "  UMB 1 0.25 2 0.75\n  TOWER 3 0.5 1 0.125\n  TIMR 1 12.5\n",
         {"1 0.2500 2 0.7500", "3 0.5000 1 0.1250", "1 12.5000"},
         {0.25, 0.5, 0.75, 0.125}},
        {"keys in any case",
         "  umb 2 1 3 0.5\n  Tower 2 1 0 0\n  timr 1 3\n",
         {"2 1.0000 3 0.5000", "2 1.0000 0 0.0000", "1 3.0000"},
         {1, 1, 0.5, 0}},
        {"short lines keep the rest",
         "  TOWER 1 0.5 2 0.75\n  TOWER 3\n  UMB 2\n  TIMR 1\n",
         {"2 0.0000 0 0.0000", "3 0.5000 2 0.7500", "1 0.0000"},
         {0, 0.5, 0, 0.75}},
        {"a key alone",
         "  UMB\n  TIMR\n",
         {"0 0.0000 0 0.0000", "0 0.0000 0 0.0000", "0 0.0000"},
         {0, 0, 0, 0}},
        {"longer keys are the pad's",
         "  UMB1 0.5 3 0.5\n  TOWERS 1 0.5 1 0.5\n  TIMRX 1 5\n",
         {"1 0.5000 3 0.5000", "0 0.0000 0 0.0000", "0 0.0000"},
         {0.5, 0, 0.5, 0}},
        {"statuses outside the four",
         "  UMB -7 0.5 9 0.5\n  TOWER 4 0.3 -1 0.6\n",
         {"-7 0.5000 9 0.5000", "4 0.3000 -1 0.6000", "0 0.0000"},
         {0.5, 0.3, 0.5, 0.6}},
        {"more digits than the formats keep",
         "  UMB 1 0.123456 3 0.99999\n  TOWER 1 0.00004 2 1\n  TIMR 1 120.09999999999745\n",
         {"1 0.1235 3 1.0000", "1 0.0000 2 1.0000", "1 120.1000"},
         {0.123456, 0.00004, 0.99999, 1}},
        {"the last line wins",
         "  TIMR 1 5\n  TIMR 0 7\n",
         {"0 0.0000 0 0.0000", "0 0.0000 0 0.0000", "0 7.0000"},
         {0, 0, 0, 0}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        auto w = MakeWorld();
        Load(*w, PadScene{"", "", row.lines});
        ExpectSaved(*w, row.saved);
        EXPECT_EQ(AnimationStates(w->View(kPad)), row.animations);
        EXPECT_EQ(UnknownLineLogs(*w), 0);
    }
}

// Values are taken as read, bounded only so that they fit their fields and the saved lines: statuses to
// the int range, reals to +-1e9; a value that is not a finite number ends the line.
TEST(PadState, ValuesAreBoundedWhenRead) {
    struct Row {
        const char *lines;
        Saved saved;
    };
    const Row rows[] = {
        {"  UMB 1 1.5 3 -0.5\n", {"1 1.5000 3 -0.5000", "0 0.0000 0 0.0000", "0 0.0000"}},
        {"  TOWER 99999999999 5e300 -99999999999 0.5\n",
         {"0 0.0000 0 0.0000", "2147483647 1000000000.0000 -2147483648 0.5000", "0 0.0000"}},
        {"  TIMR 1 1e300\n", {"0 0.0000 0 0.0000", "0 0.0000 0 0.0000", "1 1000000000.0000"}},
        {"  TIMR 2 -5\n", {"0 0.0000 0 0.0000", "0 0.0000 0 0.0000", "2 -5.0000"}},
        {"  TIMR 1 nan\n", {"0 0.0000 0 0.0000", "0 0.0000 0 0.0000", "1 0.0000"}},
        {"  UMB 1 inf 2 0.5\n", {"1 0.0000 0 0.0000", "0 0.0000 0 0.0000", "0 0.0000"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.lines);
        auto w = MakeWorld();
        Load(*w, PadScene{"", "", row.lines});
        ExpectSaved(*w, row.saved);
    }
    // Held at the bound as read, not only as written: the tower's animation takes the bound.
    auto w = MakeWorld();
    Load(*w, PadScene{"", "", "  TOWER 7 5e300 7 -5e300\n"});
    const std::vector<double> states = AnimationStates(w->View(kPad));
    EXPECT_EQ(states[1], 1e9);
    EXPECT_EQ(states[3], -1e9);
}

// Lines of other keys go to the host, which still places the pad. A pad saved after some steps (its
// timer, arms and tower summed frame by frame) writes its values in the lines' formats, and that file
// loads and saves again as the same file.
TEST(PadState, OtherLinesGoToTheHostAndASavedPadReadsBack) {
    auto w = MakeWorld();
    Load(*w, PadScene{"", "", "  UMB 2 1 3 0.2\n  TOWER 1 0.5 0 0\n  TIMR 1 42.25\n  NOSUCHKEY 1\n"});
    EXPECT_EQ(UnknownLineLogs(*w), 1);
    EXPECT_EQ(w->View(kPad).status, vhost::FlightStatus::Landed);
    for (int i = 0; i < 7; ++i) w->Step(0.1);
    const std::string text = w->ScenarioText();
    const std::vector<std::string> block = PadBlock(*w);
    const Saved first = SavedState(*w);
    // Without a vehicle both arms swing away at 0.8/s: A stays open, B opens from 0.2 by 0.56; the
    // tower rolls on at 0.01/s and the timer runs.
    EXPECT_EQ(first.umb, "2 1.0000 1 0.7600");
    EXPECT_EQ(first.tower, "1 0.5070 0 0.0000");
    EXPECT_EQ(first.timr, "1 42.9500");

    w.reset();
    w = MakeWorld();
    std::string error;
    ASSERT_TRUE(w->LoadScenario(vtest::ProcessTempDir().Write("pad_saved.scn", text), error)) << error;
    ExpectSaved(*w, first);
    EXPECT_EQ(PadBlock(*w), block);
}

// A tower restored while opening rolls on from where it stood: open once it passes 1 after 50 s.
TEST(PadState, RestoredTowerRollsOn) {
    auto w = MakeWorld();
    Load(*w, PadScene{"", "", "  TOWER 1 0.5 0 0\n"});
    for (int i = 0; i < 49; ++i) w->Step(1.0);
    EXPECT_EQ(SavedValuesDiffer(*w, "TOWER", "1 0.99 0 0"), "");
    w->Step(1.0);
    w->Step(1.0);
    EXPECT_EQ(SavedLine(*w, "TOWER"), "2 1.0000 0 0.0000");
    EXPECT_EQ(AnimationStates(w->View(kPad))[3], 0);
}
