// What the host records of a vessel's set-up: stable mesh indices, tanks by index, thruster groups and
// their deletion rules, the event log, and the JSON form of the inspection view.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "host_test_support.h"

using namespace vhost_test;
using Json = nlohmann::json;

TEST(HostRecords, MeshIndicesStayAndTanksCountInCreationOrder) {
    auto w = MakeWorld();
    VESSEL *v = oapiGetVesselInterface(
        w->CreateVessel("A", "HostTest/plain", FreeStatus(_V(7e6, 0, 0), _V(0, 0, 0))));
    // The class file may already give the vessel a mesh, so the indices are not taken to start at
    // 0. Only their order and their gaps are checked.
    UINT m1 = v->AddMesh("HostTest/door");
    UINT m2 = v->AddMesh(oapiLoadMeshGlobal("HostTest/body"));
    // The test data's body mesh has three groups. A name that finds no file gives a null handle
    // rather than an empty mesh.
    EXPECT_EQ(oapiMeshGroupCount(oapiLoadMeshGlobal("HostTest/body")), 3u);
    EXPECT_EQ(oapiLoadMeshGlobal("HostTest/nosuchmesh"), nullptr);
    EXPECT_EQ(oapiLoadMeshGlobal("../Meshes/HostTest/body"), nullptr) << "names stay below Meshes/";
    EXPECT_TRUE(v->DelMesh(m1));
    // A second delete of the same index fails: the slot stays in the list, marked deleted, and is
    // not freed again.
    EXPECT_FALSE(v->DelMesh(m1));
    UINT m3 = v->AddMesh("HostTest/door");
    EXPECT_EQ(m3, m2 + 1) << "indices are never reused";
    vhost::VesselView view = w->View("A");
    // Four records: the three added here and one more. The deleted one keeps its slot so that m2
    // and m3 still index their own meshes.
    ASSERT_EQ(view.meshes.size(), 4u);
    EXPECT_TRUE(view.meshes[m1].deleted);
    EXPECT_EQ(view.meshes[m2].file, "HostTest/body");

    // Without a mass argument a tank starts full; t1 starts with 50 of its 200.
    PROPELLANT_HANDLE t0 = v->CreatePropellantResource(100);
    PROPELLANT_HANDLE t1 = v->CreatePropellantResource(200, 50);
    PROPELLANT_HANDLE t2 = v->CreatePropellantResource(300);
    // The handle is passed by reference and set to null, so a deleted tank's handle cannot be used
    // by mistake.
    v->DelPropellantResource(t1);
    EXPECT_EQ(t1, nullptr);
    // Lookup by index closes the gap: t2 moves from index 2 to index 1, and index 2 then finds
    // nothing.
    EXPECT_EQ(v->GetPropellantHandleByIndex(0), t0);
    EXPECT_EQ(v->GetPropellantHandleByIndex(1), t2);
    EXPECT_EQ(v->GetPropellantHandleByIndex(2), nullptr);
    // The plain class's 2500 kg plus the full tanks t0 and t2. t1's 50 kg left with it.
    EXPECT_EQ(v->GetMass(), 2500.0 + 100 + 300);
}

TEST(HostRecords, DeletingAGroupWithItsThrustersRemovesThemFromEveryGroup) {
    auto w = MakeWorld();
    VESSEL *v = oapiGetVesselInterface(
        w->CreateVessel("A", "HostTest/plain", FreeStatus(_V(7e6, 0, 0), _V(0, 0, 0))));
    THRUSTER_HANDLE th[4];
    // The maximum thrusts 1000, 2000, 3000 and 4000 tell the thrusters apart after the gaps close.
    for (int i = 0; i < 4; ++i) th[i] = v->CreateThruster(_V(i, 0, 0), _V(0, 0, 1), 1000.0 * (i + 1));
    // th[1] is in pitch and yaw, th[0] in pitch and user. Deleting pitch with its thrusters must
    // therefore reach both other groups.
    THRUSTER_HANDLE pitch[2] = {th[0], th[1]}, yaw[2] = {th[1], th[2]}, user[3] = {th[0], th[2], th[3]};
    THGROUP_HANDLE gp = v->CreateThrusterGroup(pitch, 2, THGROUP_ATT_PITCHUP);
    v->CreateThrusterGroup(yaw, 2, THGROUP_ATT_YAWLEFT);
    v->CreateThrusterGroup(user, 3, THGROUP_USER);
    // A flame on th[1] shows whether the thruster's other records go when the group takes it away.
    v->AddExhaust(th[1], 2, 0.2);
    v->SetThrusterGroupLevel(THGROUP_ATT_YAWLEFT, 0.5);
    EXPECT_EQ(v->GetThrusterLevel(th[1]), 0.5);
    // Setting yaw gives th[1] and th[2] 0.5. Pitch holds th[0] at 0 and th[1] at 0.5, so it reads
    // (0 + 0.5) / 2 = 0.25.
    EXPECT_EQ(v->GetThrusterGroupLevel(THGROUP_ATT_PITCHUP), 0.25) << "a group reads as its members' mean";

    // true deletes th[0] and th[1] with the group, and gp is nulled through the reference.
    ASSERT_TRUE(v->DelThrusterGroup(gp, THGROUP_ATT_PITCHUP, true));
    EXPECT_EQ(gp, nullptr);
    EXPECT_EQ(v->GetThrusterCount(), 2u);
    EXPECT_EQ(v->GetThrusterGroupHandle(THGROUP_ATT_PITCHUP), nullptr);
    // Yaw loses th[1] and keeps only th[2].
    EXPECT_EQ(v->GetGroupThrusterCount(THGROUP_ATT_YAWLEFT), 1u);
    EXPECT_EQ(v->GetGroupThruster(THGROUP_ATT_YAWLEFT, 0), th[2]);
    EXPECT_FALSE(v->DelThruster(th[0])) << "already gone with the group";
    vhost::VesselView view = w->View("A");
    ASSERT_EQ(view.groups.size(), 2u);
    // Pitch is gone, so user is group 1. It had th[0], th[2] and th[3]; th[0] is gone and the
    // others now sit at indices 0 and 1.
    EXPECT_EQ(view.groups[1].thrusters, (std::vector<int>{0, 1})) << "user group keeps thrusters 2 and 3";
    EXPECT_TRUE(view.exhausts.empty()) << "the flame went with its thruster";
    // th[2] now sits at index 0, so index 1 is th[3] with its 4000.
    EXPECT_EQ(view.thrusters[1].max0, 4000.0);
    // Deleting by type with no group of that type reports failure rather than touching another
    // group.
    EXPECT_FALSE(v->DelThrusterGroup(THGROUP_ATT_PITCHUP));
}

// Handles stay with their records: kept after a removal they answer nothing, never a record made
// later, and a vessel answers nothing for another vessel's handles.
TEST(HostRecords, HandlesOfRemovedThrustersAndTanksNeverReachOtherRecords) {
    auto w = MakeWorld();
    VESSEL *v = oapiGetVesselInterface(
        w->CreateVessel("A", "HostTest/plain", FreeStatus(_V(7e6, 0, 0), _V(0, 0, 0))));
    VESSEL *other = oapiGetVesselInterface(
        w->CreateVessel("B", "HostTest/plain", FreeStatus(_V(7e6, 50, 0), _V(0, 0, 0))));
    constexpr int kCount = 40;  // more than a vessel is likely to have
    std::vector<THRUSTER_HANDLE> th;
    std::vector<PROPELLANT_HANDLE> tanks;
    for (int i = 0; i < kCount; ++i) {
        tanks.push_back(v->CreatePropellantResource(10.0 * (i + 1)));
        // Each thruster draws from its own tank. Thrust 100(i+1) and tank size 10(i+1) identify
        // every record when read back.
        th.push_back(v->CreateThruster(_V(i, 0, 0), _V(0, 0, 1), 100.0 * (i + 1), tanks.back()));
    }
    // The first, two inner and the last positions, so the gaps fall at both ends and in the
    // middle.
    const std::vector<int> removed = {0, 9, 17, kCount - 1};
    for (int i : removed) {
        // Deletion goes through copies, since the delete calls null the handle they get. th[i] and
        // tanks[i] keep the stale values for the checks below.
        THRUSTER_HANDLE h = th[i];
        PROPELLANT_HANDLE p = tanks[i];
        ASSERT_TRUE(v->DelThruster(h));
        v->DelPropellantResource(p);
    }
    // Made after the removals, so if the host reused a removed record's memory a stale handle
    // could point at these.
    THRUSTER_HANDLE later = v->CreateThruster(_V(0, 0, 0), _V(0, 0, 1), 7.0);
    PROPELLANT_HANDLE laterTank = v->CreatePropellantResource(3.0);
    // 40 created, 4 removed, 1 added: 37 of each.
    EXPECT_EQ(v->GetThrusterCount(), static_cast<DWORD>(kCount - removed.size() + 1));
    EXPECT_EQ(v->GetPropellantCount(), static_cast<DWORD>(kCount - removed.size() + 1));
    for (int i : removed) {
        SCOPED_TRACE(i);
        // A stale handle reads 0, never the values of `later` or `laterTank`.
        EXPECT_EQ(v->GetThrusterMax0(th[i]), 0.0);
        EXPECT_EQ(v->GetPropellantMaxMass(tanks[i]), 0.0);
        THRUSTER_HANDLE h = th[i];
        // Deleting through a stale handle fails rather than removing whatever record now sits
        // there.
        EXPECT_FALSE(v->DelThruster(h));
    }
    DWORD index = 0;
    for (int i = 0; i < kCount; ++i) {
        if (std::find(removed.begin(), removed.end(), i) != removed.end()) continue;
        SCOPED_TRACE(i);
        EXPECT_EQ(v->GetThrusterMax0(th[i]), 100.0 * (i + 1));
        EXPECT_EQ(v->GetThrusterResource(th[i]), tanks[i]);
        EXPECT_EQ(v->GetPropellantMaxMass(tanks[i]), 10.0 * (i + 1));
        // index counts only survivors, so it checks that lookup by index follows creation order
        // with the gaps closed.
        EXPECT_EQ(v->GetThrusterHandleByIndex(index), th[i]) << "creation order";
        EXPECT_EQ(v->GetPropellantHandleByIndex(index), tanks[i]);
        ++index;
        // Another vessel does not take v's handles as its own, even live ones.
        EXPECT_EQ(other->GetThrusterMax0(th[i]), 0.0);
        EXPECT_EQ(other->GetPropellantMaxMass(tanks[i]), 0.0);
    }
    // After the 36 survivors, `later` sits at index 36, the last.
    EXPECT_EQ(v->GetThrusterHandleByIndex(index), later);
    EXPECT_EQ(v->GetThrusterMax0(later), 7.0);
    EXPECT_EQ(v->GetPropellantMaxMass(laterTank), 3.0);
    // An address inside a record is no handle.
    auto inside = reinterpret_cast<THRUSTER_HANDLE>(reinterpret_cast<char *>(th[1]) + sizeof(double));
    EXPECT_EQ(v->GetThrusterMax0(inside), 0.0);
}

// A group's handle dies with it, though the host keeps its memory for the next group: regrouping in
// flight must not make an old handle drive the new group's thrusters.
TEST(HostRecords, HandlesOfRemovedGroupsNeverReachLaterGroups) {
    auto w = MakeWorld();
    VESSEL *v = oapiGetVesselInterface(
        w->CreateVessel("A", "HostTest/plain", FreeStatus(_V(7e6, 0, 0), _V(0, 0, 0))));
    VESSEL *other = oapiGetVesselInterface(
        w->CreateVessel("B", "HostTest/plain", FreeStatus(_V(7e6, 50, 0), _V(0, 0, 0))));
    THRUSTER_HANDLE th[3];
    for (int i = 0; i < 3; ++i) th[i] = v->CreateThruster(_V(i, 0, 0), _V(0, 0, 1), 100.0);
    THRUSTER_HANDLE first[2] = {th[0], th[1]}, second[1] = {th[2]};
    // `deleted` keeps the handle's value; `h` is the copy the delete call nulls.
    const THGROUP_HANDLE deleted = v->CreateThrusterGroup(first, 2, THGROUP_USER);
    THGROUP_HANDLE h = deleted;
    // false removes the group but keeps th[0] and th[1].
    ASSERT_TRUE(v->DelThrusterGroup(h, THGROUP_USER, false));
    const THGROUP_HANDLE replaced = v->CreateThrusterGroup(first, 2, THGROUP_ATT_PITCHUP);
    const THGROUP_HANDLE user = v->CreateThrusterGroup(second, 1, THGROUP_USER);
    const THGROUP_HANDLE pitch =
        v->CreateThrusterGroup(second, 1, THGROUP_ATT_PITCHUP);  // replaces `replaced`
    EXPECT_EQ(v->GetThrusterGroupHandle(THGROUP_ATT_PITCHUP), pitch);
    // The user group holds only th[2], so this gives th[2] 0.25 and leaves the others alone.
    v->SetThrusterGroupLevel(user, 0.25);
    for (THGROUP_HANDLE stale : {deleted, replaced}) {
        EXPECT_NE(stale, user);
        EXPECT_NE(stale, pitch);
        EXPECT_EQ(v->GetThrusterGroupLevel(stale), 0.0);
        // Had a stale handle reached a live group, this would push th[0], th[1] or th[2] to 1.0;
        // the levels below show none moved.
        v->SetThrusterGroupLevel(stale, 1.0);
        THGROUP_HANDLE copy = stale;
        // Even with true, deleting through a stale handle fails and takes no thrusters, as the
        // count of 3 shows.
        EXPECT_FALSE(v->DelThrusterGroup(copy, THGROUP_USER, true));
    }
    EXPECT_EQ(v->GetThrusterCount(), 3u);
    const double levels[3] = {v->GetThrusterLevel(th[0]), v->GetThrusterLevel(th[1]),
                              v->GetThrusterLevel(th[2])};
    EXPECT_EQ(levels[0], 0.0);
    EXPECT_EQ(levels[1], 0.0);
    EXPECT_EQ(levels[2], 0.25);
    EXPECT_EQ(v->GetThrusterGroupLevel(user), 0.25);
    // v's live handle means nothing to another vessel, for reading or for setting.
    EXPECT_EQ(other->GetThrusterGroupLevel(user), 0.0) << "another vessel's handle";
    other->SetThrusterGroupLevel(user, 1.0);
    EXPECT_EQ(v->GetThrusterGroupLevel(user), 0.25);
}

TEST(HostRecords, JsonDumpListsEveryVesselWithItsRecords) {
    auto w = MakeWorld();
    // 7500.25 is exact in binary, so the dump must give it back unchanged.
    w->CreateVessel("A", "HostTest/hosttest", FreeStatus(_V(7e6, 0, 0), _V(0, 0, 7500.25)));
    w->CreateVessel("B", "HostTest/plain", LandedStatus(0.1, 0.2, 0.3));
    w->Interface("A")->SetEmptyMass(0.1);  // a value that needs all 17 digits to read back
    // The vessel mass reads as the empty mass 0.1 plus the full 500 kg tank: 500.1.
    const Json dump = Json::parse(w->ToJson());
    // The test module's set-up (hosttest.cpp) and the plain class file.
    const std::pair<const char *, Json> fields[] = {
        {"/time", 0},
        {"/vessels/0/name", "A"},
        {"/vessels/1/name", "B"},
        {"/vessels/0/class", "HostTest/hosttest"},
        {"/vessels/0/module", "hosttest"},
        {"/vessels/0/status", "free"},
        {"/vessels/1/status", "landed"},
        {"/vessels/0/mass", 500.1},
        {"/vessels/0/empty_mass", 0.1},
        {"/vessels/1/mass", 2500},
        {"/vessels/0/rpos", {7e6, 0, 0}},
        {"/vessels/0/rvel", {0, 0, 7500.25}},
        {"/vessels/0/meshes/0/offset", {0, 0, 1}},
        {"/vessels/0/meshes/0/deleted", false},
        {"/vessels/0/propellant/0/max", 500},
        {"/vessels/0/propellant/0/efficiency", 1},
        {"/vessels/0/thrusters/1/pos", {1, 0, -2}},
        {"/vessels/0/thrusters/0/isp_vac", 3000},
        {"/vessels/0/thrusters/0/isp_ref", 2500},
        {"/vessels/0/thrusters/0/p_ref", 101325},
        {"/vessels/0/thrusters/0/tank", 0},
        {"/vessels/0/thrusters/0/level", 0},
        {"/vessels/0/groups", Json::parse(R"([{"type": 0, "thrusters": [0, 1]}])")},
        {"/vessels/0/streams", Json::array()},
        {"/vessels/0/airfoils", Json::array()},
        {"/vessels/0/attachments/0/id", "C"},
        {"/vessels/0/attachments/0/toparent", false},
        {"/vessels/0/attachments/1/id", "P"},
        {"/vessels/0/attachments/1/toparent", true},
        {"/vessels/0/attachments/1/attached", nullptr},
        {"/vessels/0/lights", Json::array()}};
    // A missing pointer stops the test at once, since at() on it would throw. A value that differs
    // is reported and the loop goes on.
    for (const auto &[pointer, expected] : fields) {
        const Json::json_pointer at(pointer);
        ASSERT_TRUE(dump.contains(at)) << pointer;
        EXPECT_EQ(dump.at(at), expected) << pointer;
    }
    // These lists and the camera appear for every vessel, even the plain one that set none of them
    // up.
    for (const Json &v : dump["vessels"])
        for (const char *field : {"exhausts", "animations", "camera", "meshes", "propellant", "thrusters"})
            EXPECT_TRUE(v.contains(field)) << field;
    int created = 0;
    // A true comparison adds 1, so this counts the creation events for A; exactly one is expected.
    for (const Json &e : dump["events"]) created += e["kind"] == "created" && e["vessel"] == "A";
    EXPECT_EQ(created, 1);
}

// What the host writes is valid UTF-8 whatever bytes the modules hand it: valid sequences stay, every
// other byte is read as Latin-1. Expected values from the UTF-8 and Latin-1 code tables.
TEST(HostRecords, TextsAreWrittenAsUtf8WithOtherBytesReadAsLatin1) {
    const struct {
        const char *bytes, *utf8;
    } cases[] = {
        {"Equ.Inc\xB0(+North : -South)", "Equ.Inc\xC2\xB0(+North : -South)"},  // degree sign in Latin-1
        {"Equ.Inc\xC2\xB0(", "Equ.Inc\xC2\xB0("},                              // already UTF-8
        {"\xE2\x82\xAC \xF0\x9F\x9A\x80 \xEF\xBF\xBF",
         "\xE2\x82\xAC \xF0\x9F\x9A\x80 \xEF\xBF\xBF"},            // 3 and 4 bytes
        {"\xFF\xFE", "\xC3\xBF\xC3\xBE"},                          // never UTF-8
        {"\xC0\xAF", "\xC3\x80\xC2\xAF"},                          // over-long "/"
        {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xC2\x80"},              // a surrogate
        {"\xF4\x90\x80\x80", "\xC3\xB4\xC2\x90\xC2\x80\xC2\x80"},  // beyond U+10FFFF
        {"ab\xE2\x82", "ab\xC3\xA2\xC2\x82"},                      // cut short at the end
        {"\xE9t\xE9", "\xC3\xA9t\xC3\xA9"},                        // Latin-1 text
    };
    // The raw bytes go into the failure message so a failing case can be found.
    for (const auto &c : cases) EXPECT_EQ(vhost::Utf8Text(c.bytes), c.utf8) << c.bytes;

    auto w = MakeWorld();
    // The vessel name and the log line carry the same lone Latin-1 byte, so both paths into the
    // dump are checked.
    w->CreateVessel("Inc\xB0", "HostTest/plain", LandedStatus(0.1, 0.2, 0.3));
    oapiWriteLog("Equ.Inc\xB0(+North : -South)");
    Json dump;
    ASSERT_NO_THROW(dump = Json::parse(w->ToJson())) << "a strict JSON reader takes the dump";
    EXPECT_EQ(dump["vessels"][0]["name"], "Inc\xC2\xB0");
    bool logged = false;
    // The log line becomes an event whose text is converted like any other text.
    for (const Json &e : dump["events"]) logged |= e["text"] == "Equ.Inc\xC2\xB0(+North : -South)";
    EXPECT_TRUE(logged);
}

// The log in pieces: every event read back by index and in order, at the edges of its pieces too, and
// an event logged early stays where it was while the log grows.
TEST(HostRecords, EventLogKeepsEveryEventInOrderAndInPlace) {
    // Two full pieces and three events into a third, so reading crosses two piece boundaries.
    constexpr size_t chunk = vhost::EventLog::kChunk, n = 2 * chunk + 3;
    vhost::EventLog log;
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(log.begin(), log.end());
    const vhost::Event *first = nullptr;
    for (size_t i = 0; i < n; ++i) {
        log.push_back({static_cast<double>(i), "log", "V" + std::to_string(i), "line " + std::to_string(i)});
        // The address of the first event is kept. Later pieces must be added without moving it,
        // unlike a growing vector.
        if (i == 0) first = &log[0];
    }
    ASSERT_EQ(log.size(), n);
    EXPECT_EQ(&log[0], first);
    EXPECT_EQ(log[0].text, "line 0");
    // Each index next to a boundary between pieces, on both sides, plus the last.
    for (size_t i : {size_t{1}, chunk - 1, chunk, chunk + 1, 2 * chunk - 1, 2 * chunk, n - 1}) {
        EXPECT_EQ(log[i].time, static_cast<double>(i));
        EXPECT_EQ(log[i].vessel, "V" + std::to_string(i));
        EXPECT_EQ(log[i].text, "line " + std::to_string(i));
    }
    size_t seen = 0;
    for (const vhost::Event &e : log) {
        ASSERT_EQ(e.time, static_cast<double>(seen)) << "event " << seen << " out of order";
        ++seen;
    }
    EXPECT_EQ(seen, n);
    // The events with time >= chunk are those at indices chunk to n - 1: n - chunk = chunk + 3 of
    // them. This also checks that the iterators work with standard algorithms.
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const vhost::Event &e) { return e.time >= chunk; }),
              static_cast<std::ptrdiff_t>(n - chunk));
}

namespace {

// Exact comparison with no tolerance, since the positions and directions come straight from the
// thruster's own values.
void ExpectSame(const VECTOR3 &a, const VECTOR3 &b) {
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.z, b.z);
}

}  // namespace

// User groups may be many, a standard type has one group (a new one replaces the old, whose thrusters
// stay); flames and exhaust streams point against their thruster's thrust, streams follow its level
// and go dark with it when it is deleted.
TEST(HostRecords, UserGroupsAreManyAStandardTypeOneAndFlamesPointAgainstTheThrust) {
    auto w = MakeWorld();
    VESSEL *v = oapiGetVesselInterface(
        w->CreateVessel("A", "HostTest/plain", FreeStatus(_V(7e6, 0, 0), _V(0, 0, 0))));
    PROPELLANT_HANDLE tank = v->CreatePropellantResource(10.0);
    THRUSTER_HANDLE th[3];
    // All three share one tank. The direction (0, i, 1) normalised differs per thruster, so a
    // wrong thruster's direction would show.
    for (int i = 0; i < 3; ++i) th[i] = v->CreateThruster(_V(i, 1, -2), unit(_V(0, i, 1)), 100.0, tank);
    const THGROUP_HANDLE u1 = v->CreateThrusterGroup(&th[0], 1, THGROUP_USER);
    const THGROUP_HANDLE u2 = v->CreateThrusterGroup(&th[1], 1, THGROUP_USER);
    v->SetThrusterGroupLevel(u1, 0.3);
    // Two user groups each keep their own level; neither replaces the other.
    v->SetThrusterGroupLevel(u2, 0.6);
    EXPECT_EQ(v->GetThrusterGroupLevel(u1), 0.3);
    EXPECT_EQ(v->GetThrusterGroupLevel(u2), 0.6);
    EXPECT_EQ(v->GetThrusterLevel(th[0]), 0.3);
    // A second main group replaces this one. th[0] stays as a thruster, so the count below is
    // still 3.
    v->CreateThrusterGroup(&th[0], 1, THGROUP_MAIN);
    const THGROUP_HANDLE main = v->CreateThrusterGroup(&th[2], 1, THGROUP_MAIN);
    EXPECT_EQ(v->GetThrusterGroupHandle(THGROUP_MAIN), main);
    EXPECT_EQ(v->GetGroupThrusterCount(THGROUP_MAIN), 1u);
    EXPECT_EQ(v->GetGroupThruster(THGROUP_MAIN, 0), th[2]);
    EXPECT_EQ(v->GetThrusterCount(), 3u);
    EXPECT_EQ(w->View("A").groups.size(), 3u) << "two user groups and the main group";

    // A zeroed spec: only where the streams sit and what they follow is checked here.
    PARTICLESTREAMSPEC pss{};
    // Without a position or direction, the flame takes its thruster's position and its reversed
    // direction.
    v->AddExhaust(th[1], 4.0, 0.4);
    v->AddExhaustStream(th[1], &pss);
    // This stream is given its own position but still takes its direction from the thruster.
    v->AddExhaustStream(th[1], _V(0, 0, -9), &pss);
    const vhost::VesselView view = w->View("A");
    const VECTOR3 pos = view.thrusters[1].pos, back = -view.thrusters[1].dir;
    ASSERT_EQ(view.exhausts.size(), 1u);
    EXPECT_FALSE(view.exhausts[0].ownFrame);
    ExpectSame(view.exhausts[0].pos, pos);
    ExpectSame(view.exhausts[0].dir, back);
    ASSERT_EQ(view.streams.size(), 2u);
    ExpectSame(view.streams[0].pos, pos);
    ExpectSame(view.streams[1].pos, _V(0, 0, -9));
    for (const vhost::StreamRecord &s : view.streams) {
        ExpectSame(s.dir, back);
        EXPECT_EQ(s.thruster, 1);
        EXPECT_EQ(s.level, 0.6) << "the thruster's level";
    }
    // The flame goes, but the streams stay with thruster -1 and level 0.
    ASSERT_TRUE(v->DelThruster(th[1]));
    const vhost::VesselView gone = w->View("A");
    EXPECT_TRUE(gone.exhausts.empty()) << "the flame goes with its thruster";
    ASSERT_EQ(gone.streams.size(), 2u);
    for (const vhost::StreamRecord &s : gone.streams) {
        EXPECT_EQ(s.thruster, -1);
        EXPECT_EQ(s.level, 0.0) << "dark without its thruster";
    }
}

// Attachment points count by direction: towards children and towards parents each from 0 in creation
// order, and a deleted point closes the gap among its own direction only.
TEST(HostRecords, AttachmentPointsCountByDirectionAndADeletedOneClosesItsGap) {
    auto w = MakeWorld();
    VESSEL *v = oapiGetVesselInterface(
        w->CreateVessel("A", "HostTest/plain", FreeStatus(_V(7e6, 0, 0), _V(0, 0, 0))));
    // false makes a point towards children, true a point towards a parent.
    ATTACHMENTHANDLE c0 = v->CreateAttachment(false, _V(0, 1, 0), _V(0, 1, 0), _V(0, 0, 1), "C0");
    ATTACHMENTHANDLE p0 = v->CreateAttachment(true, _V(0, -1, 0), _V(0, -1, 0), _V(0, 0, 1), "P0");
    ATTACHMENTHANDLE c1 = v->CreateAttachment(false, _V(1, 0, 0), _V(1, 0, 0), _V(0, 0, 1), "C1");
    ATTACHMENTHANDLE p1 = v->CreateAttachment(true, _V(-1, 0, 0), _V(-1, 0, 0), _V(0, 0, 1), "P1");
    // c1 and p1 are each the second point of their own direction, so both are at index 1.
    EXPECT_EQ(v->GetAttachmentIndex(c1), 1u);
    EXPECT_EQ(v->GetAttachmentIndex(p1), 1u);
    // Removing c0 moves c1 to index 0; the parent points keep their indices.
    ASSERT_TRUE(v->DelAttachment(c0));
    EXPECT_EQ(v->AttachmentCount(false), 1u);
    EXPECT_EQ(v->AttachmentCount(true), 2u);
    EXPECT_EQ(v->GetAttachmentIndex(c1), 0u);
    EXPECT_EQ(v->GetAttachmentIndex(p0), 0u);
    EXPECT_EQ(v->GetAttachmentIndex(p1), 1u);
    EXPECT_EQ(v->GetAttachmentHandle(false, 0), c1);
    EXPECT_EQ(v->GetAttachmentHandle(true, 1), p1);
    EXPECT_STREQ(v->GetAttachmentId(p1), "P1");
}

// The one reference body, Earth: its names, radius, mass mu / G (G = 6.67430e-11 m^3/(kg s^2), CODATA
// 2018) and sidereal day.
TEST(HostRecords, TheReferenceBodyIsEarth) {
    auto w = MakeWorld();
    OBJHANDLE earth = oapiGetGbodyByName("Earth");
    ASSERT_NE(earth, nullptr);
    EXPECT_EQ(oapiGetObjectByName("Earth"), earth);
    // One body only, so index 1 is out of range and gives null.
    EXPECT_EQ(oapiGetGbodyCount(), 1u);
    EXPECT_EQ(oapiGetGbodyByIndex(0), earth);
    EXPECT_EQ(oapiGetGbodyByIndex(1), nullptr);
    char name[16];
    oapiGetObjectName(earth, name, sizeof name);
    EXPECT_STREQ(name, "Earth");
    EXPECT_EQ(oapiGetSize(earth), 6371010.0);
    // The mass is mu / G with mu = 398600439968871.2 m^3/s^2. EXPECT_DOUBLE_EQ allows a few units
    // of rounding for the division.
    EXPECT_DOUBLE_EQ(oapiGetMass(earth), 398600439968871.2 / 6.67430e-11);
    // The sidereal day in seconds.
    EXPECT_EQ(oapiGetPlanetPeriod(earth), 86164.1);
}

// The dump gives each record as the module set it up: flames, particle streams, airfoils, animations,
// lights and the camera, field by field.
TEST(HostRecords, JsonDumpGivesEveryFieldAsTheModuleSetItUp) {
    auto w = MakeWorld();
    VESSEL *v = oapiGetVesselInterface(
        w->CreateVessel("A", "HostTest/plain", FreeStatus(_V(7e6, 0, 0), _V(0, 0, 7500))));
    ASSERT_NE(v, nullptr);
    PROPELLANT_HANDLE tank = v->CreatePropellantResource(10.0);
    // The trailing values land in the dump as isp_vac 3000, isp_ref 2000 and p_ref 90000.
    THRUSTER_HANDLE th = v->CreateThruster(_V(0, 0, -2), _V(0, 0, 1), 100.0, tank, 3000.0, 2000.0, 90000.0);
    // With a position and direction given, the flame keeps them rather than taking the thruster's.
    v->AddExhaust(th, 5.0, 0.5, _V(1, 2, 3), _V(0, 0, -1), oapiRegisterExhaustTexture("Exhaust/main"));
    // The dump gives the three enum fields as numbers: DIFFUSE as ltype 1, LVL_PLIN as levelmap 3,
    // ATM_PLOG as atmsmap 2.
    PARTICLESTREAMSPEC pss = {0,
                              1.5,
                              20,
                              30,
                              0.1,
                              4,
                              2,
                              3,
                              PARTICLESTREAMSPEC::DIFFUSE,
                              PARTICLESTREAMSPEC::LVL_PLIN,
                              0.1,
                              0.9,
                              PARTICLESTREAMSPEC::ATM_PLOG,
                              1e-4,
                              1,
                              oapiRegisterParticleTexture("Smoke")};
    // The stream keeps this address to read its level, so the variable must outlive the world.
    // With no thruster, the dump gives a null thruster and level 0.4.
    static double streamLevel = 0.4;
    v->AddParticleStream(&pss, _V(0, -1, 0), _V(0, -1, 0), &streamLevel);
    v->CreateAirfoil(LIFT_HORIZONTAL, _V(0, 0, -3), nullptr, 1.5, 2.5, 3.5);
    static UINT groups[2] = {4, 7};
    // The component keeps a pointer to the groups array, so both are static. Mesh 0, groups 4 and
    // 7, a shift of (0, 0.5, 0).
    static MGROUP_TRANSLATE slide(0, groups, 2, _V(0, 0.5, 0));
    const UINT anim = v->CreateAnimation(0.25);
    v->AddAnimationComponent(anim, 0.1, 0.9, &slide);
    // The 0.25 given at creation is replaced: the dump shows 0.75.
    v->SetAnimation(anim, 0.75);
    // Range 50, attenuation (1, 0.1, 0.01), umbra 0.2, penumbra 0.4, then the diffuse, specular
    // and ambient colours.
    LightEmitter *light = v->AddSpotLight(_V(4, 5, 6), _V(0, 0, 1), 50.0, 1.0, 0.1, 0.01, 0.2, 0.4,
                                          {1, 0.5f, 0.25f, 1}, {0.5f, 0.5f, 0.5f, 1}, {0, 0, 0.125f, 0});
    light->Activate(true);
    light->SetIntensity(0.75);
    v->SetCameraOffset(_V(0, 1, 2));
    v->SetCameraDefaultDirection(_V(0, 0, -1), 0.3);
    v->SetCameraRotationRange(0.1, 0.2, 0.3, 0.4);
    // Only the one vessel, so index 0 is its record.
    const Json a = Json::parse(w->ToJson())["vessels"][0];
    const std::pair<const char *, Json> fields[] = {
        {"/thrusters/0/isp_ref", 2000},
        {"/thrusters/0/p_ref", 90000},
        {"/exhausts/0",
         Json::parse(R"({"index": 0, "thruster": 0, "lscale": 5.0, "wscale": 0.5, "pos": [1, 2, 3],
                                        "dir": [0, 0, -1], "texture": "Exhaust/main"})")},
        {"/streams/0/thruster", nullptr},
        {"/streams/0/level", 0.4},
        {"/streams/0/pos", {0, -1, 0}},
        {"/streams/0/texture", "Smoke"},
        {"/streams/0/spec",
         Json::parse(R"({"srcsize": 1.5, "srcrate": 20, "v0": 30, "srcspread": 0.1, "lifetime": 4,
                                            "growthrate": 2, "atmslowdown": 3, "ltype": 1, "levelmap": 3, "lmin": 0.1,
                                            "lmax": 0.9, "atmsmap": 2, "amin": 0.0001, "amax": 1})")},
        {"/airfoils/0",
         Json::parse(R"({"index": 0, "orientation": "horizontal", "ref": [0, 0, -3], "chord": 1.5,
                                        "area": 2.5, "aspect": 3.5})")},
        {"/animations/0/state", 0.75},
        {"/animations/0/components/0",
         Json::parse(R"({"type": "translate", "state0": 0.1, "state1": 0.9, "mesh": 0,
                                                       "groups": [4, 7], "ref": [0, 0, 0], "axis": [0, 0.5, 0],
                                                       "angle": 0, "parent": false})")},
        {"/lights/0",
         Json::parse(R"({"index": 0, "type": "spot", "active": true, "pos": [4, 5, 6], "dir": [0, 0, 1],
                                      "range": 50, "attenuation": [1, 0.1, 0.01], "umbra": 0.2, "penumbra": 0.4,
                                      "intensity": 0.75, "diffuse": [1, 0.5, 0.25, 1],
                                      "specular": [0.5, 0.5, 0.5, 1], "ambient": [0, 0, 0.125, 0]})")},
        {"/camera", Json::parse(R"({"offset": [0, 1, 2], "direction": [0, 0, -1], "tilt": 0.3,
                                    "range": [0.1, 0.2, 0.3, 0.4]})")},
    };
    // The same check as the first dump test: a missing pointer stops, a differing value is
    // reported.
    for (const auto &[pointer, expected] : fields) {
        const Json::json_pointer at(pointer);
        ASSERT_TRUE(a.contains(at)) << pointer;
        EXPECT_EQ(a.at(at), expected) << pointer;
    }
}
