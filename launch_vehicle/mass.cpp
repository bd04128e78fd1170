// Empty mass and payload slots.
#include <cstring>

#include "launch_vehicle.h"

namespace {

constexpr double kCoreMass = 5680.0;        // kg, the spent core's own empty mass
constexpr double kSecondStageMass = 900.0;  // kg, the spent second stage's own empty mass
constexpr int kPayloadNameLimit = 30;       // characters handed to the host for a payload name

}  // namespace

void LaunchVehicle::UpdateEmptyMass() {
    double mass;
    if (kNineBoosters) {
        const bool listed = state.boosterGroupsSpent >= 0 && state.boosterGroupsSpent <= 2;
        mass = kConfig.emptyMassBase[listed ? state.boosterGroupsSpent : 3];
    } else {
        mass = kConfig.emptyMassBase[state.boosterGroupsSpent == 0 ? 0 : 3];
    }
    if (state.flightStage == FIRST_STAGE) mass += kThreeStage ? kCoreMass + kSecondStageMass : kCoreMass;
    if (kThreeStage && state.flightStage == SECOND_STAGE) mass += kSecondStageMass;
    if (state.fairingJettisoned == 0) mass += setup.fairingMass;

    work.payloadCount = 0;
    for (int slot = 0; slot < 3; ++slot) {
        OBJHANDLE payload = GetAttachmentStatus(setup.payloadAttachments[slot]);
        if (payload) {
            work.payloadMasses[slot] = oapiGetMass(payload);
            mass += work.payloadMasses[slot];
            oapiGetObjectName(payload, work.payloadNames[slot], kPayloadNameLimit);
            ++work.payloadCount;
        } else {
            work.payloadMasses[slot] = 0.0;
            std::strcpy(work.payloadNames[slot], "NULL");
        }
    }
    SetEmptyMass(mass);
}
