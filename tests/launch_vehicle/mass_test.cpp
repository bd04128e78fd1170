// Empty mass and payload slots: what is still attached, and the payloads on the three "PLD" points.
#include <gtest/gtest.h>

#include <string>

#include "lv_test_support.h"

namespace lvtest {
namespace {

// With nine boosters, a spent count of 0, 1 or 2 picks that element of emptyMassBase, and any
// other count, including negative ones, falls to element 3. Otherwise only 0 gives element 0 and
// every other count gives element 3. For example, spent 7 with nine boosters gives
// emptyMassBase[3].
double ExpectedBase(const BuildRow &b, int spent) {
    if (b.boosters == 9) return spent >= 0 && spent <= 2 ? b.emptyMassBase[spent] : b.emptyMassBase[3];
    return spent == 0 ? b.emptyMassBase[0] : b.emptyMassBase[3];
}

// Stage mass still carried above the base. Stage 0 adds 5680 kg, plus 900 kg on three-stage
// builds. Stage 1 adds 900 kg only on three-stage builds. The last stage adds nothing.
double ExpectedStages(const BuildRow &b, int stage) {
    if (ThreeStage(b)) return stage == 0 ? 5680 + 900 : stage == 1 ? 900 : 0;
    return stage == 0 ? 5680 : 0;
}

TEST(EmptyMass, FollowsBoostersStagesAndFairing) {
    for (const BuildRow &b : kBuilds) {
        SCOPED_TRACE(b.module);
        VehicleWorld w(b);
        const int stages = ThreeStage(b) ? 3 : 2;
        // -1 and 7 lie outside the real counts and check the fall-back to emptyMassBase[3].
        for (int spent : {0, 1, 2, 3, -1, 7}) {
            for (int stage = 0; stage < stages; ++stage) {
                for (int fairingGone : {0, 1}) {
                    // Starts from the current state so every other field keeps its value, and only
                    // the three fields below change.
                    LvState f = w.State();
                    f.state.boosterGroupsSpent = spent;
                    f.state.flightStage = static_cast<FlightStage>(stage);
                    f.state.fairingJettisoned = fairingGone;
                    w.Set(f);
                    // Call returns false for an unknown operation name, so a misspelt name fails
                    // here instead of leaving the mass unchanged.
                    ASSERT_TRUE(w.Call("UpdateEmptyMass"));
                    // Worked example: on a three-stage build with nine boosters, spent 1, stage 1
                    // and the fairing on, want = emptyMassBase[1] + 900 + 880.
                    const double want =
                        ExpectedBase(b, spent) + ExpectedStages(b, stage) + (fairingGone ? 0 : 880);
                    EXPECT_EQ(w.View().hull.emptyMass, want)
                        << "spent " << spent << " stage " << stage << " fairing gone " << fairingGone;
                }
            }
        }
    }
}

TEST(EmptyMass, FirstFrameCountsTheWholeVehicle) {
    for (const BuildRow &b : kBuilds) {
        SCOPED_TRACE(b.module);
        for (const char *variant : {"", "_large"}) {
            WorldOptions o;
            o.variant = variant;
            VehicleWorld w(b, o);
            // One step lets the first frame work out the empty mass; emptyMassValid then shows it
            // has been done.
            w.world.Step(0.01);
            // The "_large" class variant expects 980 kg of fairing instead of 880 kg.
            const double fairing = std::string(variant).empty() ? 880 : 980;
            EXPECT_EQ(w.View().hull.emptyMass, b.emptyMassBase[0] + ExpectedStages(b, 0) + fairing)
                << variant;
            EXPECT_EQ(w.State().work.emptyMassValid, 1);
        }
    }
    // The reference example: 10000 + 5680 + 900 + 880 kg and no payload.
    VehicleWorld w(kBuilds[1]);
    w.world.Step(0.01);
    EXPECT_EQ(w.View().hull.emptyMass, 17460.0);
    // With nothing attached, each of the three slots holds the name "NULL".
    for (int i = 0; i < 3; ++i) EXPECT_STREQ(w.State().work.payloadNames[i], "NULL");
}

TEST(EmptyMass, PayloadOnlyAtSlotThreeWithALongName) {
    VehicleWorld w(kBuilds[1]);
    // Longer than 30 characters, so the stored name must come back shortened.
    const std::string longName = "Payload_with_a_name_longer_than_thirty_characters";
    ASSERT_TRUE(w.world.CreateVessel(longName, "VireoTest/lvtest_payload", Free()));
    VESSEL *payload = w.world.Interface(longName);
    // Hangs the payload by its own point 0 on the vehicle's parent point 2, the third slot.
    ASSERT_TRUE(w.vessel->AttachChild(payload->GetHandle(), w.vessel->GetAttachmentHandle(false, 2),
                                      payload->GetAttachmentHandle(true, 0)));
    ASSERT_TRUE(w.Call("UpdateEmptyMass"));
    const LvState f = w.State();
    EXPECT_STREQ(f.work.payloadNames[0], "NULL");
    EXPECT_STREQ(f.work.payloadNames[1], "NULL");
    char cut[64];
    // A 30-byte buffer gives the name as it fits in 30 characters; the slot must hold exactly that
    // shortened text.
    oapiGetObjectName(payload->GetHandle(), cut, 30);
    EXPECT_STREQ(f.work.payloadNames[2], cut);
    EXPECT_LT(std::string(f.work.payloadNames[2]).size(), longName.size());
    EXPECT_EQ(f.work.payloadMasses[0], 0.0);
    EXPECT_EQ(f.work.payloadMasses[1], 0.0);
    // The payload's whole mass, propellant included.
    const double payloadMass = oapiGetMass(payload->GetHandle());
    // The payload module sets 1200 kg empty plus 300 kg in its tank, so anything above 1200 shows
    // the propellant counted.
    EXPECT_GT(payloadMass, 1200.0);
    EXPECT_EQ(f.work.payloadMasses[2], payloadMass);
    EXPECT_EQ(f.work.payloadCount, 1);
    // The attached payload's mass adds straight onto the vehicle's empty mass.
    EXPECT_EQ(w.View().hull.emptyMass, 17460.0 + payloadMass);

    // Released: the slot is empty again at the next update.
    ASSERT_TRUE(w.vessel->DetachChild(w.vessel->GetAttachmentHandle(false, 2)));
    ASSERT_TRUE(w.Call("UpdateEmptyMass"));
    EXPECT_EQ(w.State().work.payloadCount, 0);
    EXPECT_STREQ(w.State().work.payloadNames[2], "NULL");
    EXPECT_EQ(w.View().hull.emptyMass, 17460.0);
}

}  // namespace
}  // namespace lvtest
