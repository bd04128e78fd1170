// Vessel lifecycle: the order of the module callbacks, creation during a run, deferred deletion and
// stale handles, and what the host does with a class or module it cannot use.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host_test_support.h"

using namespace vhost_test;
using Lines = std::vector<std::string>;

namespace {

const char *kTwoVessels = R"(BEGIN_DESC
Two test vessels
END_DESC

BEGIN_ENVIRONMENT
  System Sol
  Date MJD 60000.25
END_ENVIRONMENT

BEGIN_FOCUS
  Ship B
END_FOCUS

BEGIN_SHIPS
A:HostTest/hosttest
  STATUS Orbiting Earth
  RPOS 7000000 0 0
  RVEL 0 0 7500
  COUNTER 3
END
B:HostTest/hosttest
  STATUS Landed Earth
  POS -80.5 28.5
  HEADING 90
END
END_SHIPS
)";

}  // namespace

TEST(HostLifecycle, ScenarioVesselsGetTheirCallbacksInTheHostsOrder) {
    auto w = MakeWorld();
    std::string error;
    ASSERT_TRUE(w->LoadScenario(WriteScenario("two", kTwoVessels), error)) << error;
    // Every vessel is set up and reads its lines before any of them is told the scenario is complete.
    EXPECT_EQ(Trace(*w), (Lines{"A: ovcInit", "A: clbkSetClassCaps", "A: clbkLoadStateEx", "B: ovcInit",
                                "B: clbkSetClassCaps", "B: clbkLoadStateEx", "A: clbkPostCreation",
                                "B: clbkPostCreation"}));
    w->Step(0.5);
    Lines trace = Trace(*w);
    EXPECT_EQ(Lines(trace.begin() + 8, trace.end()),
              (Lines{"A: clbkPreStep", "B: clbkPreStep", "A: clbkPostStep", "B: clbkPostStep"}));
    EXPECT_EQ(oapiGetFocusObject(), oapiGetVesselByName("B"));
}

TEST(HostLifecycle, CreatedVesselIsReadyWhenCreateVesselReturns) {
    auto w = MakeWorld();
    OBJHANDLE h = w->CreateVessel("C", "HostTest/hosttest", FreeStatus(_V(7e6, 0, 0), _V(0, 0, 7500)));
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(Trace(*w), (Lines{"C: ovcInit", "C: clbkSetClassCaps", "C: clbkPostCreation"}));
    // The status record is applied before the module hears of the finished creation.
    VECTOR3 pos;
    oapiGetVesselInterface(h)->GetRelativePos(oapiGetGbodyByName("Earth"), pos);
    EXPECT_EQ(pos.x, 7e6);
    std::vector<vhost::Event> created = EventsOf(*w, "created");
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].vessel, "C");
}

TEST(HostLifecycle, DeletionWaitsForTheRunningCallbackAndLeavesAStaleHandle) {
    auto w = MakeWorld();
    OBJHANDLE a = w->CreateVessel("A", "HostTest/hosttest", FreeStatus(_V(7e6, 0, 0), _V(0, 0, 7500)));
    OBJHANDLE b = w->CreateVessel("B", "HostTest/hosttest", FreeStatus(_V(7e6, 10, 0), _V(0, 0, 7500)));
    ASSERT_TRUE(w->SetFocus("A"));
    EXPECT_EQ(w->SendKey(OAPI_KEY_D), 1);  // A deletes itself inside its key handler
    Lines trace = Trace(*w);
    EXPECT_EQ(trace.back(), "A: still here after oapiDeleteVessel");
    EXPECT_EQ(oapiGetVesselInterface(a), nullptr);
    EXPECT_FALSE(oapiIsVessel(a));
    EXPECT_EQ(oapiGetVesselCount(), 1u);
    EXPECT_EQ(oapiGetVesselByIndex(0), b);
    EXPECT_EQ(EventsOf(*w, "deleted").size(), 1u);
    // A handle of the same slot is never reused: a new vessel gets a new handle.
    OBJHANDLE c = w->CreateVessel("A", "HostTest/hosttest", FreeStatus(_V(7e6, 20, 0), _V(0, 0, 7500)));
    ASSERT_NE(c, nullptr) << "the name is free again";
    EXPECT_NE(c, a);
    EXPECT_EQ(oapiGetVesselByName("A"), c);
    EXPECT_EQ(oapiGetVesselInterface(a), nullptr);
    EXPECT_FALSE(oapiDeleteVessel(a));
}

// The focus of a deleted vessel passes to the first vessel left, as loading a scenario without a focus
// gives it: a world saved after the deletion loads with the focus it had.
TEST(HostLifecycle, FocusOfADeletedVesselPassesToTheFirstVesselLeft) {
    auto w = MakeWorld();
    for (const char *name : {"A", "B", "C"})
        ASSERT_NE(w->CreateVessel(name, "HostTest/plain", FreeStatus(_V(7e6, 0, 0), _V(0, 0, 7500))),
                  nullptr);
    ASSERT_TRUE(w->SetFocus("B"));
    w->DeleteVessel(oapiGetVesselByName("A"));
    w->DeleteVessel(oapiGetVesselByName("B"));
    w->Step(0.1);
    ASSERT_NE(w->Focus(), nullptr);
    EXPECT_STREQ(oapiGetVesselInterface(w->Focus())->GetName(), "C");
    const std::string saved = w->ScenarioText();
    EXPECT_NE(saved.find("BEGIN_FOCUS\n  Ship C\nEND_FOCUS"), std::string::npos) << saved;
    w->DeleteVessel(oapiGetVesselByName("C"));
    w->Step(0.1);
    EXPECT_EQ(w->Focus(), nullptr);
    EXPECT_EQ(w->ScenarioText().find("BEGIN_FOCUS"), std::string::npos);
}

TEST(HostLifecycle, DeletedVesselIsDetachedFromParentAndChildren) {
    auto w = MakeWorld();
    OBJHANDLE p = w->CreateVessel("P", "HostTest/hosttest", FreeStatus(_V(7e6, 0, 0), _V(0, 0, 7500)));
    OBJHANDLE m = w->CreateVessel("M", "HostTest/hosttest", FreeStatus(_V(7e6, 0, 0), _V(0, 0, 7500)));
    OBJHANDLE c = w->CreateVessel("C", "HostTest/hosttest", FreeStatus(_V(7e6, 0, 0), _V(0, 0, 7500)));
    VESSEL *pv = oapiGetVesselInterface(p), *mv = oapiGetVesselInterface(m);
    ASSERT_TRUE(pv->AttachChild(m, pv->GetAttachmentHandle(false, 0), mv->GetAttachmentHandle(true, 0)));
    ASSERT_TRUE(mv->AttachChild(c, mv->GetAttachmentHandle(false, 0),
                                oapiGetVesselInterface(c)->GetAttachmentHandle(true, 0)));
    oapiDeleteVessel(m);
    EXPECT_EQ(pv->GetAttachmentStatus(pv->GetAttachmentHandle(false, 0)), nullptr);
    VESSEL *cv = oapiGetVesselInterface(c);
    EXPECT_EQ(cv->GetAttachmentStatus(cv->GetAttachmentHandle(true, 0)), nullptr);
    EXPECT_EQ(EventsOf(*w, "detached").size(), 2u);
}

TEST(HostLifecycle, VesselCreatedDuringAFrameJoinsFromTheNextFrame) {
    auto w = MakeWorld();
    w->CreateVessel("A", "HostTest/hosttest", FreeStatus(_V(7e6, 0, 0), _V(0, 0, 7500)));
    w->SendKey(OAPI_KEY_S);  // A creates "A-part" in its next pre-step
    size_t before = Trace(*w).size();
    w->Step(0.1);
    w->Step(0.1);
    Lines trace = Trace(*w);
    EXPECT_EQ(Lines(trace.begin() + before, trace.end()),
              (Lines{"A: clbkPreStep", "A-part: ovcInit", "A-part: clbkSetClassCaps",
                     "A-part: clbkPostCreation", "A: clbkPostStep", "A: clbkPreStep", "A-part: clbkPreStep",
                     "A: clbkPostStep", "A-part: clbkPostStep"}));
}

TEST(HostLifecycle, UnusableClassesGiveAClearErrorAndNoVessel) {
    struct Case {
        const char *className;
        const char *expected;  // part of the error text
    };
    const Case cases[] = {
        {"HostTest/nosuchclass", "unknown vessel class"},
        {"../../etc/passwd", "invalid vessel class name"},
        {"HostTest/nomodule", "cannot load module"},
        {"HostTest/badmodule", "invalid module name"},
    };
    auto w = MakeWorld();
    for (const Case &c : cases) {
        EXPECT_EQ(w->CreateVessel("X", c.className, FreeStatus(_V(7e6, 0, 0), _V(0, 0, 0))), nullptr)
            << c.className;
        std::vector<vhost::Event> errors = EventsOf(*w, "error");
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors.back().text.find(c.expected), std::string::npos) << errors.back().text;
        EXPECT_EQ(oapiGetVesselCount(), 0u);
    }
    std::string error;
    std::string scn = std::string("BEGIN_SHIPS\nX:HostTest/nosuchclass\nEND\nEND_SHIPS\n");
    EXPECT_FALSE(w->LoadScenario(WriteScenario("unknown", scn), error));
    EXPECT_NE(error.find("unknown vessel class"), std::string::npos) << error;
}

TEST(HostLifecycle, PlainVesselTakesMassSizeAndMeshFromItsClassFile) {
    auto w = MakeWorld();
    ASSERT_NE(w->CreateVessel("Plain", "HostTest/plain", FreeStatus(_V(7e6, 0, 0), _V(0, 0, 7500))), nullptr);
    vhost::VesselView v = w->View("Plain");
    EXPECT_EQ(v.module, "");
    EXPECT_EQ(v.hull.emptyMass, 2500.0);
    EXPECT_EQ(v.hull.size, 3.0);
    ASSERT_EQ(v.meshes.size(), 1u);
    EXPECT_EQ(v.meshes[0].file, "HostTest/body");
}

TEST(HostLifecycle, ClassFileItemsAreCutAndMalformedNumbersLogged) {
    auto w = MakeWorld();
    ASSERT_NE(w->CreateVessel("A", "HostTest/longlabel", FreeStatus(_V(7e6, 0, 0), _V(0, 0, 0))), nullptr);
    Lines trace = Trace(*w);
    ASSERT_GE(trace.size(), 3u);
    EXPECT_EQ(trace[2], "A: label " + std::string(255, 'L'));
    bool logged = false;
    for (const vhost::Event &e : EventsOf(*w, "log"))
        logged |= e.text.find("malformed value \"2.5x\" of item Flag") == 0;
    EXPECT_TRUE(logged);
}

TEST(HostLifecycle, ModuleGlueReportsItsVersionDate) {
    EXPECT_EQ(Date2Int("Aug 28 2016"), 20160828);
    for (const char *bad : {"", "Aug 28", "Foo 28 2016", "Aug 32 2016", "Aug 28 2016 x", "28 Aug 2016"})
        EXPECT_EQ(Date2Int(bad), 0) << bad;
    auto w = MakeWorld();
    ASSERT_NE(w->CreateVessel("A", "HostTest/hosttest", FreeStatus(_V(7e6, 0, 0), _V(0, 0, 0))), nullptr);
    // The module is loaded now; look up its glue exports.
    std::string path = std::string(VIREO_HOST_ROOT) + "/Modules/hosttest.so";
    void *lib = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(lib, nullptr);
    auto version = reinterpret_cast<int (*)()>(dlsym(lib, "GetModuleVersion"));
    auto date = reinterpret_cast<const char *(*)()>(dlsym(lib, "ModuleDate"));
    ASSERT_NE(version, nullptr);
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(version(), 20160828);
    EXPECT_NE(Date2Int(date()), 0) << date();
    dlclose(lib);
}

// A world being torn down deletes its vessels in creation order; a module looking up names meanwhile
// finds the vessels not yet deleted (its own among them, whatever the case) and none of the others.
TEST(HostLifecycle, NamesLookedUpDuringATearDownFindOnlyTheVesselsLeft) {
    std::string path = std::string(VIREO_HOST_ROOT) + "/Modules/hosttest.so";
    const char *(*lookups)() = nullptr;
    {
        auto w = MakeWorld();
        for (const char *name : {"A", "B", "C"})
            ASSERT_NE(w->CreateVessel(name, "HostTest/hosttest", FreeStatus(_V(7e6, 0, 0), _V(0, 0, 7500))),
                      nullptr);
        ASSERT_NE(w->CreateVessel("D", "HostTest/plain", FreeStatus(_V(7e6, 0, 0), _V(0, 0, 7500))), nullptr);
        void *lib = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(lib, nullptr);
        lookups = reinterpret_cast<const char *(*)()>(dlsym(lib, "HostTestExitLookups"));
        dlclose(lib);
        ASSERT_NE(lookups, nullptr);
        lookups();  // what earlier tests left
        // One deleted in flight: the index forgets it while the world goes on.
        w->DeleteVessel(oapiGetVesselByName("b"));
        EXPECT_STREQ(lookups(), "B:abc");
        EXPECT_EQ(oapiGetVesselByName("B"), nullptr);
        EXPECT_NE(oapiGetVesselByName("c"), nullptr);
    }
    EXPECT_STREQ(lookups(), "A:ac C:c");
}

TEST(HostLifecycle, VesselNamesCompareWithoutCaseAndATakenNameGetsAFreeSuffix) {
    auto w = MakeWorld();
    const VESSELSTATUS s = FreeStatus(_V(7e6, 0, 0), _V(0, 0, 7500));
    OBJHANDLE first = w->CreateVessel("Part", "HostTest/plain", s);
    ASSERT_NE(first, nullptr);
    // A module asking for a taken name still gets its vessel, under the first free "-<n>" name.
    struct Case {
        const char *asked;
        const char *given;  // nullptr: refused
    };
    const Case cases[] = {
        {"Part", "Part-2"}, {"PART", "PART-3"},     {"part-2", "part-2-2"}, {"Other", "Other"},
        {"a:b", nullptr},   {"tab\there", nullptr}, {"", nullptr},
    };
    for (const Case &c : cases) {
        OBJHANDLE h = w->CreateVessel(c.asked, "HostTest/plain", s);
        if (!c.given) {
            EXPECT_EQ(h, nullptr) << c.asked;
            continue;
        }
        ASSERT_NE(h, nullptr) << c.asked;
        EXPECT_STREQ(oapiGetVesselInterface(h)->GetName(), c.given);
    }
    EXPECT_NE(EventsOf(*w, "error").back().text.find("a vessel needs a name"), std::string::npos);
    // Lookups, the focus among them, find a vessel whatever the case.
    EXPECT_EQ(oapiGetVesselByName("pART"), first);
    ASSERT_TRUE(w->SetFocus("other"));
    EXPECT_EQ(oapiGetVesselInterface(w->Focus())->GetName(), std::string("Other"));
}

// oapiRand is seeded with the world: every world draws the same numbers in [0, 1), so a run repeats.
TEST(HostLifecycle, EveryWorldDrawsTheSameRandomNumbers) {
    std::vector<double> first;
    for (int world = 0; world < 2; ++world) {
        auto w = MakeWorld();
        std::vector<double> draws;
        for (int i = 0; i < 4; ++i) draws.push_back(oapiRand());
        for (double x : draws) EXPECT_TRUE(x >= 0 && x < 1) << x;
        EXPECT_NE(draws[0], draws[1]);
        if (world == 0)
            first = draws;
        else
            EXPECT_EQ(draws, first);
    }
    EXPECT_EQ(oapiRand(), 0.0);  // no world
}

// Every class of the root (the product's, the test modules') makes a vessel with an empty mass once set
// up; only the classes kept broken for the tests are refused.
TEST(HostLifecycle, EveryClassOfTheRootMakesAVesselWithMass) {
    namespace fs = std::filesystem;
    const std::string base = std::string(VIREO_HOST_ROOT) + "/Config/Vessels/";
    const std::set<std::string> broken = {"HostTest/negmass", "HostTest/nomass", "HostTest/nomodule",
                                          "HostTest/badmodule"};
    std::set<std::string> refused;
    int made = 0;
    for (const fs::directory_entry &e : fs::recursive_directory_iterator(base)) {
        if (e.path().extension() != ".cfg") continue;
        const std::string file = e.path().string();
        const std::string cls = file.substr(base.size(), file.size() - base.size() - 4);
        auto w = MakeWorld();
        OBJHANDLE h = w->CreateVessel("X", cls, FreeStatus(_V(7e6, 0, 0), _V(0, 0, 7500)));
        if (!h) {
            refused.insert(cls);
            EXPECT_TRUE(broken.count(cls)) << EventsOf(*w, "error").back().text;
            continue;
        }
        ++made;
        EXPECT_GT(oapiGetVesselInterface(h)->GetEmptyMass(), 0.0) << cls;
    }
    EXPECT_EQ(refused, broken);
    EXPECT_GT(made, 50);  // the builds, their shed parts, the pad and the test classes
}

// Only the letters A to Z fold into a to z: the characters next to them in the code table ('@' before
// 'A', '[' after 'Z', '`' before 'a', '{' after 'z') name other vessels.
TEST(HostLifecycle, NamesFoldTheLettersAToZAndNothingNextToThem) {
    auto w = MakeWorld();
    const VESSELSTATUS s = FreeStatus(_V(7e6, 0, 0), _V(0, 0, 7500));
    for (const char *name : {"Alpha", "Zulu", "x@", "x`", "x[", "x{"}) {
        OBJHANDLE h = w->CreateVessel(name, "HostTest/plain", s);
        ASSERT_NE(h, nullptr) << name;
        EXPECT_STREQ(oapiGetVesselInterface(h)->GetName(), name) << "a name of its own";
    }
    const std::pair<const char *, const char *> lookups[] = {
        {"aLPHA", "Alpha"}, {"ALPHA", "Alpha"}, {"zULU", "Zulu"}, {"ZULU", "Zulu"},
        {"X@", "x@"},       {"X`", "x`"},       {"X[", "x["},     {"X{", "x{"},
    };
    for (const auto &[asked, found] : lookups) {
        OBJHANDLE h = oapiGetVesselByName(asked);
        ASSERT_NE(h, nullptr) << asked;
        EXPECT_STREQ(oapiGetVesselInterface(h)->GetName(), found) << asked;
    }
}

// The "created" event gives the class, the module and the state the vessel was made with.
TEST(HostLifecycle, CreatedEventDescribesTheStateGiven) {
    auto w = MakeWorld();
    w->CreateVessel("L", "HostTest/plain", LandedStatus(10 * RAD, -20 * RAD, 30 * RAD));
    w->CreateVessel("F", "HostTest/hosttest", FreeStatus(_V(7e6, 100, -200), _V(1.5, 7500, 0)));
    const std::vector<vhost::Event> created = EventsOf(*w, "created");
    ASSERT_EQ(created.size(), 2u);
    EXPECT_EQ(created[0].vessel, "L");
    EXPECT_EQ(created[0].text, "class HostTest/plain landed lng 10.000000 lat -20.000000 heading 30.000");
    EXPECT_EQ(created[1].text,
              "class HostTest/hosttest module hosttest free rpos (7000000.0, 100.0, -200.0) rvel (1.500, "
              "7500.000, 0.000)");
}

// A frame of dt at time acceleration k is k dt long: clbkPreStep gets the time and date at its start,
// clbkPostStep those at its end, both the frame's length, which oapiGetSimStep gives too.
TEST(HostLifecycle, StepCallbacksGetTheTimesAtTheFramesStartAndEnd) {
    const std::string path = std::string(VIREO_HOST_ROOT) + "/Modules/hosttest.so";
    auto w = MakeWorld();
    ASSERT_NE(w->CreateVessel("A", "HostTest/hosttest", FreeStatus(_V(7e6, 0, 0), _V(0, 0, 7500))), nullptr);
    void *lib = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(lib, nullptr);
    auto arguments = reinterpret_cast<const double *(*)()>(dlsym(lib, "HostTestStepArguments"));
    dlclose(lib);
    ASSERT_NE(arguments, nullptr);
    w->SetTimeAcceleration(10.0);
    w->Step(0.5);
    w->Step(0.5);
    const double *a = arguments();
    const double mjd0 = 51544.5;  // the date at time 0 of a world without a scenario
    EXPECT_EQ(a[0], 5.0);
    EXPECT_EQ(a[1], 5.0);
    EXPECT_DOUBLE_EQ(a[2], mjd0 + 5.0 / 86400);
    EXPECT_EQ(a[3], 10.0);
    EXPECT_EQ(a[4], 5.0);
    EXPECT_DOUBLE_EQ(a[5], mjd0 + 10.0 / 86400);
    EXPECT_EQ(oapiGetSimStep(), 5.0);
    EXPECT_EQ(oapiGetSimTime(), 10.0);
    EXPECT_EQ(oapiGetTimeAcceleration(), 10.0);
}

// oapiSetFocusObject gives the vessel that had the focus; a handle that names no vessel leaves the
// focus where it is.
TEST(HostLifecycle, SettingTheFocusGivesThePreviousFocus) {
    auto w = MakeWorld();
    const VESSELSTATUS s = FreeStatus(_V(7e6, 0, 0), _V(0, 0, 7500));
    OBJHANDLE a = w->CreateVessel("A", "HostTest/plain", s), b = w->CreateVessel("B", "HostTest/plain", s);
    ASSERT_EQ(oapiGetFocusObject(), a) << "the first vessel made";
    EXPECT_EQ(oapiSetFocusObject(b), a);
    EXPECT_EQ(oapiGetFocusObject(), b);
    w->DeleteVessel(a);
    EXPECT_EQ(oapiSetFocusObject(a), b) << "a deleted vessel's handle";
    EXPECT_EQ(oapiGetFocusObject(), b);
    EXPECT_EQ(oapiGetFocusInterface(), oapiGetVesselInterface(b));
}

// A name with a control character is refused, the character shown as \xNN in the error: DEL (0x7f) as
// well as those below 0x20.
TEST(HostLifecycle, NamesWithControlCharactersAreRefusedShowingThem) {
    auto w = MakeWorld();
    const std::pair<std::string, const char *> cases[] = {
        {"a\x7f", "vessel name \"a\\x7f\" holds the control character \\x7f"},
        {"b\x1f", "vessel name \"b\\x1f\" holds the control character \\x1f"},
        {"\x01"
         "c",
         "vessel name \"\\x01c\" holds the control character \\x01"},
    };
    for (const auto &[name, message] : cases) {
        EXPECT_EQ(w->CreateVessel(name, "HostTest/plain", FreeStatus(_V(7e6, 0, 0), _V(0, 0, 7500))),
                  nullptr);
        const std::vector<vhost::Event> errors = EventsOf(*w, "error");
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors.back().text.find(message), std::string::npos) << errors.back().text;
    }
    EXPECT_EQ(oapiGetVesselCount(), 0u);
}

// Version dates on the first and last days a month can have.
TEST(HostLifecycle, ModuleVersionDatesFromTheFirstToTheLastDay) {
    EXPECT_EQ(Date2Int("Jan 1 2016"), 20160101);
    EXPECT_EQ(Date2Int("Dec 31 2016"), 20161231);
    EXPECT_EQ(Date2Int("Feb 29 2024"), 20240229);
    EXPECT_EQ(Date2Int("Dec 0 2016"), 0);
}
