// Empty mass and payload slots.
#include <cstring>

#include "launch_vehicle.h"

namespace {

constexpr double kCoreMass = 5680.0;         // kg, the spent core's own empty mass
constexpr double kSecondStageMass = 900.0;   // kg, the spent second stage's own empty mass
constexpr int kPayloadNameLimit = 30;        // characters handed to the host for a payload name

}  // namespace

void LaunchVehicle::UpdateEmptyMass() {
    double mass;
    if (kNineBoosters) {
        const bool listed = boosterGroupsSpent >= 0 && boosterGroupsSpent <= 2;
        mass = kConfig.emptyMassBase[listed ? boosterGroupsSpent : 3];
    } else {
        mass = kConfig.emptyMassBase[boosterGroupsSpent == 0 ? 0 : 3];
    }
    if (flightStage == FIRST_STAGE) mass += kThreeStage ? kCoreMass + kSecondStageMass : kCoreMass;
    if (kThreeStage && flightStage == SECOND_STAGE) mass += kSecondStageMass;
    if (fairingJettisoned == 0) mass += fairingMass;

    payloadCount = 0;
    for (int slot = 0; slot < 3; ++slot) {
        OBJHANDLE payload = GetAttachmentStatus(payloadAttachments[slot]);
        if (payload) {
            payloadMasses[slot] = oapiGetMass(payload);
            mass += payloadMasses[slot];
            oapiGetObjectName(payload, payloadNames[slot], kPayloadNameLimit);
            ++payloadCount;
        } else {
            payloadMasses[slot] = 0.0;
            std::strcpy(payloadNames[slot], "NULL");
        }
    }
    SetEmptyMass(mass);
}
