// Upper-stage autopilot: coast, ignition, fairing and the explicit guidance to the target perigee.
#include <algorithm>
#include <cmath>

#include "guidance.h"
#include "launch_vehicle.h"

namespace {

constexpr double kCoastTime = 5.0;           // s from staging to ignition
constexpr double kFairingDelay = 20.0;       // s of burn before the fairing goes
constexpr double kAccelerationLimit = 50.0;  // m/s^2
constexpr double kLowestCap = 0.7;
constexpr double kFinalBand = 30.0;          // m/s to go within which the attitude is held
constexpr double kLevelRate = 0.2;           // level per second
constexpr double kShortFrame = 0.1;          // s, frames up to this length keep the slew to the cut-off
constexpr double kLastFrameShare = 1.1;      // of the speed to go, burnt in a long last frame

}  // namespace

void LaunchVehicle::UpperStageAutopilot() {
    // The second-stage engine went with its stage: nothing is left to fly.
    if (state.flightStage != SECOND_STAGE) {
        state.upperStageAutopilotOn = false;
        return;
    }
    const double dt = work.lastSimdt;
    const THRUSTER_HANDLE engine = setup.stageEngines[SECOND_STAGE];
    if (state.upperStageSequence == UpperStageSequence::COAST) {
        state.sequenceTimer += dt;
        if (state.sequenceTimer < kCoastTime) return;
        state.sequenceTimer = 0;
        state.upperStageSequence = UpperStageSequence::BURN;
        SetThrusterLevel(engine, 1.0);
    } else if (state.upperStageSequence == UpperStageSequence::BURN && !state.fairingJettisoned) {
        state.sequenceTimer += dt;
        if (state.sequenceTimer > kFairingDelay) {
            JettisonFairing();
            state.sequenceTimer = 0;
        }
    }

    DeactivateNavmode(1);
    ComputeLaunchHeading();
    const double vp = TargetInsertionSpeed();
    const double m = GetMass();
    VECTOR3 ground = _V(0, 0, 0);
    GetGroundspeedVector(FRAME_HORIZON, ground);
    const double vy = ground.y;
    const double v = guidance::SpeedOverBody(*this);
    const double vh = std::sqrt(v * v - vy * vy);
    const double ac = guidance::CentripetalAcceleration(*this, vh);
    const double gnet = ac - guidance::WeightAcceleration(*this, m);

    const double fmax = GetThrusterMax(engine);
    const double amax = fmax / m;
    double cap = 1;
    if (amax > kAccelerationLimit) cap = std::max(kAccelerationLimit / amax, kLowestCap);
    const double dv = vp - v;
    if (dv < kFinalBand) cap = std::min(cap, kLowestCap);

    const double theta = guidance::NosePitch(*this);
    const double dvh = (vp - vh) / std::cos(theta);
    const double isp = GetThrusterIsp(engine);
    const double mp = m - m / std::exp(dvh / isp);
    const double level = GetThrusterLevel(setup.stageEngines[state.flightStage]);
    const double tgo = mp / (fmax * level / isp);

    GetElements(GetSurfaceRef(), work.orbitElements, &work.orbitParams, 0, FRAME_EQU);
    double k = tgo / work.orbitParams.ApT;
    if (k > 1) k = 1;
    if (k < kLowestCap) k = kLowestCap;
    if (vy < 0) k = 1;
    cap = std::min(cap, k);

    const double h = GetAltitude();
    const double a = (6 * (state.perigeeAltitude - h - vy * tgo) + 2 * tgo * vy) / (tgo * tgo) - gnet;
    double s = a / (level * amax);
    if (s > 1) s = 1;
    if (s < -1) s = -1;
    const double c = std::cos(std::asin(s));
    const VECTOR3 target = _V(std::sin(work.headingAngle) * c, s, std::cos(work.headingAngle) * c);

    const double q = dv / (dt * amax * level);
    if (q < 0) {
        state.upperStageAutopilotOn = false;
        ZeroAttitudeGroups();
        SetThrusterLevel(engine, 0.0);
        ActivateNavmode(1);
        return;
    }

    const double u = std::min(cap, q);
    double next = level;
    if (level > u) {
        next = std::max(level - kLevelRate * dt, u);
    } else if (level < u) {
        next = std::min(level + kLevelRate * dt, u);
    }
    // The cut-off comes only in the frame after the speed has passed the target, and the slew keeps
    // the level up until then: over a long frame the engine would burn on for up to a frame's gain
    // past the target. A frame longer than 0.1 s that would pass it burns what is left and a tenth
    // more, enough for the next frame to find the target passed.
    if (dt > kShortFrame) next = std::min(next, kLastFrameShare * dv / (amax * dt));

    // An idle engine (switched on again after a cut-off) gives no time to go: hold the attitude
    // until the level has risen.
    if (dv >= kFinalBand && level > 0) {
        HorizonInvRot(target, work.steerTargetLocal);
        PitchYawControl();
    } else {
        ActivateNavmode(1);
    }
    SetThrusterLevel(engine, next);
}
