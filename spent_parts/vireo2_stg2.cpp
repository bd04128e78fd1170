#include "vireo2_stg2.h"

#include <cmath>
#include <cstring>
#include <new>

#include "SpentPartSpec.h"
#include "scenario_values.h"
#include "spent_part_setup.h"

namespace {

// Hull, airfoils and life of the spent second stage, in the record the other spent parts use.
constexpr SpentPartSpec kSecondStage{900,  // kg
                                     5,    // m
                                     VECTOR3{{9, 9, 1.9}},
                                     VECTOR3{{22, 22, 4}},
                                     {VECTOR3{{0, -5, -10}}, VECTOR3{{-5, 3, -10}}, VECTOR3{{5, 3, -10}}},
                                     {0.5, 1, 1, 1},
                                     VECTOR3{{0.5, 0.5, 0.1}},
                                     VECTOR3{{0, 2, -5}},
                                     "Vireo2/vireo2stg2",
                                     VerticalLiftCoeffs,
                                     HorizontalLiftCoeffs,
                                     VECTOR3{{0, 0, 0}},
                                     5,      // m
                                     10,     // m^2
                                     1000};  // s

constexpr double kInitialSpinRate = 0.25;  // rev/s, the vehicle's full spin-table rate
constexpr double kSpinRunDown = 0.03125;   // rev/s^2, at rest 8 s after separation
constexpr const char *kStateKey = "ANMS";

// Groups of the second-stage mesh that the spin table turns; the host keeps the pointer.
UINT kSpinGroups[3] = {0, 2, 3};
constexpr float kFullTurn = static_cast<float>(360.0 * RAD);  // rad

}  // namespace

vireo2_stg2::vireo2_stg2(OBJHANDLE hVessel, int flightmodel)
    : VESSEL3(hVessel, flightmodel), spinComponent(nullptr) {}

vireo2_stg2::~vireo2_stg2() { delete spinComponent; }

SecondStageSet vireo2_stg2::PropulsionSet() {
    return SecondStageSet{&mainTank,      &rcsTank,      &mainThruster, engineAttitudeThrusters,
                          rcsThrusters,   groupScratch,  &pitchUpGroup, &pitchDownGroup,
                          &yawRightGroup, &yawLeftGroup, nullptr,       nullptr,
                          nullptr,        &attitudeSet};
}

void vireo2_stg2::clbkSetClassCaps(FILEHANDLE) {
    lifeTimer = 0.0;
    spinPhase = 0.0;
    spinRate = kInitialSpinRate;
    attitudeSet = ENGINE_THRUSTERS;
    spinStopped = 0;

    SetUpHull(*this, kSecondStage);
    DefineAnimations();

    const SecondStageSet set = PropulsionSet();
    // Tanks first: the launch vehicle hands over its propellant by resource index 0 and 1.
    CreateSecondStageTanks(*this, set);
    CreateSecondStageEngine(*this, set);
    CreateSecondStageAttitudeThrusters(*this, set);
    CreateSecondStageGroups(*this, set);

    SURFHANDLE engineTexture = oapiRegisterExhaustTexture("Exhaust2");
    SURFHANDLE rcsTexture = oapiRegisterExhaustTexture("exhaust_atrcs");
    AddSecondStageEngineExhaust(*this, set, engineTexture);
    AddRcsExhausts(*this, set, rcsTexture);

    CreateAirfoils(*this, kSecondStage);
}

void vireo2_stg2::DefineAnimations() {
    spinComponent = new MGROUP_ROTATE(0, kSpinGroups, 3, _V(0, 0, 0), _V(0, 0, -1), kFullTurn);
    spinAnim = CreateAnimation(0.0);
    AddAnimationComponent(spinAnim, 0.0, 1.0, spinComponent);
}

void vireo2_stg2::SelectEngineAttitudeSet() { ::SelectEngineAttitudeSet(*this, PropulsionSet()); }

void vireo2_stg2::SelectRcsAttitudeSet() { ::SelectRcsAttitudeSet(*this, PropulsionSet()); }

void vireo2_stg2::clbkSaveState(FILEHANDLE scn) {
    VESSEL2::clbkSaveState(scn);
    oapiWriteScenario_string(
        scn, kStateKey,
        ScenarioLine().Int(spinStopped).Real(spinPhase, 4).Real(lifeTimer, 4).Real(spinRate, 4).Text());
}

void vireo2_stg2::clbkLoadStateEx(FILEHANDLE scn, void *status) {
    char *line = nullptr;
    while (oapiReadScenario_nextline(scn, line)) {
        if (!IsScenarioKey(line, kStateKey)) {
            ParseScenarioLineEx(line, status);
            continue;
        }
        // Reading stops at the first value that does not parse; the fields before it are taken.
        ScenarioValues(line + std::strlen(kStateKey))
            .Int(spinStopped)
            .Real(spinPhase)
            .Real(lifeTimer)
            .Real(spinRate);
    }
}

void vireo2_stg2::clbkPreStep(double, double simdt, double) {
    // The host deletes the vessel only after this callback, so the rest of the step still runs.
    AgeVessel(*this, lifeTimer, simdt, kSecondStage);
    SwitchAttitudeSet();
    RunDownSpin(simdt);
    // Set in every step, also once the spin has stopped: a loaded phase reaches the mesh here.
    SetAnimation(spinAnim, spinPhase);
}

void vireo2_stg2::SwitchAttitudeSet() {
    const double level = GetThrusterLevel(mainThruster);
    if (level == 0.0 && attitudeSet == ENGINE_THRUSTERS) {
        SelectRcsAttitudeSet();
    } else if (level > 0.0 && attitudeSet == RCS_PAIRS) {
        SelectEngineAttitudeSet();
    }
}

void vireo2_stg2::RunDownSpin(double simdt) {
    if (spinStopped != 0) return;
    spinRate -= kSpinRunDown * simdt;
    if (spinRate < 0.0) {
        spinStopped = 1;
        spinRate = 0.0;
    }
    spinPhase += simdt * spinRate;
    // A phase of exactly 1 stays: only a phase past the full turn wraps.
    if (spinPhase > 1.0) spinPhase -= std::trunc(spinPhase);
}

DLLCLBK VESSEL *ovcInit(OBJHANDLE hvessel, int flightmodel) {
    return new (std::nothrow) vireo2_stg2(hvessel, flightmodel);
}

DLLCLBK void ovcExit(VESSEL *vessel) { delete static_cast<vireo2_stg2 *>(vessel); }
