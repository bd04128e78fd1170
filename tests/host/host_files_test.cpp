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
