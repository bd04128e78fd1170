// Per-frame sequencer: one call per step, in the order the rest of the vehicle relies on.
#include "launch_vehicle.h"

namespace {

constexpr double kHighQThreshold = 30000.0;     // Pa, the high-q stream starts above this
constexpr double kHighQSpan = 3000.0;           // Pa, above the threshold to full level
constexpr double kBoosterIgnitionLevel = 0.95;  // main level above which the ground-lit boosters light

}  // namespace

void LaunchVehicle::clbkPreStep(double, double simdt, double) {
    UpdateHighQLevel();
    work.lastSimdt = simdt;
    work.mainEngineLevel = GetThrusterLevel(setup.stageEngines[state.flightStage]);
    // The boosters use this frame's starting main level, before the autopilot sets a new one.
    if (state.flightStage == SECOND_STAGE) {
        SwitchAttitudeSet();
    } else if (state.boosterGroupsSpent == 0) {
        BoosterBlock(BOOSTER_GROUP_1);
    }
    if (kNineBoosters) RunLaterBoosterBlocks();
    if (!work.emptyMassValid) {
        UpdateEmptyMass();
        work.emptyMassValid = true;
    }
    RunAutopilot();
    UpdateEngineLight();
    if (kThreeStage) RunThirdStageSteps();
}

double HighQStreamLevel(double dynamicPressure, FlightStage flightStage) {
    if (flightStage != FIRST_STAGE || dynamicPressure <= kHighQThreshold) return 0.0;
    const double level = (dynamicPressure - kHighQThreshold) / kHighQSpan;
    return level > 1.0 ? 1.0 : level;
}

void LaunchVehicle::UpdateHighQLevel() {
    work.highQLevel = HighQStreamLevel(GetDynPressure(), state.flightStage);
}

void LaunchVehicle::SwitchAttitudeSet() {
    if (work.mainEngineLevel == 0.0 && work.attitudeSet == ENGINE_THRUSTERS) {
        SelectRcsAttitudeSet();
    } else if (work.mainEngineLevel > 0.0 && work.attitudeSet == RCS_PAIRS) {
        SelectEngineAttitudeSet();
    }
}

void LaunchVehicle::BoosterBlock(int group) {
    const int e = BoosterGroupElement(group);
    // Group 3 is lit in flight, whatever the main level.
    const bool lit = group == BOOSTER_GROUP_3 || work.mainEngineLevel > kBoosterIgnitionLevel;
    if (GetPropellantMass(setup.boosterTanks[e]) > 0.0) {
        // Set again every frame and never cleared while propellant remains.
        if (lit) SetThrusterLevel(setup.boosterThrusters[e], 1.0);
        return;
    }
    SetThrusterLevel(setup.boosterThrusters[e], 0.0);
    // The groups leave in order, as the count of spent groups says and a saved flight restores them:
    // group 2 empty before group 1 (only a hand-made or damaged scenario has it) waits for group 1.
    if (state.boosterGroupsSpent < group - 1) return;
    state.boosterGroupsSpent = group;
    SeparateBoosterGroup(group);
}

void LaunchVehicle::RunLaterBoosterBlocks() {
    // Read again after the first block: group 2 may burn out in the same frame as group 1, while
    // group 3 lights only in the frame after group 2 has gone.
    if (state.boosterGroupsSpent < 2) {
        BoosterBlock(BOOSTER_GROUP_2);
    } else if (state.boosterGroupsSpent == 2) {
        BoosterBlock(BOOSTER_GROUP_3);
    }
}

// At most one autopilot per frame; the first stage's wins while both are on.
void LaunchVehicle::RunAutopilot() {
    if (state.firstStageAutopilotOn == 1) {
        FirstStageAutopilot();
    } else if (state.upperStageAutopilotOn == 1) {
        UpperStageAutopilot();
    }
}

void LaunchVehicle::UpdateEngineLight() {
    if (work.mainEngineLevel > 0.0) {
        double intensity = 0.85 * work.mainEngineLevel - 0.15 * oapiRand();
        if (intensity < 0.0) intensity = 0.0;
        if (intensity > 1.0) intensity = 1.0;
        setup.engineLight->Activate(true);
        setup.engineLight->SetIntensity(intensity);
    } else {
        setup.engineLight->Activate(false);
    }
}
