// Per-frame sequencer: one call per step, in the order the rest of the vehicle relies on.
#include "launch_vehicle.h"

namespace {

constexpr double kHighQThreshold = 30000.0;  // Pa, the high-q stream starts above this
constexpr double kHighQSpan = 3000.0;        // Pa above the threshold to full level
constexpr double kBoosterIgnitionLevel = 0.95;  // main level above which the ground-lit boosters light

}  // namespace

void LaunchVehicle::clbkPreStep(double, double simdt, double) {
    UpdateHighQLevel();
    lastSimdt = simdt;
    mainEngineLevel = GetThrusterLevel(stageEngines[flightStage]);
    // The boosters use this frame's starting main level, before the autopilot sets a new one.
    if (flightStage == SECOND_STAGE) {
        SwitchAttitudeSet();
    } else if (boosterGroupsSpent == 0) {
        BoosterBlock(BOOSTER_GROUP_1);
    }
    if (kNineBoosters) RunLaterBoosterBlocks();
    if (emptyMassValid == 0) {
        UpdateEmptyMass();
        emptyMassValid = 1;
    }
    RunAutopilot();
    UpdateEngineLight();
    if (kThreeStage) RunThirdStageSteps();
}

double HighQStreamLevel(double dynamicPressure, int flightStage) {
    if (flightStage != FIRST_STAGE || dynamicPressure <= kHighQThreshold) return 0.0;
    const double level = (dynamicPressure - kHighQThreshold) / kHighQSpan;
    return level > 1.0 ? 1.0 : level;
}

void LaunchVehicle::UpdateHighQLevel() { highQLevel = HighQStreamLevel(GetDynPressure(), flightStage); }

void LaunchVehicle::SwitchAttitudeSet() {
    if (mainEngineLevel == 0.0 && attitudeSet == ENGINE_THRUSTERS) {
        SelectRcsAttitudeSet();
    } else if (mainEngineLevel > 0.0 && attitudeSet == RCS_PAIRS) {
        SelectEngineAttitudeSet();
    }
}

void LaunchVehicle::BoosterBlock(int group) {
    const int e = BoosterGroupElement(group);
    // Group 3 is lit in flight, whatever the main level.
    const bool lit = group == BOOSTER_GROUP_3 || mainEngineLevel > kBoosterIgnitionLevel;
    if (GetPropellantMass(boosterTanks[e]) > 0.0) {
        // Set again every frame and never cleared while propellant remains.
        if (lit) SetThrusterLevel(boosterThrusters[e], 1.0);
        return;
    }
    boosterGroupsSpent = group;
    SetThrusterLevel(boosterThrusters[e], 0.0);
    SeparateBoosterGroup(group);
}

void LaunchVehicle::RunLaterBoosterBlocks() {
    // Read again after the first block: group 2 may burn out in the same frame as group 1, while
    // group 3 lights only in the frame after group 2 has gone.
    if (boosterGroupsSpent < 2) {
        BoosterBlock(BOOSTER_GROUP_2);
    } else if (boosterGroupsSpent == 2) {
        BoosterBlock(BOOSTER_GROUP_3);
    }
}

// At most one autopilot per frame; the first stage's wins while both are on.
void LaunchVehicle::RunAutopilot() {
    if (firstStageAutopilotOn == 1) {
        FirstStageAutopilot();
    } else if (upperStageAutopilotOn == 1) {
        UpperStageAutopilot();
    }
}

void LaunchVehicle::UpdateEngineLight() {
    if (mainEngineLevel > 0.0) {
        double intensity = 0.85 * mainEngineLevel - 0.15 * oapiRand();
        if (intensity < 0.0) intensity = 0.0;
        if (intensity > 1.0) intensity = 1.0;
        engineLight->Activate(true);
        engineLight->SetIntensity(intensity);
    } else {
        engineLight->Activate(false);
    }
}
