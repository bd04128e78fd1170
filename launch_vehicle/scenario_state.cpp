// Scenario lines, and the restore that turns loaded state back into meshes and configuration.
#include <cmath>
#include <cstdio>

#include "OrbiterSoundSDK40.h"
#include "guidance.h"
#include "launch_vehicle.h"
#include "scenario_values.h"

namespace {

constexpr int kLineLength = 256;           // characters of one scenario value text
constexpr int kKeyLength = 4;
constexpr double kMinCutoffAltitude = 100000.0;  // m

// The text after a key that has matched, so the line holds at least the key's characters.
const char *ValuesOf(const char *line) { return line + kKeyLength; }

}  // namespace

void LaunchVehicle::clbkSaveState(FILEHANDLE scn) {
    VESSEL2::clbkSaveState(scn);
    char text[kLineLength];
    std::snprintf(text, sizeof text, "%d", fairingJettisoned);
    oapiWriteScenario_string(scn, "FAIR", text);
    std::snprintf(text, sizeof text, "%d", boosterGroupsSpent);
    oapiWriteScenario_string(scn, "SRBS", text);
    if (kThreeStage) {
        std::snprintf(text, sizeof text, "%d %0.4f %d %0.4f %0.4f", spinState, spinPhase, yoyoState,
                      yoyoDeployment, spinRate);
        oapiWriteScenario_string(scn, "ANMS", text);
    }
    std::snprintf(text, sizeof text, "%d %d %d %d %d", flightStage, firstStageAutopilotOn, ascentPhase,
                  upperStageAutopilotOn, upperStageSequence);
    oapiWriteScenario_string(scn, "SOST", text);
    std::snprintf(text, sizeof text, "%0.4f %0.1f %0.1f %0.1f %0.2f %0.4f", targetInclination,
                  perigeeAltitude, apogeeAltitude, cutoffAltitude, sequenceTimer, pitchCommand);
    oapiWriteScenario_string(scn, "SOPR", text);
}

void LaunchVehicle::clbkLoadStateEx(FILEHANDLE scn, void *status) {
    char *line = nullptr;
    while (oapiReadScenario_nextline(scn, line)) {
        if (!ReadScenarioLine(line)) ParseScenarioLineEx(line, status);
    }
}

bool LaunchVehicle::ReadScenarioLine(const char *line) {
    if (IsScenarioKey(line, "FAIR")) {
        ScenarioValues(ValuesOf(line)).Int(fairingJettisoned);
    } else if (IsScenarioKey(line, "SRBS")) {
        ScenarioValues(ValuesOf(line)).Int(boosterGroupsSpent);
    } else if (kThreeStage && IsScenarioKey(line, "ANMS")) {
        ScenarioValues(ValuesOf(line))
            .Int(spinState)
            .Real(spinPhase)
            .Int(yoyoState)
            .Real(yoyoDeployment)
            .Real(spinRate);
    } else if (IsScenarioKey(line, "SOST")) {
        ScenarioValues(ValuesOf(line))
            .Int(flightStage)
            .Int(firstStageAutopilotOn)
            .Int(ascentPhase)
            .Int(upperStageAutopilotOn)
            .Int(upperStageSequence);
        // flightStage indexes stageEngines: keep it inside this build's stages.
        if (flightStage < FIRST_STAGE) flightStage = FIRST_STAGE;
        if (flightStage > kStageCount - 1) flightStage = kStageCount - 1;
    } else if (IsScenarioKey(line, "SOPR")) {
        ScenarioValues(ValuesOf(line))
            .Real(targetInclination)
            .Real(perigeeAltitude)
            .Real(apogeeAltitude)
            .Real(cutoffAltitude)
            .Real(sequenceTimer)
            .Real(pitchCommand);
    } else {
        return false;
    }
    return true;
}

void LaunchVehicle::clbkPostCreation() {
    RemoveShedMeshes();
    RemoveSpentBoosterTanks();
    if (flightStage == SECOND_STAGE) {
        DelMesh(3, false);
        ConfigureSecondStage();
    } else if (kThreeStage && flightStage == THIRD_STAGE) {
        DelMesh(3, false);
        DelMesh(0, false);
        ConfigureThirdStage();
    }
    UpdateEmptyMass();
    // The rate cap is not saved but follows from the ascent phase: a flight past its roll programme
    // steers on with the cap it had.
    if (ascentPhase > ROLL_PROGRAM) maxAttitudeRate = guidance::kRateCapAfterRoll;
    ApplyCutoffRule();
    double longitude, latitude, radius;
    GetEquPos(longitude, latitude, radius);
    if (std::fabs(latitude) > std::fabs(targetInclination)) targetInclination = latitude;
    ConnectSound();
}

void LaunchVehicle::RemoveShedMeshes() {
    if (kThreeStage) {
        if (yoyoState == YOYO_RELEASED) DelMesh(kConfig.yoyoMeshIndex, false);
    }
    // Booster meshes of the groups already gone, highest index first.
    int lowestGone = 0;
    if (kNineBoosters) {
        if (boosterGroupsSpent == 1) lowestGone = 10;
        if (boosterGroupsSpent == 2) lowestGone = 7;
        if (boosterGroupsSpent == 3) lowestGone = 4;
    } else {
        if (boosterGroupsSpent == 1) lowestGone = 4;
    }
    if (lowestGone > 0) {
        for (int mesh = 3 + kConfig.boosterCount; mesh >= lowestGone; --mesh) DelMesh(mesh, false);
    }
    if (fairingJettisoned == 1) {
        DelMesh(2, false);
        DelMesh(1, false);
    }
}

// The class set-up made every booster tank full; the tanks of the groups already gone went with their
// boosters, and the host's saved levels hold only the tanks that remained. In the order of flight
// (group 1 first), so the remaining tanks keep the places they had when the flight was saved.
void LaunchVehicle::RemoveSpentBoosterTanks() {
    int spent = 0;
    if (kNineBoosters) {
        if (boosterGroupsSpent >= 1 && boosterGroupsSpent <= 3) spent = boosterGroupsSpent;
    } else {
        if (boosterGroupsSpent == 1) spent = 1;
    }
    for (int group = 1; group <= spent; ++group) DelPropellantResource(boosterTanks[BoosterGroupElement(group)]);
}

void LaunchVehicle::ApplyCutoffRule() {
    cutoffAltitude = kConfig.cutoffFactor * perigeeAltitude;
    if (cutoffAltitude < kMinCutoffAltitude) cutoffAltitude = kMinCutoffAltitude;
}

void LaunchVehicle::ConnectSound() {
    // Without the sound plug-in the identifier is -1 and every later sound call does nothing.
    soundId = ConnectToOrbiterSoundDLL(GetHandle());
    SoundLoadVesselWave(soundId, 1, "Sound\\Vessel\\countdown1.wav", 0);
    SoundLoadVesselWave(soundId, 2, "Sound\\Vessel\\undocking.wav", 4);
    const int silencedOptions[7] = {16, 1, 12, 13, 14, 17, 11};
    for (int option : silencedOptions) SoundSetOption(soundId, option, 0);
}
