// Spin table, third-stage burn and yo-yo despin of the three-stage builds: the two animations, the
// table turning the payload points and spin-rocket frames, and the three steps at the end of the frame.
#include <cmath>

#include "launch_vehicle.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kSpinRateLimit = 0.25;       // rev/s, table rate once spun up
constexpr double kSpinAcceleration = 0.0625;  // rev/s^2, while spinning up
constexpr double kYoyoDeploymentRate = 0.25;  // 1/s, deployment animation: 4 s in all
constexpr double kYoyoDespinFraction =
    0.22;  // 1/s, share of pi/2 rad/s taken off the roll rate while deploying
constexpr UINT kMaxAdaptorGroups = 10;

// Group lists of the animation components; the host keeps pointers to them, so they live as long as
// the module. Motor and adaptor spin the first n groups of kLeadingGroups.
UINT kLeadingGroups[13] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
UINT kSecondStageSpinGroups[3] = {0, 2, 3};
UINT kYoyoScaleGroup[1] = {1};
UINT kYoyoFirstShiftGroup[1] = {2};
UINT kYoyoSecondShiftGroup[1] = {0};
constexpr UINT kStowedYoyoGroupCount = 3;  // groups 0..2 of the stowed yo-yo mesh

const VECTOR3 kOrigin = _V(0, 0, 0);
const VECTOR3 kSpinAxis = _V(0, 0, -1);  // the table turns about -z
const VECTOR3 kYoyoStretch = _V(1, 7.752, 1);
constexpr double kYoyoTravel = 3.484;  // m, along y at full deployment
// Single precision, as the rotation component takes its angle.
const float kFullTurn = static_cast<float>(360.0 * RAD);

static_assert(build_table::MostMotorSpinGroups() <= 13, "kLeadingGroups covers the motor's spin groups");

// Whole turns are taken off above 1; exactly 1 stays.
// Back into 0..1 from either side: a negative rate (only a hand-made scenario has one) turns the phase
// below 0, and unbounded it would outgrow what a saved scenario holds.
double WrapPhase(double phase) { return phase > 1.0 || phase < 0.0 ? phase - std::floor(phase) : phase; }

}  // namespace

void LaunchVehicle::DefineAnimations() {
    if (kThreeStage) {
        setup.spinAnim = CreateAnimation(0.0);
        setup.spinComponents[0] =
            new MGROUP_ROTATE(0, kSecondStageSpinGroups, 3, kOrigin, kSpinAxis, kFullTurn);
        setup.spinComponents[1] =
            new MGROUP_ROTATE(kConfig.thirdStageMeshIndex, kLeadingGroups, kConfig.motorSpinGroupCount,
                              kOrigin, kSpinAxis, kFullTurn);
        setup.spinComponents[2] = new MGROUP_ROTATE(kConfig.yoyoMeshIndex, kLeadingGroups,
                                                    kStowedYoyoGroupCount, kOrigin, kSpinAxis, kFullTurn);
        if (setup.adaptorLoaded) {
            UINT groups = static_cast<UINT>(oapiMeshGroupCount(setup.adaptorMesh));
            if (groups > kMaxAdaptorGroups) groups = kMaxAdaptorGroups;
            setup.spinComponents[3] = new MGROUP_ROTATE(kConfig.adaptorMeshIndex, kLeadingGroups, groups,
                                                        kOrigin, kSpinAxis, kFullTurn);
        }
        for (MGROUP_ROTATE *c : setup.spinComponents) {
            if (c) AddAnimationComponent(setup.spinAnim, 0.0, 1.0, c);
        }

        // Added scale first; held as the two translations, then the scale, the order they are freed in.
        setup.yoyoAnim = CreateAnimation(0.0);
        const UINT mesh = kConfig.yoyoMeshIndex;
        setup.yoyoComponents[2] = new MGROUP_SCALE(mesh, kYoyoScaleGroup, 1, kOrigin, kYoyoStretch);
        setup.yoyoComponents[0] = new MGROUP_TRANSLATE(mesh, kYoyoFirstShiftGroup, 1, _V(0, kYoyoTravel, 0));
        setup.yoyoComponents[1] =
            new MGROUP_TRANSLATE(mesh, kYoyoSecondShiftGroup, 1, _V(0, -kYoyoTravel, 0));
        AddAnimationComponent(setup.yoyoAnim, 0.0, 1.0, setup.yoyoComponents[2]);
        AddAnimationComponent(setup.yoyoAnim, 0.0, 1.0, setup.yoyoComponents[0]);
        AddAnimationComponent(setup.yoyoAnim, 0.0, 1.0, setup.yoyoComponents[1]);
    }
}

void LaunchVehicle::ApplySpinPhase() {
    const double a = state.spinPhase * kTwoPi;
    // At phase 0 this is the rotation the points were created with.
    for (ATTACHMENTHANDLE point : setup.payloadAttachments) {
        SetAttachmentParams(point, PayloadAttachOffset, _V(0, 0, 1), _V(std::sin(a), std::cos(a), 0));
    }
    // Once spun up the rockets are off, and keep the frames they last had.
    if (state.spinState != SPINNING_UP) return;
    const MATRIX3 r = AxisRotationMatrix(_V(0, 0, 1), -a);
    for (int i = 0; i < 8; ++i) {
        SetThrusterRef(setup.spinRockets[i], mul(r, setup.spinRocketRefs[i]));
        SetThrusterDir(setup.spinRockets[i], mul(r, setup.spinRocketDirs[i]));
    }
}

void LaunchVehicle::RunThirdStageSteps() {
    // Burn-out and deployment may fall in the same frame.
    SpinTableStep();
    ThirdStageStep();
    YoyoStep();
}

void LaunchVehicle::SpinTableStep() {
    const double dt = work.lastSimdt;
    if (state.spinState == SPINNING_UP) {
        state.spinRate += kSpinAcceleration * dt;
        if (state.spinRate > kSpinRateLimit) {
            state.spinRate = kSpinRateLimit;
            state.spinState = SPINNING;
        }
        state.spinPhase = WrapPhase(state.spinPhase + dt * state.spinRate);
        SetSpinRocketLevels(1.0);
        ApplySpinPhase();
        SetAnimation(setup.spinAnim, state.spinPhase);
    } else if (state.spinState == SPINNING) {
        state.spinRate = kSpinRateLimit;
        if (1.0 - state.spinPhase < kSpinRateLimit * dt) {
            // The turn completes within this frame: the table stops square and the stage goes.
            state.spinState = SPIN_SEPARATED;
            state.spinPhase = 0.0;
            ApplySpinPhase();
            SetAnimation(setup.spinAnim, 0.0);
            JettisonSecondStage();
        } else {
            state.spinPhase = WrapPhase(state.spinPhase + kSpinRateLimit * dt);
            ApplySpinPhase();
            SetAnimation(setup.spinAnim, state.spinPhase);
        }
        SetSpinRocketLevels(0.0);
    }
}

void LaunchVehicle::SetSpinRocketLevels(double level) {
    for (THRUSTER_HANDLE rocket : setup.spinRockets) SetThrusterLevel(rocket, level);
}

void LaunchVehicle::ThirdStageStep() {
    if (!kThreeStage) return;
    THRUSTER_HANDLE motor = setup.stageEngines[kStageCount - 1];  // the third-stage motor
    // The weights are gone once released: a later throttle-up of the burnt-out motor must not release
    // them a second time.
    if (state.flightStage == THIRD_STAGE && GetThrusterLevel(motor) > 0.0 &&
        state.yoyoState != YOYO_RELEASED) {
        state.yoyoState = MOTOR_BURNING;
    }
    if (state.yoyoState != MOTOR_BURNING) return;
    // A solid motor: once lit it burns at full level until its tank is empty.
    SetThrusterLevel(motor, 1.0);
    if (GetPropellantMass(setup.thirdStageTank) == 0.0) {
        SetThrusterLevel(motor, 0.0);
        state.yoyoState = YOYO_DEPLOYING;
    }
}

void LaunchVehicle::YoyoStep() {
    if (state.yoyoState != YOYO_DEPLOYING) return;
    const double dt = work.lastSimdt;
    state.yoyoDeployment += kYoyoDeploymentRate * dt;
    if (state.yoyoDeployment > 1.0) {
        state.yoyoDeployment = 1.0;
        SetAnimation(setup.yoyoAnim, 1.0);
        ReleaseYoyos();
        state.yoyoState = YOYO_RELEASED;
        return;
    }
    VECTOR3 w;
    GetAngularVel(w);
    w.z -= dt * kYoyoDespinFraction * kHalfPi;
    SetAngularVel(w);
    SetAnimation(setup.yoyoAnim, state.yoyoDeployment);
}
