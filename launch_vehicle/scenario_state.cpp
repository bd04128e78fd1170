// Scenario lines, and the restore that turns loaded state back into meshes and configuration.
#include <cmath>

#include "OrbiterSoundSDK40.h"
#include "launch_vehicle.h"
#include "scenario_values.h"

namespace {

constexpr int kKeyLength = 4;
constexpr double kMinCutoffAltitude = 100000.0;  // m

// The number that an enumeration is saved as.
template <typename E>
int Number(E value) {
    return static_cast<int>(value);
}

// The text after a key that has matched, so the line holds at least the key's characters.
const char *ValuesOf(const char *line) { return line + kKeyLength; }

}  // namespace

void LaunchVehicle::clbkSaveState(FILEHANDLE scn) {
    VESSEL2::clbkSaveState(scn);
    // Every value as its line's format prints it; nothing else of the flight is written.
    oapiWriteScenario_string(scn, "FAIR", ScenarioLine().Int(state.fairingJettisoned).Text());
    oapiWriteScenario_string(scn, "SRBS", ScenarioLine().Int(state.boosterGroupsSpent).Text());
    if (kThreeStage) {
        oapiWriteScenario_string(scn, "ANMS",
                                 ScenarioLine()
                                     .Int(Number(state.spinState))
                                     .Real(state.spinPhase, 4)
                                     .Int(Number(state.yoyoState))
                                     .Real(state.yoyoDeployment, 4)
                                     .Real(state.spinRate, 4)
                                     .Text());
    }
    oapiWriteScenario_string(scn, "SOST",
                             ScenarioLine()
                                 .Int(Number(state.flightStage))
                                 .Int(state.firstStageAutopilotOn)
                                 .Int(Number(state.ascentPhase))
                                 .Int(state.upperStageAutopilotOn)
                                 .Int(Number(state.upperStageSequence))
                                 .Text());
    oapiWriteScenario_string(scn, "SOPR",
                             ScenarioLine()
                                 .Real(state.targetInclination, 4)
                                 .Real(state.perigeeAltitude, 1)
                                 .Real(state.apogeeAltitude, 1)
                                 .Real(state.cutoffAltitude, 1)
                                 .Real(state.sequenceTimer, 2)
                                 .Real(state.pitchCommand, 4)
                                 .Text());
}

void LaunchVehicle::clbkLoadStateEx(FILEHANDLE scn, void *status) {
    char *line = nullptr;
    while (oapiReadScenario_nextline(scn, line)) {
        if (!ReadScenarioLine(line)) ParseScenarioLineEx(line, status);
    }
}

bool LaunchVehicle::ReadScenarioLine(const char *line) {
    if (IsScenarioKey(line, "FAIR")) {
        ScenarioValues(ValuesOf(line)).Int(state.fairingJettisoned);
    } else if (IsScenarioKey(line, "SRBS")) {
        ScenarioValues(ValuesOf(line)).Int(state.boosterGroupsSpent);
    } else if (kThreeStage && IsScenarioKey(line, "ANMS")) {
        ScenarioValues(ValuesOf(line))
            .Enum(state.spinState)
            .Real(state.spinPhase)
            .Enum(state.yoyoState)
            .Real(state.yoyoDeployment)
            .Real(state.spinRate);
    } else if (IsScenarioKey(line, "SOST")) {
        ScenarioValues(ValuesOf(line))
            .Enum(state.flightStage)
            .Int(state.firstStageAutopilotOn)
            .Enum(state.ascentPhase)
            .Int(state.upperStageAutopilotOn)
            .Enum(state.upperStageSequence);
        // flightStage indexes stageEngines: keep it inside this build's stages.
        if (state.flightStage < FIRST_STAGE) state.flightStage = FIRST_STAGE;
        if (state.flightStage > kStageCount - 1) {
            state.flightStage = static_cast<FlightStage>(kStageCount - 1);
        }
    } else if (IsScenarioKey(line, "SOPR")) {
        ScenarioValues(ValuesOf(line))
            .Real(state.targetInclination)
            .Real(state.perigeeAltitude)
            .Real(state.apogeeAltitude)
            .Real(state.cutoffAltitude)
            .Real(state.sequenceTimer)
            .Real(state.pitchCommand);
    } else {
        return false;
    }
    return true;
}

void LaunchVehicle::clbkPostCreation() {
    RemoveShedMeshes();
    RemoveSpentBoosterTanks();
    if (state.flightStage == SECOND_STAGE) {
        DelMesh(3, false);
        ConfigureSecondStage();
    } else if (kThreeStage && state.flightStage == THIRD_STAGE) {
        DelMesh(3, false);
        DelMesh(0, false);
        ConfigureThirdStage();
        // The spin table's last turn is what sheds the second stage; a third stage whose table still
        // turns would shed it, and move its centre of gravity, a second time.
        if (state.spinState == SPINNING_UP || state.spinState == SPINNING) state.spinState = SPIN_SEPARATED;
    }
    UpdateEmptyMass();
    ApplyCutoffRule();
    double longitude, latitude, radius;
    GetEquPos(longitude, latitude, radius);
    if (std::fabs(latitude) > std::fabs(state.targetInclination)) state.targetInclination = latitude;
    ConnectSound();
}

void LaunchVehicle::RemoveShedMeshes() {
    if (kThreeStage) {
        if (state.yoyoState == YOYO_RELEASED) DelMesh(kConfig.yoyoMeshIndex, false);
    }
    // Booster meshes of the groups already gone, highest index first.
    int lowestGone = 0;
    if (kNineBoosters) {
        if (state.boosterGroupsSpent == 1) lowestGone = 10;
        if (state.boosterGroupsSpent == 2) lowestGone = 7;
        if (state.boosterGroupsSpent == 3) lowestGone = 4;
    } else {
        if (state.boosterGroupsSpent == 1) lowestGone = 4;
    }
    if (lowestGone > 0) {
        for (int mesh = 3 + kConfig.boosterCount; mesh >= lowestGone; --mesh) DelMesh(mesh, false);
    }
    if (state.fairingJettisoned == 1) {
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
        if (state.boosterGroupsSpent >= 1 && state.boosterGroupsSpent <= 3) spent = state.boosterGroupsSpent;
    } else {
        if (state.boosterGroupsSpent == 1) spent = 1;
    }
    for (int group = 1; group <= spent; ++group) {
        DelPropellantResource(setup.boosterTanks[BoosterGroupElement(group)]);
    }
}

void LaunchVehicle::ApplyCutoffRule() {
    state.cutoffAltitude = kConfig.cutoffFactor * state.perigeeAltitude;
    if (state.cutoffAltitude < kMinCutoffAltitude) state.cutoffAltitude = kMinCutoffAltitude;
}

void LaunchVehicle::ConnectSound() {
    // Without the sound plug-in the identifier is -1 and every later sound call does nothing.
    work.soundId = ConnectToOrbiterSoundDLL(GetHandle());
    SoundLoadVesselWave(work.soundId, 1, "Sound\\Vessel\\countdown1.wav", 0);
    SoundLoadVesselWave(work.soundId, 2, "Sound\\Vessel\\undocking.wav", 4);
    const int silencedOptions[7] = {16, 1, 12, 13, 14, 17, 11};
    for (int option : silencedOptions) SoundSetOption(work.soundId, option, 0);
}
