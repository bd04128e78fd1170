// Files the host reads or loads: class files with impossible values are refused with the file and
// line; only regular files of a bounded size are read; whatever lies in the host root must resolve
// inside it, links followed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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
        // Values a vessel may have: a size of 0, a tiny mass, text items.
        {"Mass = 1e-300\nSize = 0\nLabel = infinite\n", ""},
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
               "BEGIN_SHIPS\r\nB:T/ok\r\nEND\r\nA:T/ok\r\n  STATUS Orbiting Earth\r\n  RPOS 7000000 0 0\r\n  "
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
