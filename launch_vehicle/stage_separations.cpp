// Fairing, first-stage, second-stage and yo-yo separations.
#include "OrbiterSoundSDK40.h"
#include "launch_vehicle.h"

namespace {

constexpr int kSeparationWave = 2;  // wave slot loaded at post-creation
constexpr int kSeparationVolume = 200;
constexpr int kFairingFrequency = 30000;                  // Hz
constexpr int kStageFrequency = 25000;                    // Hz
constexpr double kThirdStageSpinUp = 1.5707963267948966;  // rad/s, added about z: 0.25 rev/s
constexpr double kYoyoPush = 8.0;                         // m/s per rad/s, sideways, by roll rate

const VECTOR3 kNoSpin = _V(0, 0, 0);

}  // namespace

void LaunchVehicle::JettisonFairing() {
    // Both halves leave from the small fairing's point, whichever fairing is fitted.
    CreateShedVessel("Vireo_Fair_1", setup.largeFairing ? "Vireo2/vireo2_fair10l_1" : "Vireo2/vireo2_fair9_1",
                     &SmallFairingMeshOffset, _V(4, 0, 0), SpinRule::ADD, _V(0, -0.2, 0), true);
    CreateShedVessel("Vireo_Fair_2", setup.largeFairing ? "Vireo2/vireo2_fair10l_2" : "Vireo2/vireo2_fair9_2",
                     &SmallFairingMeshOffset, _V(-4, 0, 0), SpinRule::ADD, _V(0, 0.2, 0), true);
    DelMesh(2, false);
    DelMesh(1, false);
    state.fairingJettisoned = 1;
    UpdateEmptyMass();
    SoundPlayVesselWave(work.soundId, kSeparationWave, 0, kSeparationVolume, kFairingFrequency);
}

void LaunchVehicle::JettisonFirstStage() {
    if (kNineBoosters) {
        const int spent = state.boosterGroupsSpent;
        if (spent >= 0 && spent <= 2) {
            // Each group's own mass update still counts the old value; the last one below corrects it.
            SeparateBoosterGroup3();
            if (spent <= 1) SeparateBoosterGroup2();
            if (spent == 0) SeparateBoosterGroup1();
            state.boosterGroupsSpent = 3;
        }
    } else {
        if (state.boosterGroupsSpent == 0) SeparateAllBoosters();
    }
    CreateShedVessel("Vireo2_Stg1", "Vireo2/vireo2_core", &CoreMeshOffset, _V(0, 0, -5), SpinRule::KEEP,
                     kNoSpin, true);
    DelMesh(3, false);
    state.flightStage = SECOND_STAGE;
    UpdateEmptyMass();
    ConfigureSecondStage();
    SoundPlayVesselWave(work.soundId, kSeparationWave, 0, kSeparationVolume, kStageFrequency);
}

void LaunchVehicle::JettisonSecondStage() {
    if (kThreeStage) {
        OBJHANDLE stage = CreateShedVessel("Vireo2_Stg2", "Vireo2/vireo2_stg2", nullptr, _V(0, 0, -0.5),
                                           SpinRule::KEEP, kNoSpin, true);
        const double mainPropellant = GetPropellantMass(setup.secondStageTank);
        const double rcsPropellant = GetPropellantMass(setup.rcsTank);
        HandOverPropellant(stage, mainPropellant, rcsPropellant);
        VECTOR3 w;
        GetAngularVel(w);
        w.z += kThirdStageSpinUp;
        SetAngularVel(w);
        DelMesh(0, false);
        state.flightStage = THIRD_STAGE;
        UpdateEmptyMass();
        // Empties the vehicle's own second-stage and RCS tanks: the hand-over has read them already.
        ConfigureThirdStage();
        SoundPlayVesselWave(work.soundId, kSeparationWave, 0, kSeparationVolume, kStageFrequency);
    }
}

void LaunchVehicle::HandOverPropellant(OBJHANDLE stage, double mainPropellant, double rcsPropellant) {
    // The spent second stage's tanks are its resources 0 (main) and 1 (RCS); its class set-up has run
    // before the host returned its handle.
    VESSEL *v = stage ? oapiGetVesselInterface(stage) : nullptr;
    if (!v) return;
    const double contents[2] = {mainPropellant, rcsPropellant};
    for (DWORD index = 0; index < 2; ++index) {
        PROPELLANT_HANDLE tank = v->GetPropellantHandleByIndex(index);
        if (tank) v->SetPropellantMass(tank, contents[index]);
    }
}

void LaunchVehicle::ReleaseYoyos() {
    if (kThreeStage) {
        VECTOR3 w;
        GetAngularVel(w);
        const double wz = w.z;
        // The weights keep the engine levels of the vehicle's record.
        CreateShedVessel("Vireo_Yoyo_1", "Vireo2/vireo2_yoyo1", &Yoyo1ReleaseOffset, _V(kYoyoPush * wz, 0, 0),
                         SpinRule::DOUBLE_Z, kNoSpin, false);
        CreateShedVessel("Vireo_Yoyo_2", "Vireo2/vireo2_yoyo2", &Yoyo2ReleaseOffset,
                         _V(-kYoyoPush * wz, 0, 0), SpinRule::DOUBLE_Z, kNoSpin, false);
        DelMesh(kConfig.yoyoMeshIndex, false);
        state.yoyoState = YOYO_RELEASED;
    }
}
