// What the host records of a vessel's set-up: stable mesh indices, tanks by index, thruster groups and
// their deletion rules, and the JSON form of the inspection view.
#include <gtest/gtest.h>

#include "host_test_support.h"

using namespace vhost_test;

TEST(HostRecords, MeshIndicesStayAndTanksCountInCreationOrder) {
    auto w = MakeWorld();
    VESSEL *v = oapiGetVesselInterface(w->CreateVessel("A", "HostTest/plain", FreeStatus(_V(7e6, 0, 0), _V(0, 0, 0))));
    UINT m1 = v->AddMesh("HostTest/door");
    UINT m2 = v->AddMesh(oapiLoadMeshGlobal("HostTest/body"));
    EXPECT_EQ(oapiMeshGroupCount(oapiLoadMeshGlobal("HostTest/body")), 3u);
    EXPECT_EQ(oapiLoadMeshGlobal("HostTest/nosuchmesh"), nullptr);
    EXPECT_EQ(oapiLoadMeshGlobal("../Meshes/HostTest/body"), nullptr) << "names stay below Meshes/";
    EXPECT_TRUE(v->DelMesh(m1));
    EXPECT_FALSE(v->DelMesh(m1));
    UINT m3 = v->AddMesh("HostTest/door");
    EXPECT_EQ(m3, m2 + 1) << "indices are never reused";
    vhost::VesselView view = w->View("A");
    ASSERT_EQ(view.meshes.size(), 4u);
    EXPECT_TRUE(view.meshes[m1].deleted);
    EXPECT_EQ(view.meshes[m2].file, "HostTest/body");

    PROPELLANT_HANDLE t0 = v->CreatePropellantResource(100);
    PROPELLANT_HANDLE t1 = v->CreatePropellantResource(200, 50);
    PROPELLANT_HANDLE t2 = v->CreatePropellantResource(300);
    v->DelPropellantResource(t1);
    EXPECT_EQ(t1, nullptr);
    EXPECT_EQ(v->GetPropellantHandleByIndex(0), t0);
    EXPECT_EQ(v->GetPropellantHandleByIndex(1), t2);
    EXPECT_EQ(v->GetPropellantHandleByIndex(2), nullptr);
    EXPECT_EQ(v->GetMass(), 2500.0 + 100 + 300);
}

TEST(HostRecords, DeletingAGroupWithItsThrustersRemovesThemFromEveryGroup) {
    auto w = MakeWorld();
    VESSEL *v = oapiGetVesselInterface(w->CreateVessel("A", "HostTest/plain", FreeStatus(_V(7e6, 0, 0), _V(0, 0, 0))));
    THRUSTER_HANDLE th[4];
    for (int i = 0; i < 4; ++i) th[i] = v->CreateThruster(_V(i, 0, 0), _V(0, 0, 1), 1000.0 * (i + 1));
    THRUSTER_HANDLE pitch[2] = {th[0], th[1]}, yaw[2] = {th[1], th[2]}, user[3] = {th[0], th[2], th[3]};
    THGROUP_HANDLE gp = v->CreateThrusterGroup(pitch, 2, THGROUP_ATT_PITCHUP);
    v->CreateThrusterGroup(yaw, 2, THGROUP_ATT_YAWLEFT);
    v->CreateThrusterGroup(user, 3, THGROUP_USER);
    v->AddExhaust(th[1], 2, 0.2);
    v->SetThrusterGroupLevel(THGROUP_ATT_YAWLEFT, 0.5);
    EXPECT_EQ(v->GetThrusterLevel(th[1]), 0.5);
    EXPECT_EQ(v->GetThrusterGroupLevel(THGROUP_ATT_PITCHUP), 0.25) << "a group reads as its members' mean";

    ASSERT_TRUE(v->DelThrusterGroup(gp, THGROUP_ATT_PITCHUP, true));
    EXPECT_EQ(gp, nullptr);
    EXPECT_EQ(v->GetThrusterCount(), 2u);
    EXPECT_EQ(v->GetThrusterGroupHandle(THGROUP_ATT_PITCHUP), nullptr);
    EXPECT_EQ(v->GetGroupThrusterCount(THGROUP_ATT_YAWLEFT), 1u);
    EXPECT_EQ(v->GetGroupThruster(THGROUP_ATT_YAWLEFT, 0), th[2]);
    EXPECT_FALSE(v->DelThruster(th[0])) << "already gone with the group";
    vhost::VesselView view = w->View("A");
    ASSERT_EQ(view.groups.size(), 2u);
    EXPECT_EQ(view.groups[1].thrusters, (std::vector<int>{0, 1})) << "user group keeps thrusters 2 and 3";
    EXPECT_TRUE(view.exhausts.empty()) << "the flame went with its thruster";
    EXPECT_EQ(view.thrusters[1].max0, 4000.0);
    EXPECT_FALSE(v->DelThrusterGroup(THGROUP_ATT_PITCHUP));
}

TEST(HostRecords, JsonDumpListsEveryVesselWithItsRecords) {
    auto w = MakeWorld();
    w->CreateVessel("A", "HostTest/hosttest", FreeStatus(_V(7e6, 0, 0), _V(0, 0, 7500.25)));
    w->CreateVessel("B", "HostTest/plain", LandedStatus(0.1, 0.2, 0.3));
    std::string json = w->ToJson();
    for (const char *field :
         {"\"time\": 0", "\"vessels\": [", "\"events\": [", "\"name\": \"A\"", "\"class\": \"HostTest/hosttest\"",
          "\"module\": \"hosttest\"", "\"status\": \"free\"", "\"status\": \"landed\"", "\"mass\": 1500",
          "\"empty_mass\": 1000", "\"rpos\": [7000000, 0, 0]", "\"rvel\": [0, 0, 7500.25]", "\"meshes\": [",
          "\"offset\": [0, 0, 1]", "\"visibility\"", "\"deleted\": false", "\"propellant\": [", "\"max\": 500",
          "\"efficiency\": 1", "\"thrusters\": [", "\"isp_vac\": 3000", "\"isp_ref\": 2500", "\"p_ref\": 101325",
          "\"tank\": 0", "\"level\": 0", "\"groups\": [{\"type\": 0, \"thrusters\": [0, 1]}]", "\"exhausts\": [",
          "\"streams\": []", "\"airfoils\": []", "\"attachments\": [", "\"id\": \"C\"", "\"toparent\": true",
          "\"attached\": null", "\"animations\": [", "\"components\": [", "\"lights\": []", "\"camera\": {",
          "\"kind\": \"created\""})
        EXPECT_NE(json.find(field), std::string::npos) << field;
    EXPECT_LT(json.find("\"name\": \"A\""), json.find("\"name\": \"B\"")) << "creation order";
    // 17 significant digits: a value that needs them is printed in full.
    w->Interface("A")->SetEmptyMass(0.1);
    EXPECT_NE(w->ToJson().find("\"empty_mass\": 0.10000000000000001"), std::string::npos);
}
