// Pitch programme of the first stage: ramp, gravity turn and closed-loop climb to the cut-off altitude.
#include <algorithm>
#include <cmath>

#include "guidance.h"
#include "launch_vehicle.h"

namespace {

constexpr double kRampEndSpeed = 180.0;          // m/s, ground speed
constexpr double kRampGravity = 9.8;             // m/s^2
constexpr double kRampSnapTime = 0.1;            // s
constexpr double kPitchCap = 88.5;               // deg
constexpr double kClosedLoopAltitude = 40000.0;  // m
constexpr double kSineLimit = 0.9962;            // pitch at most 85.0 deg
constexpr double kHoldBurnTime = 2.0;            // s, burn left below which the nose pitch is held

}  // namespace

void LaunchVehicle::UpdatePitchProgram() {
    const double deg = RAD;
    double targetPitch = (-0.25 * std::cos(state.targetInclination)) * deg +
                         ((state.cutoffAltitude - 200000) / 100000 * 1.5 + 0.5) * deg +
                         kConfig.pitchBaseAngle * deg;
    if (targetPitch > kPitchCap * deg) targetPitch = kPitchCap * deg;
    const double dt = work.lastSimdt;

    if (state.ascentPhase == PITCH_OVER) {
        VECTOR3 vg = _V(0, 1, 0);
        GetGroundspeedVector(FRAME_HORIZON, vg);
        const double speed = length(vg);
        const double m = GetMass();
        VECTOR3 thrust = _V(0, 0, 0);
        GetThrustVector(thrust);
        const double timeToRampEnd = (kRampEndSpeed - speed) / (length(thrust) / m - kRampGravity);
        state.pitchCommand = state.pitchCommand - (state.pitchCommand - targetPitch) / timeToRampEnd * dt;
        // Within one step of the end the move would pass the target pitch: it snaps to it instead.
        if (timeToRampEnd < std::max(dt, kRampSnapTime)) state.pitchCommand = targetPitch;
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
    const double mainLevel = GetThrusterGroupLevel(THGROUP_MAIN);
    const double corePropellant = GetPropellantMass(setup.coreTank);
    const THRUSTER_HANDLE engine = setup.stageEngines[state.flightStage];
    const double isp = GetThrusterIsp(engine);
    const double thrust = GetThrusterMax(engine) * mainLevel;
    double burnTimeLeft = corePropellant / (thrust / isp);
    if (burnTimeLeft < 0) burnTimeLeft = 0;

    VECTOR3 velocity = _V(0, 1, 0);
    if (kThreeStage) {
        GetGroundspeedVector(FRAME_HORIZON, velocity);
    } else {
        GetHorizonAirspeedVector(velocity);
    }
    double verticalSpeed = velocity.y;
    if (verticalSpeed < 0) verticalSpeed = 0;
    const double mass = GetMass();
    const double speed = guidance::SpeedOverBody(*this);
    const double horizontalSpeed = std::sqrt(speed * speed - verticalSpeed * verticalSpeed);
    const double centripetal = guidance::CentripetalAcceleration(*this, horizontalSpeed);
    const double nosePitch = guidance::NosePitch(*this);
    const double gravity =
        guidance::WeightAcceleration(*this, mass) - centripetal;  // m/s^2, net of the curving

    // Net vertical acceleration x of the rest of the burn (T s), after which a coast decelerating at
    // the gravity g tops out at the cut-off altitude H: from altitude h and vertical speed vy the burn
    // ends vy T + x T^2 / 2 higher at vertical speed vy + x T, and the coast adds (vy + x T)^2 / (2 g):
    //     h + vy T + x T^2 / 2 + (vy + x T)^2 / (2 g) = H,
    // that is (T^2 / (2 g)) x^2 + (vy T / g + T^2 / 2) x - (H - h - vy T - vy^2 / (2 g)) = 0.
    const double altitude = GetAltitude();
    const double squareTerm = burnTimeLeft * burnTimeLeft / (2 * gravity);
    const double linearTerm = verticalSpeed * burnTimeLeft / gravity + burnTimeLeft * burnTimeLeft / 2;
    const double constantTerm = -(state.cutoffAltitude - altitude - verticalSpeed * burnTimeLeft -
                                  verticalSpeed * verticalSpeed / (2 * gravity));
    // Without a real root the vertical speed alone carries the vehicle above the target: the vertex,
    // the lowest top-out the burn can give, comes closest.
    double discriminant = linearTerm * linearTerm - 4 * squareTerm * constantTerm;
    if (discriminant < 0) discriminant = 0;
    const double netClimbAcceleration = (std::sqrt(discriminant) - linearTerm) / (2 * squareTerm);

    if (corePropellant == 0) state.ascentPhase = CUTOFF;

    // The thrust's vertical share gives x and makes up the gravity, taking the centripetal term off
    // once more; the thrust acceleration is that at the mass less a share of the core propellant left.
    double pitchSine = (netClimbAcceleration + gravity - centripetal) /
                       (thrust / (mass - kConfig.closedLoopMassFactor * corePropellant));
    if (pitchSine > kSineLimit) pitchSine = kSineLimit;
    if (pitchSine < -kSineLimit) pitchSine = -kSineLimit;
    // An idle engine or a vehicle already at orbital speed gives the law nothing to work with: the
    // nose pitch is held as at burn-out.
    if (burnTimeLeft < kHoldBurnTime || !std::isfinite(burnTimeLeft) || !(gravity > 0) ||
        !std::isfinite(pitchSine)) {
        return nosePitch;
    }
    return std::asin(pitchSine);
}
