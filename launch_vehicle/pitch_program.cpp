// Pitch programme of the first stage: ramp, gravity turn and closed-loop climb to the cut-off altitude.
#include <algorithm>
#include <cmath>

#include "guidance.h"
#include "launch_vehicle.h"

namespace {

constexpr double kRampEndSpeed = 180.0;     // m/s ground speed
constexpr double kRampGravity = 9.8;        // m/s^2
constexpr double kRampSnapTime = 0.1;       // s
constexpr double kPitchCap = 88.5;          // deg
constexpr double kClosedLoopAltitude = 40000.0;  // m
constexpr double kSineLimit = 0.9962;       // pitch at most 85.0 deg
constexpr double kHoldBurnTime = 2.0;       // s of burn left below which the nose pitch is held

}  // namespace

void LaunchVehicle::UpdatePitchProgram() {
    const double deg = RAD;
    double target = (-0.25 * std::cos(state.targetInclination)) * deg +
                    ((state.cutoffAltitude - 200000) / 100000 * 1.5 + 0.5) * deg +
                    kConfig.pitchBaseAngle * deg;
    if (target > kPitchCap * deg) target = kPitchCap * deg;
    const double dt = work.lastSimdt;

    if (state.ascentPhase == PITCH_OVER) {
        VECTOR3 vg = _V(0, 1, 0);
        GetGroundspeedVector(FRAME_HORIZON, vg);
        const double speed = length(vg);
        const double m = GetMass();
        VECTOR3 thrust = _V(0, 0, 0);
        GetThrustVector(thrust);
        const double tr = (kRampEndSpeed - speed) / (length(thrust) / m - kRampGravity);
        state.pitchCommand = state.pitchCommand - (state.pitchCommand - target) / tr * dt;
        // Within one step of the end the move would pass the target pitch: it snaps to it instead.
        if (tr < std::max(dt, kRampSnapTime)) state.pitchCommand = target;
        if (speed > kRampEndSpeed && GetAOA() > 0) state.ascentPhase = GRAVITY_TURN;
    } else if (state.ascentPhase == GRAVITY_TURN) {
        VECTOR3 vg = _V(0, 1, 0);
        GetGroundspeedVector(FRAME_HORIZON, vg);
        const double vh = std::sqrt(vg.z * vg.z + vg.x * vg.x);
        const double vy = vg.y < 0 ? 0.0 : vg.y;
        state.pitchCommand = std::atan2(vy, vh);
        if (GetAltitude() > kClosedLoopAltitude &&
            state.boosterGroupsSpent == kConfig.closedLoopBoosterState) {
            state.ascentPhase = CLOSED_LOOP;
            state.sequenceTimer = 0;
        }
    } else if (state.ascentPhase == CLOSED_LOOP) {
        state.pitchCommand = ClosedLoopPitch();
    }

    work.steerTargetHorizon = _V(work.headingVector.x, std::tan(state.pitchCommand), work.headingVector.z);
    if (state.ascentPhase < PITCH_OVER) {
        // Leans against half the horizontal ground speed; nothing steers by it before the pitch-over.
        VECTOR3 vg = _V(0, 1, 0);
        GetGroundspeedVector(FRAME_HORIZON, vg);
        work.steerTargetHorizon = _V(-0.5 * vg.x, vg.y, -0.5 * vg.z);
    }
    HorizonInvRot(work.steerTargetHorizon, work.steerTargetLocal);
}

double LaunchVehicle::ClosedLoopPitch() {
    const double level = GetThrusterGroupLevel(THGROUP_MAIN);
    const double prop = GetPropellantMass(setup.coreTank);
    const THRUSTER_HANDLE engine = setup.stageEngines[state.flightStage];
    const double isp = GetThrusterIsp(engine);
    const double force = GetThrusterMax(engine) * level;
    double tb = prop / (force / isp);
    if (tb < 0) tb = 0;

    VECTOR3 vg = _V(0, 1, 0);
    if (kThreeStage) {
        GetGroundspeedVector(FRAME_HORIZON, vg);
    } else {
        GetHorizonAirspeedVector(vg);
    }
    double vy = vg.y;
    if (vy < 0) vy = 0;
    const double m = GetMass();
    const double vrel = guidance::SpeedOverBody(*this);
    const double vh = std::sqrt(vrel * vrel - vy * vy);
    const double ac = guidance::CentripetalAcceleration(*this, vh);
    const double nosePitch = guidance::NosePitch(*this);
    const double g = guidance::WeightAcceleration(*this, m) - ac;

    // The climb with net vertical acceleration x for tb seconds, then a coast decelerating at g, that
    // tops out at the cut-off altitude.
    const double alt = GetAltitude();
    const double a2 = tb * tb / (2 * g);
    const double b = vy * tb / g + tb * tb / 2;
    const double c = -(state.cutoffAltitude - alt - vy * tb - vy * vy / (2 * g));
    // Without a real root the vertical speed alone carries the vehicle above the target: the vertex,
    // zero vertical speed at burn-out, comes closest.
    double discriminant = b * b - 4 * a2 * c;
    if (discriminant < 0) discriminant = 0;
    const double x = (std::sqrt(discriminant) - b) / (2 * a2);

    if (prop == 0) state.ascentPhase = CUTOFF;

    double s = (x + g - ac) / (force / (m - kConfig.closedLoopMassFactor * prop));
    if (s > kSineLimit) s = kSineLimit;
    if (s < -kSineLimit) s = -kSineLimit;
    // An idle engine or a vehicle already at orbital speed gives the law nothing to work with: the
    // nose pitch is held as at burn-out.
    if (tb < kHoldBurnTime || !std::isfinite(tb) || !(g > 0) || !std::isfinite(s)) return nosePitch;
    return std::asin(s);
}
