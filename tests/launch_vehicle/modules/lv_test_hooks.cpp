// Exports of a launch-vehicle test module: the real vehicle, with a copy of its state kept right
// after the class set-up, and its operations callable by name.
#include <cstring>
#include <new>

#include "launch_vehicle.h"
#include "lv_test_hooks.h"

namespace {

// The real vehicle plus a snapshot of its records. Vehicle() below casts every VESSEL of this
// module to this type, since ovcInit creates only this class.
class TestLaunchVehicle final : public LaunchVehicle {
public:
    using LaunchVehicle::LaunchVehicle;
    void clbkSetClassCaps(FILEHANDLE cfg) override {
        LaunchVehicle::clbkSetClassCaps(cfg);
        // Taken just after the base set-up, before any scenario lines or steps change the records.
        afterSetup = Copy();
    }
    // Fields follow LvState's order: the host's empty mass, then set-up, flight state and working
    // values.
    LvState Copy() const { return LvState{GetEmptyMass(), setup, state, work}; }
    LvState afterSetup{};
};

// Binds a name to a vehicle operation that takes no arguments and returns nothing.
struct Operation {
    const char *name;
    void (LaunchVehicle::*call)();
};
// Searched linearly by exact, case-sensitive name; each name matches its member function.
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

// Capture-less lambdas convert to plain function pointers, so these operations can return their
// double.
struct ValueOperation {
    const char *name;
    double (*call)(LaunchVehicle &v);
};
const ValueOperation kValueOperations[] = {
    {"TargetInsertionSpeed", [](LaunchVehicle &v) { return v.TargetInsertionSpeed(); }},
    {"ComputeLaunchHeading", [](LaunchVehicle &v) { return v.ComputeLaunchHeading(); }},
};

// Unchecked static_cast; valid only for vessels created by this module's ovcInit.
TestLaunchVehicle *Vehicle(VESSEL *v) { return static_cast<TestLaunchVehicle *>(v); }

}  // namespace

DLLCLBK VESSEL *ovcInit(OBJHANDLE hvessel, int flightmodel) {
    // Nothrow new yields null on allocation failure instead of throwing.
    return new (std::nothrow) TestLaunchVehicle(hvessel, flightmodel);
}

// Deletes through the derived type that ovcInit created.
DLLCLBK void ovcExit(VESSEL *vessel) { delete Vehicle(vessel); }

// A nonzero afterSetup returns the stored set-up snapshot; zero takes a fresh copy now.
DLLCLBK void LvTestState(VESSEL *v, int afterSetup, LvState *out) {
    *out = afterSetup ? Vehicle(v)->afterSetup : Vehicle(v)->Copy();
}

// The input's set-up and hostEmptyMass are ignored. The tests call UpdateEmptyMass afterwards to
// bring the host's mass in line.
DLLCLBK void LvTestSetState(VESSEL *v, const LvState *in) {
    Vehicle(v)->state = in->state;
    Vehicle(v)->work = in->work;
}

// On an unknown name, result is left unwritten and false is returned.
DLLCLBK bool LvTestValue(VESSEL *v, const char *op, double *result) {
    for (const ValueOperation &o : kValueOperations) {
        if (std::strcmp(o.name, op) == 0) {
            *result = o.call(*Vehicle(v));
            return true;
        }
    }
    return false;
}

// An unknown name returns false without calling anything.
DLLCLBK bool LvTestCall(VESSEL *v, const char *op) {
    for (const Operation &o : kOperations) {
        if (std::strcmp(o.name, op) == 0) {
            (Vehicle(v)->*o.call)();
            return true;
        }
    }
    return false;
}

// Needs no vessel; the int is passed through unchanged as a FlightStage.
DLLCLBK double LvTestHighQLevel(double dynamicPressure, int flightStage) {
    return HighQStreamLevel(dynamicPressure, static_cast<FlightStage>(flightStage));
}
