// Attitude control laws: roll to the launch heading, pitch and yaw to the steering target.
#include <algorithm>
#include <cmath>

#include "guidance.h"
#include "launch_vehicle.h"

namespace {

constexpr double kRateFactor = 0.9;          // share of the rate that alpha can still stop in the error
constexpr double kFineTimeConstant = 0.1;    // s, proportional-derivative law within one degree
constexpr double kRollEndError = 0.1;        // rad
constexpr double kRollEndClimbSpeed = 50.0;  // m/s, vertical airspeed

// Lever arms of the thrusters of one group, and moments of inertia per unit mass.
constexpr double kBankArm = 4.0;             // m
constexpr double kFirstStageArm = 20.0;      // m
constexpr double kEngineArm = 3.0;           // m
constexpr double kRcsPitchArm = 0.4195;      // m
constexpr double kRcsYawArm = 0.398;         // m
constexpr double kRollInertia = 1.9;         // m^2
constexpr double kFirstStageInertia = 60.0;  // m^2
constexpr double kSecondStageInertia = 9.0;  // m^2

constexpr double kNoCap = HUGE_VAL;  // the roll rate is not capped

// Command (-1..1) of one axis: a rate that shrinks with the square root of the error, or a
// proportional-derivative law within one degree. The fine law's time constant is never shorter than
// the frame: over a longer frame it would change the rate by more than the error and rate it damps,
// turning the rate over every frame (and growing from 0.2 s on).
double AxisCommand(double error, double rate, double alpha, double dt, double rateCap) {
    double maxRate = kRateFactor * std::sqrt(std::fabs(2 * alpha * error));
    if (maxRate > rateCap) maxRate = rateCap;
    // Over a frame longer than the fine law's time constant the target rate would carry the axis
    // past the target within the frame, and back further each frame: at most the rate that closes
    // the error in one frame.
    if (dt > kFineTimeConstant) maxRate = std::min(maxRate, std::fabs(error) / dt);
    const double targetRate = error > 0 ? -maxRate : maxRate;
    double command = (targetRate - rate) / (alpha * dt);
    const double degrees = error * DEG;
    if (degrees > -1 && degrees < 1) command = (-error - rate) / std::max(dt, kFineTimeConstant) / alpha;
    if (command > 1) command = 1;
    if (command < -1) command = -1;
    return command;
}

// A command that is not a number falls through to both groups at 0.
void ApplyAxis(VESSEL &v, double command, THGROUP_TYPE positive, THGROUP_TYPE negative) {
    if (command > 0) {
        v.SetThrusterGroupLevel(positive, command);
        v.SetThrusterGroupLevel(negative, 0.0);
    } else if (command < 0) {
        v.SetThrusterGroupLevel(negative, -command);
        v.SetThrusterGroupLevel(positive, 0.0);
    } else {
        v.SetThrusterGroupLevel(positive, 0.0);
        v.SetThrusterGroupLevel(negative, 0.0);
    }
}

}  // namespace

void LaunchVehicle::RollControl() {
    DeactivateNavmode(1);
    // No estimate exists without the core's thrusters: the laws leave such a stage alone.
    if (state.flightStage != FIRST_STAGE) return;
    if (state.ascentPhase > GRAVITY_TURN) HorizonInvRot(_V(0, -1, 0), work.rollReference);
    const VECTOR3 &r = work.rollReference;
    const double error = std::atan2(r.x, -r.y);
    const double m = GetMass();
    const double alpha =
        2 * GetThrusterMax(setup.firstStageAttitudeThrusters[0]) * kBankArm / (kRollInertia * m);
    VECTOR3 w;
    GetAngularVel(w);
    ApplyAxis(*this, AxisCommand(error, w.z, alpha, work.lastSimdt, kNoCap), THGROUP_ATT_BANKRIGHT,
              THGROUP_ATT_BANKLEFT);
    if (state.ascentPhase == ROLL_PROGRAM && error > -kRollEndError && error < kRollEndError) {
        VECTOR3 air = _V(0, 1, 0);
        GetHorizonAirspeedVector(air);
        if (air.y > kRollEndClimbSpeed) {
            state.ascentPhase = PITCH_OVER;
            work.maxAttitudeRate = guidance::kRateCapAfterRoll;
        }
    }
}

void LaunchVehicle::PitchYawControl() {
    DeactivateNavmode(1);
    if (state.flightStage != FIRST_STAGE && state.flightStage != SECOND_STAGE) return;
    const VECTOR3 &t = work.steerTargetLocal;
    const double pitchError = std::atan2(-t.y, t.z);
    const double yawError = std::atan2(t.x, t.z);
    const double m = GetMass();
    double alphaPitch, alphaYaw;
    if (state.flightStage == FIRST_STAGE) {
        const double f = GetThrusterMax(setup.firstStageAttitudeThrusters[0]);
        alphaPitch = alphaYaw = 2 * f * kFirstStageArm / (kFirstStageInertia * m);
    } else if (work.attitudeSet == RCS_PAIRS) {
        const double f = GetThrusterMax(setup.rcsThrusters[0]);
        alphaPitch = 2 * f * kRcsPitchArm / (kSecondStageInertia * m);
        alphaYaw = 2 * f * kRcsYawArm / (kSecondStageInertia * m);
    } else {
        const double f = GetThrusterMax(setup.engineAttitudeThrusters[0]);
        alphaPitch = alphaYaw = kEngineArm * f / (kSecondStageInertia * m);
    }
    VECTOR3 w;
    GetAngularVel(w);
    const double uPitch = AxisCommand(pitchError, w.x, alphaPitch, work.lastSimdt, work.maxAttitudeRate);
    const double uYaw = AxisCommand(yawError, w.y, alphaYaw, work.lastSimdt, work.maxAttitudeRate);
    ApplyAxis(*this, uPitch, THGROUP_ATT_PITCHUP, THGROUP_ATT_PITCHDOWN);
    ApplyAxis(*this, uYaw, THGROUP_ATT_YAWLEFT, THGROUP_ATT_YAWRIGHT);
}
