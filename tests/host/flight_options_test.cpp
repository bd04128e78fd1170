// The flight runner's command line, read without running anything: the forms of an option, scripts in
// time order, and a clear error for everything the runner cannot run.
#include <gtest/gtest.h>

#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "HostKeys.h"
#include "options.h"

namespace {

struct Parsed {
    bool ok;
    flight::Options opt;
    std::string error;
};

Parsed Parse(std::initializer_list<const char *> args) {
    std::vector<std::string> words{"flight"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (std::string &w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    Parsed p{};
    p.ok = flight::ParseOptions(static_cast<int>(words.size()), argv.data(), p.opt, p.error);
    return p;
}

}  // namespace

TEST(FlightOptions, ValuesInEitherFormTheLastOneHolding) {
    Parsed p = Parse({"--dt", "0.5", "--until=7", "--until", "9", "--time-accel=10", "--root", "/r",
                      "--focus", "Sat", "--dump=d.json", "--save", "s.scn", "--record", "r.csv", "--sound",
                      "--graphics-client", "Orbit"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.opt.dt, 0.5);
    EXPECT_EQ(p.opt.until, 9.0);
    EXPECT_EQ(p.opt.timeAccel, 10.0);
    EXPECT_EQ(p.opt.root, "/r");
    EXPECT_EQ(p.opt.focus, "Sat");
    EXPECT_EQ(p.opt.dump, "d.json");
    EXPECT_EQ(p.opt.save, "s.scn");
    EXPECT_EQ(p.opt.record, "r.csv");
    EXPECT_TRUE(p.opt.sound);
    EXPECT_TRUE(p.opt.graphicsClient);
    EXPECT_FALSE(p.opt.help);
    EXPECT_EQ(p.opt.scenario, "Orbit");

    // Nothing given: the default scenario for 600 s in frames of 0.1 s.
    Parsed none = Parse({});
    ASSERT_TRUE(none.ok) << none.error;
    EXPECT_EQ(none.opt.scenario, "Default");
    EXPECT_EQ(none.opt.dt, 0.1);
    EXPECT_EQ(none.opt.until, 600.0);
    EXPECT_EQ(none.opt.timeAccel, 1.0);

    // After "--" an argument is a scenario even when it looks like an option; "-" alone is one too.
    EXPECT_EQ(Parse({"--", "--odd"}).opt.scenario, "--odd");
    EXPECT_EQ(Parse({"-"}).opt.scenario, "-");
    // A value may start with a single dash; the help flag in both spellings skips the run's bounds.
    EXPECT_EQ(Parse({"--focus", "-x"}).opt.focus, "-x");
    for (const char *help : {"-h", "--help"}) {
        Parsed h = Parse({help, "--until", "1e300"});
        EXPECT_TRUE(h.ok && h.opt.help) << help;
    }
    // Given with "=", a value may start with two dashes.
    EXPECT_EQ(Parse({"--dump=--x"}).opt.dump, "--x");
}

TEST(FlightOptions, NumbersInEveryDecimalForm) {
    const struct {
        const char *text;
        double value;
    } cases[] = {{"2", 2.0},     {"+0.5", 0.5},   {".25", 0.25},       {"4.", 4.0},
                 {"1e-3", 1e-3}, {"1E+2", 100.0}, {"0.0000001e7", 1.0}};
    for (const auto &c : cases) {
        Parsed p = Parse({"--dt", c.text, "--time-accel", c.text, "--until", c.text});
        ASSERT_TRUE(p.ok) << c.text << ": " << p.error;
        EXPECT_EQ(p.opt.dt, c.value) << c.text;
        EXPECT_EQ(p.opt.timeAccel, c.value) << c.text;
        EXPECT_EQ(p.opt.until, c.value) << c.text;
    }
    // The bounds themselves are within the run: --until 0 and 1e10, a key at --until.
    EXPECT_TRUE(Parse({"--until", "0"}).ok);
    EXPECT_TRUE(Parse({"--until", "1e10", "--dt", "100"}).ok);
    Parsed atEnd = Parse({"--until", "10", "--key", "10:V", "--type", "10:1"});
    EXPECT_TRUE(atEnd.ok) << atEnd.error;
}

TEST(FlightOptions, ScriptEntriesInTimeOrderTiesAsGiven) {
    Parsed p = Parse({"--key", "5:V", "--type=2:42", "--key", "1:E", "--key=1:Shift+E", "--type", "0.5:a:b",
                      "--type", "2:", "--key", "2:K"});
    ASSERT_TRUE(p.ok) << p.error;
    // Keys and answers in one order: by time, those of one time as they stand on the command line.
    const struct {
        double time;
        bool isKey;
        const char *text;
    } expected[] = {{0.5, false, "a:b"}, {1, true, "E"}, {1, true, "Shift+E"}, {2, false, "42"},
                    {2, false, ""},      {2, true, "K"}, {5, true, "V"}};
    ASSERT_EQ(p.opt.script.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(p.opt.script[i].time, expected[i].time) << i;
        EXPECT_EQ(p.opt.script[i].isKey, expected[i].isKey) << i;
        EXPECT_EQ(p.opt.script[i].text, expected[i].text) << i;  // an answer runs from the first colon on
    }
    EXPECT_FALSE(p.opt.script[1].shift);
    EXPECT_TRUE(p.opt.script[2].shift);
    EXPECT_EQ(p.opt.script[2].key, p.opt.script[1].key);
}

TEST(FlightOptions, RefusedWithTheFirstFaultNamed) {
    const struct {
        std::initializer_list<const char *> args;
        const char *error;
    } cases[] = {
        {{"Default", "--dt"}, "option --dt needs a value"},
        {{"--dump", "--until", "0"}, "option --dump needs a value"},
        {{"--bogus", "--until", "soon"}, "unknown option --bogus"},
        {{"--bogus=1"}, "unknown option --bogus"},
        {{"-x"}, "unknown option -x"},
        {{"--sound=false"}, "option --sound takes no value"},
        {{"A", "B", "C"}, "more than one scenario given (A, B)"},
        {{"--until", "soon", "--bogus"}, "option --until: malformed number \"soon\""},
        {{"--until="}, "option --until: malformed number \"\""},
        {{"--dt", "nan"}, "option --dt: malformed number \"nan\""},
        {{"--until", "1e999"}, "option --until: malformed number \"1e999\""},
        {{"--dt", "0.5s"}, "option --dt: malformed number \"0.5s\""},
        // Numbers are decimal, without blanks around them.
        {{"--dt", "0x10"}, "option --dt: malformed number \"0x10\""},
        {{"--dt", " 3"}, "option --dt: malformed number \" 3\""},
        {{"--dt", "3 "}, "option --dt: malformed number \"3 \""},
        {{"--until", "inf"}, "option --until: malformed number \"inf\""},
        {{"--until", "."}, "option --until: malformed number \".\""},
        {{"--until", "1e"}, "option --until: malformed number \"1e\""},
        {{"--time-accel", "e5"}, "option --time-accel: malformed number \"e5\""},
        // A number out of range says what is allowed.
        {{"--dt", "0"}, "option --dt: 0 is out of range (allowed: more than 0 s)"},
        {{"--dt", "-1"}, "option --dt: -1 is out of range (allowed: more than 0 s)"},
        {{"--until", "-5"}, "option --until: -5 is out of range (allowed: 0 to 1e+10 s)"},
        {{"--time-accel=0"}, "option --time-accel: 0 is out of range (allowed: more than 0)"},
        {{"--time-accel", "-2"}, "option --time-accel: -2 is out of range (allowed: more than 0)"},
        {{"--key", "0x5:V"}, "malformed --key entry \"0x5:V\" (expected T:KEY, e.g. 10:V or 5:Shift+E)"},
        {{"--type", " 5:x"}, "malformed --type entry \" 5:x\" (expected T:TEXT)"},
        // A flag takes no value in any form; an option's value is never another option.
        {{"--sound=true"}, "option --sound takes no value"},
        {{"--graphics-client="}, "option --graphics-client takes no value"},
        {{"-h=1"}, "option -h takes no value"},
        {{"--record", "--bogus"}, "option --record needs a value"},
        {{"--bogus", "1"}, "unknown option --bogus"},
        {{"--bogus", "--sound=1"}, "unknown option --bogus"},
        {{"--until", "x", "--sound=1"}, "option --until: malformed number \"x\""},
        {{"--dt", "1", "--bogus", "--dump"}, "unknown option --bogus"},
        // Keys and answers after the end of the run would never be delivered.
        {{"--until", "10", "--key", "10.5:V", "--key", "1:V"},
         "--key 10.5:V is timed after the end of the run (--until 10 s)"},
        {{"--type", "601:42"}, "--type 601:42 is timed after the end of the run (--until 600 s)"},
        // A key that has no name says so, with the nearest names; there is no Alt.
        {{"--key", "5:NOSUCHKEY"}, "--key 5:NOSUCHKEY: unknown key \"NOSUCHKEY\" (nearest: "},
        {{"--key", "1:Enter"}, "--key 1:Enter: unknown key \"Enter\" (nearest: "},
        {{"--key", "1:Esc"}, "--key 1:Esc: unknown key \"Esc\" (nearest: ESCAPE, "},
        {{"--key", "1:Up"}, "--key 1:Up: unknown key \"Up\" (nearest: "},
        {{"--key", "1:Shift+LEFT"}, "--key 1:Shift+LEFT: unknown key \"LEFT\" (nearest: "},
        {{"--key", "1:Alt+V"},
         "--key 1:Alt+V: unknown key \"Alt+V\": this host has no Alt key (Shift+ and Ctrl+ only)"},
        // An empty value would read as the option not given.
        {{"--save", ""}, "option --save needs a value (it is empty)"},
        {{"--dump", "", "Default"}, "option --dump needs a value (it is empty)"},
        {{"--record="}, "option --record needs a value (it is empty)"},
        {{"--focus", ""}, "option --focus needs a value (it is empty)"},
        {{"--root=", "Default"}, "option --root needs a value (it is empty)"},
        {{"--save", "s.scn", "--save="}, "option --save needs a value (it is empty)"},
        // Numbers in messages with the digits that tell them from their neighbours.
        {{"--until", "1", "--type", "1.0000000001:x"},
         "--type 1.0000000001:x is timed after the end of the run (--until 1 s)"},
        {{"--until", "10000000000.5", "--dt", "1000"},
         "--until 10000000000.5 s is later than 1e+10 s (about 317 years)"},
        {{"--key", "V"}, "malformed --key entry \"V\" (expected T:KEY, e.g. 10:V or 5:Shift+E)"},
        {{"--key", "-1:V"}, "malformed --key entry \"-1:V\" (expected T:KEY, e.g. 10:V or 5:Shift+E)"},
        {{"--type", "soon"}, "malformed --type entry \"soon\" (expected T:TEXT)"},
        {{"--until", "1e300"}, "--until 1e+300 s is later than 1e+10 s (about 317 years)"},
    };
    for (const auto &c : cases) {
        Parsed p = Parse(c.args);
        EXPECT_FALSE(p.ok) << c.error;
        // A list of nearest names is held to its start.
        const std::string error = c.error;
        EXPECT_EQ(error.back() == ' ' ? p.error.substr(0, error.size()) : p.error, error);
    }
}

// flight --help lists every key name --key takes.
TEST(FlightOptions, HelpListsEveryKeyName) {
    const std::string usage = flight::Usage();
    const std::string list = usage.substr(usage.find("KEY names"));
    for (const vhost::KeyName &k : vhost::KeyNames()) {
        const std::string name = std::string(" ") + k.name;
        EXPECT_TRUE(list.find(name + " ") != std::string::npos || list.find(name + "\n") != std::string::npos)
            << k.name;
    }
}
