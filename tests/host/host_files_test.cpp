// Files the host reads or loads: class files with impossible values are refused with the file and
// line; only regular files of a bounded size are read; whatever lies in the host root must resolve
// inside it, links followed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

#include "host_test_support.h"
#include "temp_dir.h"

using namespace vhost_test;
namespace fs = std::filesystem;

namespace {

// A host root of its own: the test module hard-linked in, class files written by the test, and links
// and special files planted where the host must refuse them.
class FilesRoot {
public:
    FilesRoot() {
        for (const char *dir : {"Modules", "Meshes/T", "Config/Vessels/T", "Scenarios"})
            fs::create_directories(fs::path(root_.Path()) / dir);
        const fs::path build(VIREO_HOST_ROOT);
        fs::create_hard_link(build / "Modules" / "hosttest.so", root_.File("Modules/hosttest.so"));
    }
    std::string In(const std::string &rel) const { return root_.File(rel); }
    std::string Out(const std::string &rel) const { return outside_.File(rel); }
    void Write(const std::string &path, const std::string &text) const { std::ofstream(path) << text; }
    std::unique_ptr<vhost::HostWorld> World() const {
        vhost::HostSettings s;
        s.root = root_.Path();
        return std::make_unique<vhost::HostWorld>(s);
    }

private:
    vtest::TempDir root_{"hostfiles"}, outside_{"hostfiles_outside"};
};

std::string LastError(const vhost::HostWorld &w) {
    std::vector<vhost::Event> errors = EventsOf(w, "error");
    return errors.empty() ? std::string() : errors.back().text;
}

}  // namespace

TEST(HostFiles, ClassFilesWithImpossibleValuesAreRefusedWithFileAndLine) {
    struct Case {
        const char *text;
        const char *expected;  // after "<file>:<line>: "; empty: the class loads
    };
    const Case cases[] = {
        {"; plain\nMass = -1000\n", "2: Mass must be a positive number"},
        {"Size = 2\nMass = 0\n", "2: Mass must be a positive number"},
        {"mass = 1e-300\nSize = -0.5\n", "2: Size must be a number not below 0"},
        {"Mass = 100\nSize = inf\n", "2: Size = inf is not a finite number"},
        {"Mass = 1e999\n", "1: Mass = 1e999 is not a finite number"},
        {"Mass = 100\n\nFlag = nan\n", "3: Flag = nan is not a finite number"},
        {"Mass = ten\n", "1: Mass must be a positive number"},
        // Values a vessel may have: a size of 0, a tiny mass, text items, a value below the normal
        // doubles (finite all the same).
        {"Mass = 1e-300\nSize = 0\nLabel = infinite\n", ""},
        {"Mass = 100\nFlag = -1e-310\n", ""},
    };
    FilesRoot root;
    auto w = root.World();
    int n = 0;
    for (const Case &c : cases) {
        const std::string cls = "T/c" + std::to_string(n++);
        root.Write(root.In("Config/Vessels/" + cls + ".cfg"), c.text);
        OBJHANDLE h =
            w->CreateVessel("V" + std::to_string(n), cls, FreeStatus(_V(7e6, 0, 0), _V(0, 0, 7500)));
        if (*c.expected == '\0') {
            EXPECT_NE(h, nullptr) << c.text << LastError(*w);
            continue;
        }
        EXPECT_EQ(h, nullptr) << c.text;
        EXPECT_NE(LastError(*w).find(root.In("Config/Vessels/" + cls + ".cfg:") + c.expected),
                  std::string::npos)
            << LastError(*w);
    }
}

// A vessel without an empty mass once its class is set up would be flung by the first force on it: its
// creation fails with the class file named, by oapiCreateVessel and in a scenario alike.
TEST(HostFiles, ClassesThatLeaveAVesselWithoutMassAreRefusedNamingTheFile) {
    std::mt19937 gen(27);
    std::string random(4096, '\0');
    for (char &c : random) {
        c = static_cast<char>(gen());
        if (c == '=') c = '-';  // no item at all, as in most files of random bytes
    }
    struct Case {
        std::string text;
        const char *expected;  // after "<file>: "; empty: the vessel is made
    };
    const std::string kPlain =
        "the class gives its vessels an empty mass of 0 kg: Mass must be a positive number";
    const Case cases[] = {
        {"Size = 3\nMeshName = T/ok\n", kPlain.c_str()},
        {"", kPlain.c_str()},
        {random, kPlain.c_str()},
        {"Module = hosttest\nEmptyMass = 0\n",
         "module hosttest sets up class \"T/m3\" with an empty mass of 0 kg: Mass must be a positive number"},
        {"Module = hosttest\nEmptyMass = -1e-300\n",
         "module hosttest sets up class \"T/m4\" with an empty mass of -1e-300 kg: Mass must be a positive "
         "number"},
        // The least a vessel may have, from either.
        {"Mass = 4.94065645841247e-324\n", ""},
        {"Module = hosttest\nEmptyMass = 4.94065645841247e-324\n", ""},
    };
    FilesRoot root;
    root.Write(root.In("Config/Vessels/T/ok.cfg"), "Module = hosttest\n");
    int n = 0;
    for (const Case &c : cases) {
        const std::string cls = "T/m" + std::to_string(n++), file = root.In("Config/Vessels/" + cls + ".cfg");
        root.Write(file, c.text);
        {
            auto w = root.World();
            OBJHANDLE h = w->CreateVessel("V", cls, FreeStatus(_V(7e6, 0, 0), _V(0, 0, 7500)));
            if (*c.expected == '\0') {
                EXPECT_NE(h, nullptr) << cls << ": " << LastError(*w);
                continue;
            }
            EXPECT_EQ(h, nullptr) << cls;
            EXPECT_EQ(LastError(*w), "oapiCreateVessel: " + file + ": " + c.expected);
            EXPECT_EQ(EventsOf(*w, "error").size(), 1u) << cls;
            EXPECT_TRUE(EventsOf(*w, "created").empty()) << cls;
            EXPECT_EQ(oapiGetVesselCount(), 0u) << cls;
        }
        // In a scenario: one error for the load, naming the scenario's line and the class file.
        auto w = root.World();
        std::string error;
        const std::string scn = root.Out("mass.scn");
        root.Write(scn, "BEGIN_SHIPS\nA:T/ok\n  STATUS Landed Earth\n  POS 0 0\nEND\nB:" + cls +
                            "\n  STATUS Orbiting Earth\nEND\nEND_SHIPS\n");
        EXPECT_FALSE(w->LoadScenario(scn, error)) << cls;
        EXPECT_EQ(error, scn + ":6: " + file + ": " + c.expected);
        EXPECT_EQ(oapiGetVesselCount(), 0u) << cls;
    }
}

// A part that a module sheds in flight from a class without mass is not made; the flight goes on and
// the failure is an error event.
TEST(HostFiles, PartShedFromAClassWithoutMassIsAnErrorEvent) {
    FilesRoot root;
    root.Write(root.In("Config/Vessels/T/shedder.cfg"), "Module = hosttest\nPartClass = T/nomass\n");
    root.Write(root.In("Config/Vessels/T/nomass.cfg"), "Size = 2\n");
    auto w = root.World();
    ASSERT_NE(w->CreateVessel("A", "T/shedder", FreeStatus(_V(7e6, 0, 0), _V(0, 0, 7500))), nullptr);
    EXPECT_EQ(w->SendKey(OAPI_KEY_S), 1);
    w->Step(0.5);
    w->Step(0.5);
    const std::vector<vhost::Event> errors = EventsOf(*w, "error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text,
              "oapiCreateVessel: " + root.In("Config/Vessels/T/nomass.cfg") +
                  ": the class gives its vessels an empty mass of 0 kg: Mass must be a positive number");
    EXPECT_EQ(errors[0].time, 0.0);  // in the first frame's pre-step
    EXPECT_EQ(oapiGetVesselCount(), 1u);
    EXPECT_EQ(w->SimTime(), 1.0);
    const std::vector<std::string> trace = Trace(*w);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "A: clbkPostStep"), 2);
}

TEST(HostFiles, OnlyRegularFilesInsideTheRootAreReadOrLoaded) {
    FilesRoot root;
    const fs::path build(VIREO_HOST_ROOT);
    // Outside the root: a class file, a module, a mesh and a scenario that would all be usable.
    root.Write(root.Out("plain.cfg"), "Mass = 100\n");
    root.Write(root.Out("body.msh"), "GROUPS 2\n");
    root.Write(root.Out("one.scn"), "BEGIN_SHIPS\nA:T/ok\nEND\nEND_SHIPS\n");
    fs::create_symlink(build / "Modules" / "hosttest.so", root.In("Modules/linked.so"));
    fs::create_symlink(root.Out("plain.cfg"), root.In("Config/Vessels/T/linked.cfg"));
    fs::create_symlink(root.Out("."), root.In("Config/Vessels/T/away"));
    fs::create_symlink(root.Out("body.msh"), root.In("Meshes/T/linked.msh"));
    fs::create_symlink(root.Out("one.scn"), root.In("Scenarios/linked.scn"));
    fs::create_symlink("/dev/zero", root.In("Config/Vessels/T/zero.cfg"));
    // Inside the root: a FIFO and a folder where class files are looked for, and the usable files.
    ASSERT_EQ(mkfifo(root.In("Config/Vessels/T/fifo.cfg").c_str(), 0600), 0);
    fs::create_directories(root.In("Config/Vessels/T/folder.cfg"));
    root.Write(root.In("Config/Vessels/T/ok.cfg"), "Module = hosttest\n");
    root.Write(root.In("Config/Vessels/T/viamodule.cfg"), "Module = linked\n");
    root.Write(root.In("Meshes/T/ok.msh"), "GROUPS 3\n");

    struct ClassCase {
        const char *className;
        const char *expected;  // in the error; empty: the vessel is made
    };
    const ClassCase classes[] = {
        {"T/ok", ""},
        {"T/linked", "outside the host root"},
        {"T/away/plain", "outside the host root"},
        {"T/viamodule", "outside the host root"},
        {"T/zero", "outside the host root"},
        {"T/fifo", "is not a regular file"},
        {"T/folder", "is not a regular file"},
    };
    auto w = root.World();
    int n = 0;
    for (const ClassCase &c : classes) {
        OBJHANDLE h =
            w->CreateVessel("V" + std::to_string(n++), c.className, FreeStatus(_V(7e6, 0, 0), _V(0, 0, 0)));
        EXPECT_EQ(h != nullptr, *c.expected == '\0') << c.className;
        if (*c.expected) {
            EXPECT_NE(LastError(*w).find(c.expected), std::string::npos)
                << c.className << ": " << LastError(*w);
        }
    }

    MESHHANDLE ok = oapiLoadMeshGlobal("T/ok");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(oapiMeshGroupCount(ok), 3u);
    EXPECT_EQ(oapiLoadMeshGlobal("T/linked"), nullptr);
    std::vector<vhost::Event> logs = EventsOf(*w, "log");
    ASSERT_FALSE(logs.empty());
    EXPECT_NE(logs.back().text.find("outside the host root"), std::string::npos) << logs.back().text;

    std::string error;
    EXPECT_FALSE(w->LoadScenario("linked", error));
    EXPECT_NE(error.find("outside the host root"), std::string::npos) << error;
}

TEST(HostScenarioFiles, WhatIsNotAScenarioIsRefused) {
    FilesRoot root;
    std::mt19937 gen(15);
    std::string random(64 * 1024, '\0');
    for (char &c : random) c = static_cast<char>(gen());
    std::string nulLines;
    for (int i = 0; i < 100; ++i) nulLines += std::string(40, '\0') + "\n";
    root.Write(root.Out("random.scn"), random);
    root.Write(root.Out("nul.scn"), nulLines);
    root.Write(root.Out("empty.scn"), "");
    root.Write(root.Out("desc.scn"), "BEGIN_DESC\nBEGIN_SHIPS in a description\nEND_DESC\n");
    root.Write(root.Out("noships.scn"), "BEGIN_ENVIRONMENT\n  Date MJD 60000\nEND_ENVIRONMENT\n");
    root.Write(root.Out("none.scn"), "BEGIN_SHIPS\nEND_SHIPS\n");  // a scenario without vessels
    ASSERT_EQ(mkfifo(root.Out("fifo.scn").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", root.Out("zero.scn"));
    // A file beyond the size a scenario may have (sparse: it takes no room).
    root.Write(root.Out("huge.scn"), "");
    ASSERT_EQ(truncate(root.Out("huge.scn").c_str(), 65 << 20), 0);
    struct Case {
        std::string path;
        const char *expected;  // in the error; empty: the scenario loads
    };
    const Case cases[] = {
        {root.Out("random.scn"), "is not a scenario"},
        {root.Out("nul.scn"), "is not a scenario"},
        {root.Out("empty.scn"), "is not a scenario"},
        {root.Out("desc.scn"), "is not a scenario"},
        {root.Out("noships.scn"), "is not a scenario"},
        {root.Out("fifo.scn"), "is not a regular file"},
        {root.Out("zero.scn"), "is not a regular file"},
        {root.Out("huge.scn"), "is larger than 64 MiB"},
        {root.Out("none.scn"), ""},
    };
    for (const Case &c : cases) {
        auto w = root.World();
        std::string error;
        EXPECT_EQ(w->LoadScenario(c.path, error), *c.expected == '\0') << c.path;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.path << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

namespace {

// Works in another folder while it lives (the host looks for scenarios in the current one).
class InFolder {
public:
    explicit InFolder(const std::string &dir) : before_(fs::current_path()) { fs::current_path(dir); }
    ~InFolder() { fs::current_path(before_); }
    InFolder(const InFolder &) = delete;
    InFolder &operator=(const InFolder &) = delete;

private:
    fs::path before_;
};

}  // namespace

// A scenario found nowhere: the error says where the host looked, once each, and lists the scenarios
// there by the names that find them, the nearest to the name asked for first.
TEST(HostScenarioFiles, ScenarioFoundNowhereSaysWhereItLookedAndWhatIsThere) {
    FilesRoot root;
    vtest::TempDir here("scenario_here");
    const std::string kEmpty = "BEGIN_SHIPS\nEND_SHIPS\n";
    for (const char *rel :
         {"Scenarios/Default.scn", "Scenarios/Physics/Defaulted.scn", "Scenarios/Far/Orbit.scn"}) {
        fs::create_directories(fs::path(root.In(rel)).parent_path());
        root.Write(root.In(rel), kEmpty);
    }
    root.Write(root.In("Secret.scn"), kEmpty);
    for (const char *rel : {"Ceeualt.scn", "Default2.scn", "mine.scn", "notes.txt", "sub/deeper.scn"})
        here.Write(rel, kEmpty);
    fs::create_directories(here.File("Defualt.scn"));  // a folder is no scenario
    InFolder in(here.Path());
    const std::string cwd = fs::current_path().string(),
                      rootPath = fs::path(root.In("")).parent_path().string();
    const std::string listed =
        "; the scenarios there, nearest first: Default, Ceeualt, Default2, Physics/Defaulted, Far/Orbit, "
        "mine";
    struct Case {
        std::string asked, expected;
    };
    const Case cases[] = {
        {"Defualt", "no scenario \"Defualt\" in the current folder (" + cwd + ") or in " + rootPath +
                        "/Scenarios" + listed},
        {"Defualt.scn", "no scenario \"Defualt.scn\" in the current folder (" + cwd + ") or in " + rootPath +
                            "/Scenarios" + listed},
        {"Scenarios/Defualt", "no scenario \"Scenarios/Defualt\" in the current folder (" + cwd + "), in " +
                                  rootPath + "/Scenarios or in the host root (" + rootPath + ")" + listed},
        {root.Out("none"), "cannot open scenario " + root.Out("none.scn") + ": no such file"},
    };
    for (const Case &c : cases) {
        auto w = root.World();
        std::string error;
        EXPECT_FALSE(w->LoadScenario(c.asked, error));
        EXPECT_EQ(error, c.expected);
    }
    // From the host root, ".." never leads out of Scenarios/ (the root's Secret.scn is a scenario).
    for (const std::string asked : {"Scenarios/../Secret", "Far/../../Secret", "../Secret"}) {
        auto w = root.World();
        std::string error;
        EXPECT_FALSE(w->LoadScenario(asked, error));
        const std::string expected = "no scenario \"" + asked + "\" in the current folder (" + cwd +
                                     "), in " + rootPath + "/Scenarios";
        EXPECT_EQ(error.substr(0, expected.size()), expected);
    }
    // Found in either place, with or without ".scn"; a name with folders under Scenarios/ as a bare name
    // is, or from the host root.
    for (const char *asked : {"mine", "mine.scn", "Default", "Far/Orbit", "Far/Orbit.scn",
                              "Physics/Defaulted", "Far/../Default", "Scenarios/Far/Orbit"}) {
        auto w = root.World();
        std::string error;
        EXPECT_TRUE(w->LoadScenario(asked, error)) << asked << ": " << error;
    }
    // Ten at the most.
    for (int i = 0; i < 8; ++i) here.Write("zz" + std::to_string(i) + ".scn", kEmpty);
    auto w = root.World();
    std::string error;
    EXPECT_FALSE(w->LoadScenario("Defualt", error));
    const std::string tail = ", Far/Orbit, mine, zz0, zz1, zz2, zz3 (and 4 more)";
    ASSERT_GE(error.size(), tail.size());
    EXPECT_EQ(error.substr(error.size() - tail.size()), tail) << error;
}

// Class files as people write them: keys in any case, comments after values, Windows line ends; and a
// text item a module saves is kept on one line whatever it holds.
TEST(HostFiles, ClassFileKeysInAnyCaseCommentsAndWindowsLineEnds) {
    FilesRoot root;
    root.Write(root.In("Config/Vessels/T/plain.cfg"),
               "mass = 300 ; kilograms\r\nSIZE = 2.5\r\nmeshname = T/body\r\n");
    root.Write(root.In("Config/Vessels/T/labelled.cfg"),
               "Module = hosttest\r\nLabel = one\rtwo ; a carriage return inside\r\n");
    auto w = root.World();
    const VESSELSTATUS s = FreeStatus(_V(7e6, 0, 0), _V(0, 0, 7500));
    ASSERT_NE(w->CreateVessel("P", "T/plain", s), nullptr) << LastError(*w);
    const vhost::VesselView p = w->View("P");
    EXPECT_EQ(p.mass, 300.0);
    EXPECT_EQ(p.hull.size, 2.5);
    ASSERT_EQ(p.meshes.size(), 1u);
    EXPECT_EQ(p.meshes[0].file, "T/body");
    ASSERT_NE(w->CreateVessel("L", "T/labelled", s), nullptr) << LastError(*w);
    const std::string saved = w->VesselScenarioText("L");
    EXPECT_NE(saved.find("\n  LABEL one two\n"), std::string::npos) << saved;
    EXPECT_EQ(saved.find('\r'), std::string::npos);
}

// Files of exactly the largest size are read; a byte more is refused.
TEST(HostFiles, ClassFileOfExactlyOneMebibyteIsRead) {
    FilesRoot root;
    auto w = root.World();
    for (const size_t size : {size_t{1} << 20, (size_t{1} << 20) + 1}) {
        SCOPED_TRACE(size);
        std::string text = "Module = hosttest\n";
        text += std::string(size - text.size() - 1, ' ') + "\n";
        ASSERT_EQ(text.size(), size);
        const std::string cls = "T/size" + std::to_string(size);
        root.Write(root.In("Config/Vessels/" + cls + ".cfg"), text);
        OBJHANDLE h =
            w->CreateVessel("V" + std::to_string(size), cls, FreeStatus(_V(7e6, 0, 0), _V(0, 0, 7500)));
        const bool fits = size <= (size_t{1} << 20);
        EXPECT_EQ(h != nullptr, fits) << LastError(*w);
        if (!fits) {
            EXPECT_NE(LastError(*w).find("is larger than 1 MiB"), std::string::npos) << LastError(*w);
        }
    }
}

// The root's own folder ends at its name: a link to a folder whose name only begins with the root's
// name leads outside it.
TEST(HostFiles, LinkToAFolderNamedLikeTheRootLeadsOutside) {
    const vtest::TempDir base("hostsibling");
    const std::string root = base.File("root"), sibling = base.File("rootx");
    fs::create_directories(root + "/Config/Vessels/T");
    fs::create_directories(root + "/Modules");
    fs::create_directories(sibling);
    std::ofstream(sibling + "/plain.cfg") << "Mass = 100\n";
    fs::create_symlink(sibling + "/plain.cfg", root + "/Config/Vessels/T/sibling.cfg");
    auto w = MakeWorld(false, false, root);
    EXPECT_EQ(w->CreateVessel("S", "T/sibling", FreeStatus(_V(7e6, 0, 0), _V(0, 0, 7500))), nullptr);
    EXPECT_NE(LastError(*w).find("outside the host root"), std::string::npos) << LastError(*w);
}

// A scenario written with Windows line ends, or with more blanks than needed, reads as the same
// scenario.
TEST(HostScenarioFiles, ScenarioWithWindowsLineEndsLoads) {
    FilesRoot root;
    root.Write(root.In("Config/Vessels/T/ok.cfg"), "Module = hosttest\n");
    root.Write(root.Out("crlf.scn"),
               "BEGIN_ENVIRONMENT\r\n  Date MJD 60000.5\r\nEND_ENVIRONMENT\r\n"
               "BEGIN_FOCUS\r\n  Ship   A\r\nEND_FOCUS\r\n"
               "BEGIN_SHIPS\r\nB:T/ok\r\n  STATUS Landed Earth\r\n  POS 0 0\r\nEND\r\nA:T/ok\r\n  STATUS "
               "Orbiting Earth\r\n  RPOS 7000000 0 0\r\n  "
               "RVEL 0 0 7500\r\n"
               "  COUNTER 7\r\nEND\r\nEND_SHIPS\r\n");
    auto w = root.World();
    std::string error;
    ASSERT_TRUE(w->LoadScenario(root.Out("crlf.scn"), error)) << error;
    EXPECT_EQ(w->Mjd(), 60000.5);
    EXPECT_EQ(w->View("A").rpos.x, 7000000.0);
    EXPECT_EQ(w->View("A").rvel.z, 7500.0);
    EXPECT_NE(w->VesselScenarioText("A").find("\n  COUNTER 7\n"), std::string::npos);
    EXPECT_STREQ(oapiGetVesselInterface(w->Focus())->GetName(), "A") << "not the first vessel, B";
}

// Class names are relative paths of plain names: letters, digits, '_', '-', '.' and blanks; no empty,
// "." or ".." part and no other character.
TEST(HostFiles, ClassNamesOfPlainNames) {
    FilesRoot root;
    auto w = root.World();
    int n = 0;
    for (const char *cls : {"T/with-dash", "T/v1.5", "T/two words", "T/under_score"}) {
        root.Write(root.In("Config/Vessels/" + std::string(cls) + ".cfg"), "Module = hosttest\n");
        EXPECT_NE(w->CreateVessel("V" + std::to_string(n++), cls, FreeStatus(_V(7e6, 0, 0), _V(0, 0, 7500))),
                  nullptr)
            << cls << ": " << LastError(*w);
    }
    for (const char *cls : {"T/./ok", "T//ok", "T/a\\b", "T/a:b", "/T/ok"}) {
        EXPECT_EQ(w->CreateVessel("V" + std::to_string(n++), cls, FreeStatus(_V(7e6, 0, 0), _V(0, 0, 7500))),
                  nullptr)
            << cls;
        EXPECT_NE(LastError(*w).find("invalid vessel class name"), std::string::npos)
            << cls << ": " << LastError(*w);
    }
}
