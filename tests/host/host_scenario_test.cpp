// Scenario files: a load/save round trip reads back the same text, the host's own lines and the
// module's lines go where they belong, and bad input gives an error or a log line, never a crash.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "host_test_support.h"

using namespace vhost_test;
using namespace std::string_literals;

namespace {

// A vessel's place in orbit, as saves write it.
const std::string kOrbit = "  STATUS Orbiting Earth\n  RPOS 7000000 0 0\n  RVEL 0 0 7500\n";

const char *kMixed = R"(BEGIN_DESC
Round trip
END_DESC

BEGIN_ENVIRONMENT
  System Sol
  Date MJD 60000.123456789
END_ENVIRONMENT

BEGIN_FOCUS
  Ship Child
END_FOCUS

BEGIN_SHIPS
Free:HostTest/hosttest
  STATUS Orbiting Earth
  RPOS 6700000.123 1234.5 -200.25
  RVEL 1.5 7000.1 -3.3
  AROT 10.1 -20.2 30.3
  VROT 0.01 -4.94065645841247e-324 0.03
  PRPLEVEL 0:0.3
  THLEVEL 1:0.7
  NAVMODE 1
  COUNTER 42
END
Pad:HostTest/hosttest
  STATUS Landed Earth
  POS -80.6040 28.6083
  HEADING 135.3
END
Child:HostTest/hosttest
  STATUS Orbiting Earth
  RPOS 0 0 0
  RVEL 0 0 0
  ATTACHED 0:0,Pad
END
Plain:HostTest/plain
  STATUS Orbiting Earth
  RPOS 7000000 0 0
  RVEL 0 0 7546
END
END_SHIPS
)";

}  // namespace

TEST(HostScenario, LoadSaveLoadSaveGivesTheSameFile) {
    std::string first, second;
    {
        auto w = MakeWorld();
        std::string error;
        ASSERT_TRUE(w->LoadScenario(WriteScenario("mixed", kMixed), error)) << error;
        ASSERT_TRUE(w->SaveScenario(TempPath("saved1"), error)) << error;
        first = ReadFile(TempPath("saved1"));
    }
    {
        auto w = MakeWorld();
        std::string error;
        ASSERT_TRUE(w->LoadScenario(TempPath("saved1"), error)) << error;
        ASSERT_TRUE(w->SaveScenario(TempPath("saved2"), error)) << error;
        second = ReadFile(TempPath("saved2"));
    }
    EXPECT_EQ(first, second);
    // The host's lines and the module's own line come back as given.
    for (const char *line : {"  RPOS 6700000.123 1234.5 -200.25", "  AROT 10.1 -20.2 30.3",
                             "  VROT 0.01 -4.94065645841247e-324 0.03", "  PRPLEVEL 0:0.3", "  THLEVEL 1:0.7",
                             "  NAVMODE 1", "  COUNTER 42", "  POS -80.604 28.6083", "  HEADING 135.3",
                             "  ATTACHED 0:0,Pad", "Date MJD 60000.123456789", "Ship Child"})
        EXPECT_NE(first.find(line), std::string::npos) << line << "\n" << first;
}

// Each vessel's own text is its block of the whole scenario's, in the order of the ships.
TEST(HostScenario, VesselTextIsItsBlockOfTheScenario) {
    auto w = MakeWorld();
    std::string error;
    ASSERT_TRUE(w->LoadScenario(WriteScenario("blocks", kMixed), error)) << error;
    const std::string text = w->ScenarioText();
    const size_t from = text.find("BEGIN_SHIPS\n") + 12, to = text.find("END_SHIPS\n");
    ASSERT_LT(from, to);
    std::string blocks;
    for (const char *name : {"Free", "Pad", "Child", "Plain"}) blocks += w->VesselScenarioText(name);
    EXPECT_EQ(blocks, text.substr(from, to - from));
    const std::string free = w->VesselScenarioText("free");  // names in any case, as everywhere
    EXPECT_EQ(free.rfind("Free:HostTest/hosttest\n", 0), 0u) << free;
    EXPECT_NE(free.find("\n  COUNTER 42\n"), std::string::npos) << free;
    EXPECT_EQ(free.substr(free.size() - 4), "END\n");
    EXPECT_EQ(w->VesselScenarioText("Nobody"), "");
}

TEST(HostScenario, HostLinesSetTheStateAndScenarioAttachmentsAreMade) {
    auto w = MakeWorld();
    std::string error;
    ASSERT_TRUE(w->LoadScenario(WriteScenario("mixed", kMixed), error)) << error;
    vhost::VesselView f = w->View("Free");
    EXPECT_EQ(f.rpos.x, 6700000.123);
    EXPECT_EQ(f.rvel.y, 7000.1);
    // Below the smallest normal double: the nearest subnormal, as saves write it.
    EXPECT_EQ(f.vrot.y, -std::numeric_limits<double>::denorm_min());
    EXPECT_EQ(f.propellant[0].mass, 0.3 * 500.0);
    EXPECT_EQ(f.thrusters[1].level, 0.7);
    EXPECT_EQ(f.navmodes, std::vector<int>{1});
    vhost::VesselView pad = w->View("Pad");
    EXPECT_EQ(pad.status, vhost::FlightStatus::Landed);
    EXPECT_NEAR(pad.longitude, -80.604 * RAD, 1e-9);
    EXPECT_EQ(pad.attachments[0].attached, "Child");
    vhost::VesselView child = w->View("Child");
    ASSERT_EQ(child.attachments.size(), 2u);
    EXPECT_EQ(child.attachments[1].attached, "Pad");
    // The child's "P" point (0,-2,0) sits on the pad's "C" point (0,2,0): 4 m above the pad's origin.
    EXPECT_NEAR(length(child.rpos - pad.rpos), 4.0, 1e-6);
}

// A scenario's vessels are created first, then attached: the vessel on its parent is named as attached
// when it is created, and its "attached" event follows the creation of every vessel.
TEST(HostScenario, AttachmentsAreLoggedAfterEveryVesselIsCreated) {
    auto w = MakeWorld();
    std::string error;
    ASSERT_TRUE(w->LoadScenario(WriteScenario("order", kMixed), error)) << error;
    std::vector<std::string> order;
    for (const vhost::Event &e : w->Events()) {
        if (e.kind != "created" && e.kind != "attached") continue;
        order.push_back(e.kind + " " + e.vessel);
        if (e.kind == "attached") {
            EXPECT_EQ(e.text, "to Pad at C");
        } else if (e.vessel == "Child") {
            EXPECT_NE(e.text.find(" attached to Pad at C rpos ("), std::string::npos) << e.text;
        } else {
            EXPECT_EQ(e.text.find("attached"), std::string::npos) << e.text;
        }
    }
    EXPECT_EQ(order, (std::vector<std::string>{"created Free", "created Pad", "created Child",
                                               "created Plain", "attached Child"}));
    // A vessel that is attached takes its place from its parent: it needs no place lines of its own.
    w.reset();
    auto bare = MakeWorld();
    ASSERT_TRUE(
        bare->LoadScenario(WriteScenario("bare", "BEGIN_SHIPS\nPad:HostTest/hosttest\n" + kOrbit +
                                                     "END\nChild:HostTest/hosttest\n  ATTACHED 0:0,Pad\n"
                                                     "END\nEND_SHIPS\n"),
                           error))
        << error;
    EXPECT_EQ(bare->View("Child").attachments[1].attached, "Pad");
}

// The host's state lines set where a vessel is: one that cannot be honoured refuses the scenario with
// the file and line, instead of leaving the vessel at the body's centre or on the ground at 0, 0.
TEST(HostScenario, StateLinesThatCannotBeHonouredAreRefusedWithFileAndLine) {
    struct Case {
        const char *line;
        const char *reason;      // empty: the scenario loads
        const char *place = "";  // the lines that give its place, after the line
    };
    const Case cases[] = {
        {"RPOS nan 0 0", "three finite numbers expected"},
        {"RPOS 6671010 abc 0", "three finite numbers expected"},
        {"RPOS 6671010", "three finite numbers expected"},
        {"RPOS", "three finite numbers expected"},
        {"RPOS 6671010 0 0 0", "three finite numbers expected"},
        {"RVEL 0 0 1e999", "three finite numbers expected"},
        {"RVEL 0 -inf 0", "three finite numbers expected"},
        {"AROT 0 nan 0", "three finite numbers expected"},
        {"VROT 0 0 0.5rad", "three finite numbers expected"},
        {"POS nan 0", "longitude and latitude expected, two finite numbers (deg)"},
        {"POS -80.6", "longitude and latitude expected, two finite numbers (deg)"},
        {"POS -80.6 95", "latitude 95 outside -90..90"},
        {"POS -80.6 -90.000001", "latitude -90.000001 outside -90..90"},
        {"HEADING 1e999", "one finite number expected (deg)"},
        {"STATUS Orbiting Mars", "no body Mars (Earth is the only one)"},
        {"STATUS Flying Earth", "Landed or Orbiting and the body expected"},
        {"STATUS", "Landed or Orbiting and the body expected"},
        // Keys in any case, like the modules' own keys.
        {"rpos nan 0 0", "three finite numbers expected"},
        {"Status orbiting mars", "no body mars (Earth is the only one)"},
        // Positions and velocities whose lengths a step or a report could not compute.
        {"RPOS 1e308 -4.94065645841247e-324 0", "more than 1e+80 m from the body's centre"},
        {"RPOS 0 -6.1e79 8e79", "more than 1e+80 m from the body's centre"},
        {"RVEL 0 0 -1.0000000000000002e40", "a speed of more than 1e+40 m/s"},
        {"RVEL 6.1e39 8e39 0", "a speed of more than 1e+40 m/s"},
        // The edges of what may be.
        {"POS 540 90", "", "STATUS Landed Earth"},
        {"POS -80.6 -90", "", "STATUS Landed Earth"},
        {"RPOS 1e80 -4.94065645841247e-324 0", "", "STATUS Orbiting Earth\n  RVEL 0 0 0"},
        {"RVEL 0 0 -1e40", "", "STATUS Orbiting Earth\n  RPOS 7e6 0 0"},
        {"STATUS landed EARTH", "", "POS 0 0"},
    };
    for (const Case &c : cases) {
        // The line is the file's 10th: the blank line counts, and the lines around it are not blamed.
        const std::string text = "BEGIN_SHIPS\nP:HostTest/plain\n" + kOrbit +
                                 "END\n\nA:HostTest/hosttest\n  COUNTER 5\n  " + std::string(c.line) +
                                 "\n  COUNTER 6\n  " + c.place + "\nEND\nEND_SHIPS\n";
        auto w = MakeWorld();
        std::string error;
        const std::string path = WriteScenario("state", text);
        const bool loaded = w->LoadScenario(path, error);
        if (*c.reason == '\0') {
            EXPECT_TRUE(loaded) << c.line << ": " << error;
            continue;
        }
        EXPECT_FALSE(loaded) << c.line;
        EXPECT_EQ(error, path + ":10: vessel \"A\": malformed line \"" + c.line + "\": " + c.reason);
        EXPECT_EQ(oapiGetVesselCount(), 0u) << c.line;
    }
}

// Host keys and the words of STATUS in lower case set the state as in upper case.
TEST(HostScenario, HostKeysCompareWithoutRegardToCase) {
    auto w = MakeWorld();
    std::string error;
    const char *text =
        "BEGIN_SHIPS\nA:HostTest/hosttest\n  status orbiting earth\n  rpos 7000000 0 0\n"
        "  Rvel 0 0 7500\n  arot 0 90 0\n  vROT 0.5 0 0\n  prplevel 0:0.25\n  navmode 1\nEND\n"
        "B:HostTest/hosttest\n  status landed earth\n  pos 10 20\n  heading 30\nEND\nEND_SHIPS\n";
    ASSERT_TRUE(w->LoadScenario(WriteScenario("lower", text), error)) << error;
    vhost::VesselView a = w->View("A");
    EXPECT_EQ(a.status, vhost::FlightStatus::Free);
    EXPECT_EQ(a.rpos.x, 7000000.0);
    EXPECT_EQ(a.rvel.z, 7500.0);
    EXPECT_EQ(a.vrot.x, 0.5);
    EXPECT_EQ(a.propellant[0].mass, 0.25 * 500.0);
    EXPECT_EQ(a.navmodes, std::vector<int>{1});
    const std::string saved = w->ScenarioText();
    EXPECT_NE(saved.find("  AROT 0 90 0\n"), std::string::npos) << saved;
    vhost::VesselView b = w->View("B");
    EXPECT_EQ(b.status, vhost::FlightStatus::Landed);
    EXPECT_NEAR(b.longitude, 10 * RAD, 1e-12);
    EXPECT_NEAR(b.latitude, 20 * RAD, 1e-12);
    EXPECT_NE(saved.find("  HEADING 30\n"), std::string::npos) << saved;
}

// A file cut anywhere before the end of its END_SHIPS line is refused: loading the vessels before the
// cut would make their save drop the others for good.
TEST(HostScenario, ScenarioCutShortIsRefused) {
    const std::string full = kMixed;
    const size_t end = full.find("END_SHIPS\n") + 9;
    for (size_t cut = 0; cut <= full.size(); ++cut) {
        auto w = MakeWorld();
        std::string error;
        const bool loaded = w->LoadScenario(WriteScenario("cut", full.substr(0, cut)), error);
        ASSERT_EQ(loaded, cut >= end) << "cut after byte " << cut << ": " << error;
        if (!loaded) {
            EXPECT_EQ(oapiGetVesselCount(), 0u) << "cut after byte " << cut;
        }
    }
    // Cut at the ends of lines: the error says what does not end, and where it began.
    struct Case {
        const char *after;  // the cut follows the first line that is this
        const char *expected;
    };
    const Case cases[] = {
        {"BEGIN_SHIPS", ":14: BEGIN_SHIPS has no END_SHIPS (the file ends at line 14)"},
        {"END", ":14: BEGIN_SHIPS has no END_SHIPS (the file ends at line 25)"},
        {"  COUNTER 42", ":15: vessel block of \"Free\" has no END (the file ends at line 24)"},
        {"  ATTACHED 0:0,Pad", ":31: vessel block of \"Child\" has no END (the file ends at line 35)"},
    };
    for (const Case &c : cases) {
        const size_t at = full.find("\n" + std::string(c.after) + "\n") + 1 + std::strlen(c.after) + 1;
        auto w = MakeWorld();
        std::string error;
        const std::string path = WriteScenario("cutline", full.substr(0, at));
        EXPECT_FALSE(w->LoadScenario(path, error));
        EXPECT_EQ(error, path + c.expected);
    }
}

TEST(HostScenario, BadInputGivesAnErrorOrALogLineNeverACrash) {
    struct Case {
        const char *name;
        std::string text;
        bool loads;
        const char *message;  // in the error, or in a log line when the scenario loads
    };
    std::string longLine(5000, 'x');
    const std::string kPlain = "BEGIN_SHIPS\nP:HostTest/plain\n" + kOrbit + "END\n";
    const Case cases[] = {
        {"longline",
         "BEGIN_SHIPS\nA:HostTest/hosttest\n" + kOrbit + "  COUNTER " + longLine + "\nEND\nEND_SHIPS\n", true,
         "longer than 255"},
        {"badnumber", "BEGIN_SHIPS\nA:HostTest/hosttest\n  RPOS 7e6 zero 0\nEND\nEND_SHIPS\n", false,
         ":3: vessel \"A\": malformed line \"RPOS 7e6 zero 0\": three finite numbers expected"},
        {"hugenumber", "BEGIN_SHIPS\nA:HostTest/hosttest\n  RVEL 1e999 0 0\nEND\nEND_SHIPS\n", false,
         ":3: vessel \"A\": malformed line \"RVEL 1e999 0 0\": three finite numbers expected"},
        {"badlevel", "BEGIN_SHIPS\nA:HostTest/hosttest\n" + kOrbit + "  PRPLEVEL x:1\nEND\nEND_SHIPS\n", true,
         "malformed line \"PRPLEVEL x:1\" ignored"},
        {"unknownline", "BEGIN_SHIPS\nA:HostTest/plain\n" + kOrbit + "  WIBBLE 3\nEND\nEND_SHIPS\n", true,
         "unknown line"},
        {"noend", "BEGIN_SHIPS\nA:HostTest/hosttest\n  COUNTER 1\n", false, "has no END"},
        {"noclass", "BEGIN_SHIPS\nA\nEND\nEND_SHIPS\n", false, "expected NAME:CLASS"},
        {"baddate", "BEGIN_ENVIRONMENT\n  Date MJD soon\nEND_ENVIRONMENT\n", false, "malformed date"},
        // ATTACHED lines that cannot be honoured refuse the scenario, naming the vessel and the reason.
        {"noparent", "BEGIN_SHIPS\nA:HostTest/hosttest\n  ATTACHED 0:9,Nobody\nEND\nEND_SHIPS\n", false,
         "vessel \"A\" cannot be attached to \"Nobody\": no vessel of that name"},
        {"selfattach", "BEGIN_SHIPS\nA:HostTest/hosttest\n  ATTACHED 0:0,a\nEND\nEND_SHIPS\n", false,
         "vessel \"A\" cannot be attached to \"a\": a vessel cannot be attached to itself"},
        {"cycle",
         kPlain + "A:HostTest/hosttest\n  ATTACHED 0:0,B\nEND\nB:HostTest/hosttest\n  ATTACHED 0:0,A\nEND\n"
                  "END_SHIPS\n",
         false, "vessel \"B\" cannot be attached to \"A\": attaching it to A would close a loop"},
        {"parentpoint",
         kPlain + "A:HostTest/hosttest\n" + kOrbit +
             "END\nB:HostTest/hosttest\n  ATTACHED 0:2147483647,A\nEND\n"
             "END_SHIPS\n",
         false, "vessel \"B\" cannot be attached to \"A\": A has no point 2147483647 for children"},
        {"ownpoint",
         kPlain + "A:HostTest/hosttest\n" + kOrbit +
             "END\nB:HostTest/hosttest\n  ATTACHED 1:0,A\nEND\nEND_SHIPS\n",
         false, "vessel \"B\" cannot be attached to \"A\": B has no point 1 towards a parent"},
        {"samepoint",
         kPlain + "A:HostTest/hosttest\n" + kOrbit +
             "END\nB:HostTest/hosttest\n  ATTACHED 0:0,A\nEND\n"
             "C:HostTest/hosttest\n  ATTACHED 0:0,A\nEND\nEND_SHIPS\n",
         false, "vessel \"C\" cannot be attached to \"A\": point 0 of A holds B"},
        {"hugepoint",
         kPlain + "A:HostTest/hosttest\n" + kOrbit +
             "END\nB:HostTest/hosttest\n  ATTACHED 0:4294967296,A\nEND\n"
             "END_SHIPS\n",
         false, "vessel \"B\" cannot be attached to \"\": its ATTACHED line is malformed"},
        // One rule for names: no control characters (NUL included) or colons; no two alike but for case.
        {"nulname", "BEGIN_SHIPS\nA\0B:HostTest/plain\nEND\nEND_SHIPS\n"s, false,
         "vessel name \"A\\x00B\" holds the control character \\x00"},
        {"casename",
         "BEGIN_SHIPS\nProbe:HostTest/plain\n" + kOrbit + "END\nPROBE:HostTest/plain\n" + kOrbit +
             "END\nEND_SHIPS\n",
         false, "a vessel named \"Probe\" exists already"},
    };
    for (const Case &c : cases) {
        auto w = MakeWorld();
        std::string error;
        bool loaded = w->LoadScenario(WriteScenario(c.name, c.text), error);
        EXPECT_EQ(loaded, c.loads) << c.name << ": " << error;
        std::string found = error;
        for (const vhost::Event &e : EventsOf(*w, "log")) found += "\n" + e.text;
        EXPECT_NE(found.find(c.message), std::string::npos) << c.name << ": " << found;
        // A refused scenario leaves no vessel behind.
        if (!c.loads) {
            EXPECT_EQ(oapiGetVesselCount(), 0u) << c.name;
        }
    }
    auto w = MakeWorld();
    std::string error;
    EXPECT_FALSE(w->LoadScenario("/nonexistent/dir/none.scn", error));
    EXPECT_NE(error.find("cannot open scenario"), std::string::npos);
    EXPECT_FALSE(w->SaveScenario("/nonexistent/dir/out.scn", error));
    EXPECT_NE(error.find("cannot write"), std::string::npos);
}

// The host's lines with values outside their range: fill and thruster levels are held within 0 and 1;
// a negative tank or thruster number, a navigation mode that does not exist or a negative point in an
// ATTACHED line makes the line malformed: it is ignored with a log line, or refuses the scenario for
// ATTACHED.
TEST(HostScenario, HostLinesWithValuesOutOfRange) {
    struct Case {
        const char *line;
        const char *message;  // in the error or a log line, or nullptr for none
        bool (*holds)(
            const vhost::VesselView &a);  // the test module's vessel: one 500 kg tank, two thrusters
    };
    const Case cases[] = {
        {"PRPLEVEL 0:1.5", nullptr, [](const vhost::VesselView &a) { return a.propellant[0].mass == 500.0; }},
        {"PRPLEVEL 0:-0.5", nullptr, [](const vhost::VesselView &a) { return a.propellant[0].mass == 0.0; }},
        {"THLEVEL 1:1.5", nullptr, [](const vhost::VesselView &a) { return a.thrusters[1].level == 1.0; }},
        {"THLEVEL 0:0.5 1:-0.3", nullptr,
         [](const vhost::VesselView &a) {
             return a.thrusters[0].level == 0.5 && a.thrusters[1].level == 0.0;
         }},
        {"PRPLEVEL -1:0.5", "malformed line \"PRPLEVEL -1:0.5\"",
         [](const vhost::VesselView &a) { return a.propellant[0].mass == 500.0; }},
        {"THLEVEL 0:0.5 -1:0.5", "malformed line \"THLEVEL 0:0.5 -1:0.5\"",
         [](const vhost::VesselView &a) {
             return a.thrusters[0].level == 0.0 && a.thrusters[1].level == 0.0;
         }},
        {"NAVMODE 0", "malformed line \"NAVMODE 0\"",
         [](const vhost::VesselView &a) { return a.navmodes.empty(); }},
        {"NAVMODE 1 0", "malformed line \"NAVMODE 1 0\"",
         [](const vhost::VesselView &a) { return a.navmodes.empty(); }},
        {"NAVMODE 32", "malformed line \"NAVMODE 32\"",
         [](const vhost::VesselView &a) { return a.navmodes.empty(); }},
        {"ATTACHED -1:0,P", "vessel \"A\" cannot be attached to \"\": its ATTACHED line is malformed",
         nullptr},
        {"ATTACHED 0:-1,P", "vessel \"A\" cannot be attached to \"\": its ATTACHED line is malformed",
         nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        auto w = MakeWorld();
        std::string error;
        const bool loaded =
            w->LoadScenario(WriteScenario("range", "BEGIN_SHIPS\nP:HostTest/hosttest\n" + kOrbit +
                                                       "END\nA:HostTest/hosttest\n" + kOrbit + "  " +
                                                       std::string(c.line) + "\nEND\nEND_SHIPS\n"),
                            error);
        EXPECT_EQ(loaded, c.holds != nullptr) << error;
        std::string found = error;
        for (const vhost::Event &e : EventsOf(*w, "log")) found += "\n" + e.text;
        if (c.message) {
            EXPECT_NE(found.find(c.message), std::string::npos) << found;
        } else {
            EXPECT_EQ(found.find("malformed"), std::string::npos) << found;
        }
        if (loaded) {
            EXPECT_TRUE(c.holds(w->View("A")));
        }
    }
}

// A vessel line of exactly 255 characters is read, a longer one skipped with a log line; PRPLEVEL and
// THLEVEL lines fill up to 255 characters before they go on over another line of the same key.
TEST(HostScenario, LinesOfExactlyTheLimitAreReadAndWritten) {
    for (const size_t length : {size_t{255}, size_t{256}}) {
        SCOPED_TRACE(length);
        std::string counter = "COUNTER ";
        counter += std::string(length - counter.size() - 2, '0') + "42";
        ASSERT_EQ(counter.size(), length);
        auto w = MakeWorld();
        std::string error;
        ASSERT_TRUE(w->LoadScenario(WriteScenario("limit", "BEGIN_SHIPS\nA:HostTest/hosttest\n" + kOrbit +
                                                               "  " + counter + "\nEND\nEND_SHIPS\n"),
                                    error))
            << error;
        const bool read = length <= 255;
        EXPECT_NE(w->VesselScenarioText("A").find(read ? "COUNTER 42\n" : "COUNTER 0\n"), std::string::npos);
        bool logged = false;
        for (const vhost::Event &e : EventsOf(*w, "log"))
            logged |= e.text.find("longer than 255") != std::string::npos;
        EXPECT_EQ(logged, !read);
    }
    // "  PRPLEVEL" and a pair " <n>:1" for each full tank: 10 + 10 x 4 + 41 x 5 = 255 characters for
    // tanks 0 to 50.
    auto w = MakeWorld();
    VESSEL *v = oapiGetVesselInterface(
        w->CreateVessel("P", "HostTest/plain", FreeStatus(_V(7e6, 0, 0), _V(0, 0, 7500))));
    ASSERT_NE(v, nullptr);
    const auto levelLines = [&w] {
        std::vector<std::string> lines;
        std::istringstream in(w->VesselScenarioText("P"));
        for (std::string line; std::getline(in, line);)
            if (line.rfind("  PRPLEVEL ", 0) == 0) lines.push_back(line);
        return lines;
    };
    for (int i = 0; i < 51; ++i) v->CreatePropellantResource(10.0);
    std::vector<std::string> lines = levelLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].size(), 255u);
    EXPECT_EQ(lines[0].substr(lines[0].size() - 5), " 50:1");
    v->CreatePropellantResource(10.0);
    lines = levelLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].size(), 255u);
    EXPECT_EQ(lines[1], "  PRPLEVEL 51:1");
}

// A fill level read from a scenario is written back as read while the tank's mass is unchanged, even
// one outside 0..1 or one that the mass would not give back to the last digit; once the mass changes
// the level written is the new one. Navigation modes 1 to 31 all go into the save.
TEST(HostScenario, LevelsAndModesAreWrittenBackAsReadWhileUnchanged) {
    for (const char *level : {"1.5", "0.0006493499999999999"}) {
        SCOPED_TRACE(level);
        auto w = MakeWorld();
        std::string error;
        ASSERT_TRUE(w->LoadScenario(
            WriteScenario("asread", std::string("BEGIN_SHIPS\nA:HostTest/hosttest\n"
                                                "  STATUS Orbiting Earth\n  RPOS 7000000 0 0\n"
                                                "  RVEL 0 0 7500\n  PRPLEVEL 0:") +
                                        level + "\n  NAVMODE 1 31\nEND\nEND_SHIPS\n"),
            error))
            << error;
        const std::string saved = w->VesselScenarioText("A");
        EXPECT_NE(saved.find("\n  PRPLEVEL 0:" + std::string(level) + "\n"), std::string::npos) << saved;
        EXPECT_NE(saved.find("\n  NAVMODE 1 31\n"), std::string::npos) << saved;
        VESSEL *v = w->Interface("A");
        v->SetPropellantMass(v->GetPropellantHandleByIndex(0), 250.0);
        EXPECT_NE(w->VesselScenarioText("A").find("\n  PRPLEVEL 0:0.5\n"), std::string::npos);
    }
}

// State values are written in the shortest form that reads back to the same double: 16 or 17 digits
// where it takes them.
TEST(HostScenario, StateValuesAreWrittenInTheShortestFormThatReadsBack) {
    auto w = MakeWorld();
    ASSERT_NE(
        w->CreateVessel("V", "HostTest/plain", FreeStatus(_V(7e6 + 1.0 / 3, 0, 0), _V(0, 0.1 + 0.2, 7500))),
        nullptr);
    const std::string text = w->VesselScenarioText("V");
    EXPECT_NE(text.find("\n  RPOS 7000000.333333333 0 0\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n  RVEL 0 0.30000000000000004 7500\n"), std::string::npos) << text;
}

// Files that cannot be loaded as they are meant are refused with one error that names the file, the
// line and the vessel, and leave no vessel behind: blocks that run into each other, a block outside
// the ships section, an environment or focus line the host does not know or cannot honour, a vessel
// whose place is not given, a host line over the line limit, a value no run can use, a line given
// twice and a line holding a NUL byte.
TEST(HostScenario, FilesThatWouldLoadWronglyAreRefusedWithFileLineAndVessel) {
    struct Case {
        const char *name;
        std::string text;
        std::string expected;  // the error after "<file>:"
    };
    const std::string longRpos = "  RPOS 7000000." + std::string(250, '0') + " 0 0\n";
    const Case cases[] = {
        // Blocks that run into each other.
        {"runinto",
         "BEGIN_SHIPS\nA:HostTest/hosttest\n" + kOrbit + "B:HostTest/plain\n" + kOrbit + "END\nEND_SHIPS\n",
         "6: vessel \"A\": the line \"B:HostTest/plain\" begins a vessel, but the block of A from line 2 has "
         "no END"},
        {"runinto_pad",
         "BEGIN_SHIPS\nPad:HostTest/hosttest\n  STATUS Landed Earth\n  POS -80.6 28.6\nSat:HostTest/plain\n" +
             kOrbit + "END\nEND_SHIPS\n",
         "5: vessel \"Pad\": the line \"Sat:HostTest/plain\" begins a vessel, but the block of Pad from line "
         "2 "
         "has no END"},
        {"runinto_comment",
         "BEGIN_SHIPS\nA:HostTest/hosttest\n" + kOrbit + "  COUNTER 3\nB:HostTest/plain ; x\n" + kOrbit +
             "END\nEND_SHIPS\n",
         "7: vessel \"A\": the line \"B:HostTest/plain ; x\" begins a vessel, but the block of A from line 2 "
         "has no END"},
        // A block outside the ships section.
        {"afterships",
         "BEGIN_SHIPS\nA:HostTest/hosttest\n" + kOrbit + "END\nEND_SHIPS\nB:HostTest/plain\n" + kOrbit +
             "END\n",
         "8: vessel \"B\": its block lies outside BEGIN_SHIPS ... END_SHIPS"},
        {"beforeships", "B:HostTest/plain\n" + kOrbit + "END\nBEGIN_SHIPS\nEND_SHIPS\n",
         "1: vessel \"B\": its block lies outside BEGIN_SHIPS ... END_SHIPS"},
        // Environment and focus.
        {"unknownenv", "BEGIN_ENVIRONMENT\n  Dat MJD 60000.5\nEND_ENVIRONMENT\nBEGIN_SHIPS\nEND_SHIPS\n",
         "2: unknown line \"Dat MJD 60000.5\" in the environment (expected Date MJD <days> or System "
         "<name>)"},
        {"unknownfocus",
         "BEGIN_FOCUS\n  Vessel A\nEND_FOCUS\nBEGIN_SHIPS\nA:HostTest/plain\n" + kOrbit + "END\nEND_SHIPS\n",
         "2: unknown line \"Vessel A\" in the focus (expected Ship <name>)"},
        {"hugedate", "BEGIN_ENVIRONMENT\n  Date MJD 1e308\nEND_ENVIRONMENT\nBEGIN_SHIPS\nEND_SHIPS\n",
         "2: date MJD 1e308 outside the dates the host computes with (MJD -10000000 to 10000000)"},
        {"lowdate", "BEGIN_ENVIRONMENT\n  Date MJD -10000000.5\nEND_ENVIRONMENT\nBEGIN_SHIPS\nEND_SHIPS\n",
         "2: date MJD -10000000.5 outside the dates the host computes with (MJD -10000000 to 10000000)"},
        {"nofocus",
         "BEGIN_FOCUS\n  Ship Vireo9x\nEND_FOCUS\nBEGIN_SHIPS\nVireo9:HostTest/plain\n" + kOrbit +
             "END\nEND_SHIPS\n",
         "2: no vessel named \"Vireo9x\" for the focus"},
        // A free vessel whose place is not given.
        {"landednopos",
         "BEGIN_SHIPS\nA:HostTest/hosttest\n  STATUS Landed Earth\n  HEADING 30\nEND\nEND_SHIPS\n",
         "2: vessel \"A\": its place is not given: STATUS Landed without POS"},
        {"nostatus", "BEGIN_SHIPS\nA:HostTest/hosttest\n  POS -80.6 28.6\n  HEADING 30\nEND\nEND_SHIPS\n",
         "2: vessel \"A\": its place is not given: no STATUS line"},
        {"norpos", "BEGIN_SHIPS\nA:HostTest/hosttest\n  STATUS Orbiting Earth\nEND\nEND_SHIPS\n",
         "2: vessel \"A\": its place is not given: STATUS Orbiting without RPOS and RVEL"},
        {"norvel",
         "BEGIN_SHIPS\nA:HostTest/hosttest\n  STATUS Orbiting Earth\n  RPOS 7000000 0 0\nEND\nEND_SHIPS\n",
         "2: vessel \"A\": its place is not given: STATUS Orbiting without RVEL"},
        {"noplace", "BEGIN_SHIPS\nA:HostTest/plain\nEND\nEND_SHIPS\n",
         "2: vessel \"A\": its place is not given: no STATUS line"},
        // A host line that the line limit would skip.
        {"longrpos",
         "BEGIN_SHIPS\nA:HostTest/hosttest\n  STATUS Orbiting Earth\n" + longRpos +
             "  RVEL 0 0 7500\nEND\nEND_SHIPS\n",
         "4: vessel \"A\": RPOS line longer than 255 characters"},
        // Values no run can use.
        {"farrpos",
         "BEGIN_SHIPS\nA:HostTest/hosttest\n  STATUS Orbiting Earth\n  RPOS 1e160 0 0\n  RVEL 0 0 "
         "7500\nEND\nEND_SHIPS\n",
         "4: vessel \"A\": malformed line \"RPOS 1e160 0 0\": more than 1e+80 m from the body's centre"},
        // Lines given twice.
        {"twostatus",
         "BEGIN_SHIPS\nA:HostTest/hosttest\n" + kOrbit + "  STATUS Landed Earth\n  POS 0 0\nEND\nEND_SHIPS\n",
         "6: vessel \"A\": a second STATUS line (the first is line 3)"},
        {"twopos",
         "BEGIN_SHIPS\nA:HostTest/hosttest\n  STATUS Landed Earth\n  POS 0 0\n  pos 1 1\nEND\nEND_SHIPS\n",
         "5: vessel \"A\": a second POS line (the first is line 4)"},
        {"tworpos", "BEGIN_SHIPS\nA:HostTest/hosttest\n" + kOrbit + "  RPOS 8000000 0 0\nEND\nEND_SHIPS\n",
         "6: vessel \"A\": a second RPOS line (the first is line 4)"},
        {"tworvel", "BEGIN_SHIPS\nA:HostTest/hosttest\n" + kOrbit + "  RVEL 0 0 7000\nEND\nEND_SHIPS\n",
         "6: vessel \"A\": a second RVEL line (the first is line 5)"},
        {"twoattached",
         "BEGIN_SHIPS\nP:HostTest/hosttest\n" + kOrbit +
             "END\nA:HostTest/hosttest\n  ATTACHED 0:0,P\n"
             "  ATTACHED 0:0,P\nEND\nEND_SHIPS\n",
         "9: vessel \"A\": a second ATTACHED line (the first is line 8)"},
        {"twodates",
         "BEGIN_ENVIRONMENT\n  Date MJD 60000.5\n  Date MJD "
         "51544.5\nEND_ENVIRONMENT\nBEGIN_SHIPS\nEND_SHIPS\n",
         "3: a second Date line (the first is line 2)"},
        // A line holding a NUL byte.
        {"nul",
         "BEGIN_SHIPS\nA:HostTest/hosttest\n  STATUS Orbiting Earth\n  RPOS 7000000 0 0\n  RVEL 0 0 7500\0"
         "0\nEND\nEND_SHIPS\n"s,
         "5: vessel \"A\": the line holds a NUL byte"},
        {"nulmodule",
         "BEGIN_SHIPS\nA:HostTest/hosttest\n" + kOrbit +
             "  COUNTER 4\0"
             "2\nEND\nEND_SHIPS\n"s,
         "6: vessel \"A\": the line holds a NUL byte"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto w = MakeWorld();
        std::string error;
        const std::string path = WriteScenario(c.name, c.text);
        EXPECT_FALSE(w->LoadScenario(path, error));
        EXPECT_EQ(error, path + ":" + c.expected);
        EXPECT_EQ(oapiGetVesselCount(), 0u);
    }
}

// The section markers and the keys of the environment and the focus are read in any case, blanks are
// spaces or tabs, a comment may follow a marker and a leading byte-order mark is skipped: each file
// loads with both vessels where their blocks put them, the date and the focus as written.
TEST(HostScenario, MarkersAndKeysInAnyCaseLoadAsMeant) {
    const std::string env = "BEGIN_ENVIRONMENT\n  Date MJD 60000.5\nEND_ENVIRONMENT\n";
    const std::string focus = "BEGIN_FOCUS\n  Ship B\nEND_FOCUS\n";
    const std::string ships = "BEGIN_SHIPS\nA:HostTest/hosttest\n" + kOrbit + "END\nB:HostTest/plain\n" +
                              "  STATUS Landed Earth\n  POS 10 20\nEND\nEND_SHIPS\n";
    auto replaced = [](std::string text, const std::string &from, const std::string &to) {
        const size_t at = text.find(from);
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    const std::string whole = env + focus + ships;
    struct Case {
        const char *name;
        std::string text;
    };
    const Case cases[] = {
        {"asis", whole},
        {"dateinlower", replaced(whole, "Date MJD", "date mjd")},
        {"dateinupper", replaced(whole, "Date MJD", "DATE MJD")},
        {"shipinlower", replaced(whole, "Ship B", "ship B")},
        {"shipinupper", replaced(whole, "Ship B", "SHIP B")},
        {"shiptab", replaced(whole, "Ship B", "Ship\tB")},
        {"datetabs", replaced(whole, "Date MJD 60000.5", "Date\tMJD\t60000.5")},
        {"markersinlower", replaced(replaced(replaced(whole, "BEGIN_ENVIRONMENT", "begin_environment"),
                                             "END_FOCUS", "end_focus"),
                                    "BEGIN_SHIPS", "Begin_Ships")},
        {"bom", "\xEF\xBB\xBF" + whole},
        {"endinlower", replaced(whole, "END\nB:", "end\nB:")},
        {"endcomment", replaced(whole, "END\nB:", "END ; the pad follows\nB:")},
        {"endshipscomment", replaced(whole, "END_SHIPS\n", "end_ships ; last\n")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto w = MakeWorld();
        std::string error;
        ASSERT_TRUE(w->LoadScenario(WriteScenario(c.name, c.text), error)) << error;
        EXPECT_EQ(w->Mjd(), 60000.5);
        EXPECT_EQ(w->Focus(), oapiGetVesselByName("B"));
        const vhost::VesselView a = w->View("A"), b = w->View("B");
        EXPECT_EQ(a.rpos.x, 7000000.0);
        EXPECT_EQ(b.status, vhost::FlightStatus::Landed);
        EXPECT_NEAR(b.longitude, 10 * RAD, 1e-9);
        for (const vhost::Event &e : EventsOf(*w, "log"))
            EXPECT_EQ(e.text.find("scenario"), std::string::npos) << e.text;
    }
}
