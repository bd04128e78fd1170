// Exports of a launch-vehicle test module: the real vehicle, with a view of its fields kept right
// after the class set-up, and its operations callable by name.
#include <cstring>
#include <new>

#include "launch_vehicle.h"
#include "lv_test_hooks.h"

namespace {

class TestLaunchVehicle final : public LaunchVehicle {
public:
    using LaunchVehicle::LaunchVehicle;
    void clbkSetClassCaps(FILEHANDLE cfg) override {
        LaunchVehicle::clbkSetClassCaps(cfg);
        Copy(afterSetup);
    }
    void Copy(LvFields &f) const {
        std::memset(&f, 0, sizeof f);
        f.hostEmptyMass = GetEmptyMass();
        f.soundId = soundId;
        std::memcpy(f.payloadNames, payloadNames, sizeof f.payloadNames);
        f.payloadCount = payloadCount;
        f.emptyMassValid = emptyMassValid;
        f.targetInclination = targetInclination;
        f.cutoffAltitude = cutoffAltitude;
        f.perigeeAltitude = perigeeAltitude;
        f.apogeeAltitude = apogeeAltitude;
        f.fairingMass = fairingMass;
        std::memcpy(f.adaptorMeshName, adaptorMeshName, sizeof f.adaptorMeshName);
        f.adaptorMeshSet = adaptorMesh != nullptr;
        for (MGROUP_ROTATE *c : spinComponents) f.spinComponentCount += c != nullptr;
        for (MGROUP_TRANSFORM *c : yoyoComponents) f.yoyoComponentCount += c != nullptr;
        for (int i = 0; i < 8; ++i) {
            f.spinRocketRefs[i] = spinRocketRefs[i];
            f.spinRocketDirs[i] = spinRocketDirs[i];
        }
        f.lastSimdt = lastSimdt;
        f.pitchCommand = pitchCommand;
        for (int i = 0; i < 3; ++i) f.payloadMasses[i] = payloadMasses[i];
        f.sequenceTimer = sequenceTimer;
        f.maxAttitudeRate = maxAttitudeRate;
        f.highQLevel = highQLevel;
        f.upperStageAutopilotOn = upperStageAutopilotOn;
        f.firstStageAutopilotOn = firstStageAutopilotOn;
        f.fairingJettisoned = fairingJettisoned;
        f.flightStage = flightStage;
        f.attitudeSet = attitudeSet;
        f.ascentPhase = ascentPhase;
        f.aftView = aftView;
        f.upperStageSequence = upperStageSequence;
        f.launchMode = launchMode;
        f.boosterGroupsSpent = boosterGroupsSpent;
        f.headingAngle = headingAngle;
        f.rollReference = rollReference;
        f.headingVector = headingVector;
        f.steerTargetHorizon = steerTargetHorizon;
        f.steerTargetLocal = steerTargetLocal;
        f.mainEngineLevel = mainEngineLevel;
        f.largeFairing = largeFairing;
        f.adaptorLoaded = adaptorLoaded;
        if (kThreeStage) {
            f.spinPhase = spinPhase;
            f.yoyoDeployment = yoyoDeployment;
            f.spinRate = spinRate;
            f.spinState = spinState;
            f.yoyoState = yoyoState;
        }
    }
    void Set(const LvFields &f) {
        targetInclination = f.targetInclination;
        cutoffAltitude = f.cutoffAltitude;
        perigeeAltitude = f.perigeeAltitude;
        apogeeAltitude = f.apogeeAltitude;
        sequenceTimer = f.sequenceTimer;
        pitchCommand = f.pitchCommand;
        upperStageAutopilotOn = f.upperStageAutopilotOn;
        firstStageAutopilotOn = f.firstStageAutopilotOn;
        fairingJettisoned = f.fairingJettisoned;
        flightStage = f.flightStage;
        attitudeSet = f.attitudeSet;
        ascentPhase = f.ascentPhase;
        upperStageSequence = f.upperStageSequence;
        boosterGroupsSpent = f.boosterGroupsSpent;
        largeFairing = f.largeFairing;
        if (kThreeStage) {
            spinPhase = f.spinPhase;
            yoyoDeployment = f.yoyoDeployment;
            spinRate = f.spinRate;
            spinState = f.spinState;
            yoyoState = f.yoyoState;
        }
    }
    LvFields afterSetup{};
};

struct Operation {
    const char *name;
    void (LaunchVehicle::*call)();
};
const Operation kOperations[] = {
    {"UpdateEmptyMass", &LaunchVehicle::UpdateEmptyMass},
    {"SeparateBoosterGroup1", &LaunchVehicle::SeparateBoosterGroup1},
    {"SeparateBoosterGroup2", &LaunchVehicle::SeparateBoosterGroup2},
    {"SeparateBoosterGroup3", &LaunchVehicle::SeparateBoosterGroup3},
    {"SeparateAllBoosters", &LaunchVehicle::SeparateAllBoosters},
    {"JettisonFairing", &LaunchVehicle::JettisonFairing},
    {"JettisonFirstStage", &LaunchVehicle::JettisonFirstStage},
    {"JettisonSecondStage", &LaunchVehicle::JettisonSecondStage},
    {"ReleaseYoyos", &LaunchVehicle::ReleaseYoyos},
    {"ZeroAttitudeGroups", &LaunchVehicle::ZeroAttitudeGroups},
    {"SelectEngineAttitudeSet", &LaunchVehicle::SelectEngineAttitudeSet},
    {"SelectRcsAttitudeSet", &LaunchVehicle::SelectRcsAttitudeSet},
    {"ConfigureSecondStage", &LaunchVehicle::ConfigureSecondStage},
    {"ConfigureThirdStage", &LaunchVehicle::ConfigureThirdStage},
    {"RollControl", &LaunchVehicle::RollControl},
    {"PitchYawControl", &LaunchVehicle::PitchYawControl},
    {"UpdatePitchProgram", &LaunchVehicle::UpdatePitchProgram},
    {"FirstStageAutopilot", &LaunchVehicle::FirstStageAutopilot},
    {"UpperStageAutopilot", &LaunchVehicle::UpperStageAutopilot},
};

struct ValueOperation {
    const char *name;
    double (*call)(LaunchVehicle &v);
};
const ValueOperation kValueOperations[] = {
    {"TargetInsertionSpeed", [](LaunchVehicle &v) { return v.TargetInsertionSpeed(); }},
    {"ComputeLaunchHeading", [](LaunchVehicle &v) { return v.ComputeLaunchHeading(); }},
};

TestLaunchVehicle *Vehicle(VESSEL *v) { return static_cast<TestLaunchVehicle *>(v); }

}  // namespace

DLLCLBK VESSEL *ovcInit(OBJHANDLE hvessel, int flightmodel) {
    return new (std::nothrow) TestLaunchVehicle(hvessel, flightmodel);
}

DLLCLBK void ovcExit(VESSEL *vessel) { delete Vehicle(vessel); }

DLLCLBK void LvTestFields(VESSEL *v, int afterSetup, LvFields *out) {
    if (afterSetup) {
        *out = Vehicle(v)->afterSetup;
    } else {
        Vehicle(v)->Copy(*out);
    }
}

DLLCLBK void LvTestSetFields(VESSEL *v, const LvFields *in) { Vehicle(v)->Set(*in); }

DLLCLBK void LvTestSetGuidance(VESSEL *v, const LvFields *in) {
    LaunchVehicle &lv = *Vehicle(v);
    lv.lastSimdt = in->lastSimdt;
    lv.maxAttitudeRate = in->maxAttitudeRate;
    lv.launchMode = in->launchMode;
    lv.headingAngle = in->headingAngle;
    lv.rollReference = in->rollReference;
    lv.headingVector = in->headingVector;
    lv.steerTargetLocal = in->steerTargetLocal;
}

DLLCLBK bool LvTestValue(VESSEL *v, const char *op, double *result) {
    for (const ValueOperation &o : kValueOperations) {
        if (std::strcmp(o.name, op) == 0) {
            *result = o.call(*Vehicle(v));
            return true;
        }
    }
    return false;
}

DLLCLBK bool LvTestCall(VESSEL *v, const char *op) {
    for (const Operation &o : kOperations) {
        if (std::strcmp(o.name, op) == 0) {
            (Vehicle(v)->*o.call)();
            return true;
        }
    }
    return false;
}

DLLCLBK double LvTestHighQLevel(double dynamicPressure, int flightStage) {
    return HighQStreamLevel(dynamicPressure, flightStage);
}
