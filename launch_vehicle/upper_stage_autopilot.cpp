// Upper-stage autopilot: coast, ignition, fairing and the explicit guidance to the target perigee.
#include <algorithm>
#include <cmath>

#include "guidance.h"
#include "launch_vehicle.h"

namespace {

constexpr double kCoastTime = 5.0;                     // s, from staging to ignition
constexpr double kFairingDelay = 20.0;                 // s, burn before the fairing goes
constexpr double kUpperStageAccelerationLimit = 50.0;  // m/s^2
constexpr double kLowestCap = 0.7;
constexpr double kFinalBand = 30.0;      // m/s, speed to go within which the attitude is held
constexpr double kLevelRate = 0.2;       // 1/s, level change
constexpr double kShortFrame = 0.1;      // s, frames up to this length keep the slew to the cut-off
constexpr double kLastFrameShare = 1.1;  // of the speed to go, burnt in a long last frame

// What one guidance step reads from the host, and the time to go worked out from it.
struct BurnState {
    double targetSpeed;             // m/s, vis-viva speed at the target perigee
    double mass;                    // kg
    double verticalSpeed;           // m/s, over the ground, positive up
    double speed;                   // m/s, relative to the body
    double horizontalSpeed;         // m/s, relative to the body
    double netRadialAcceleration;   // m/s^2, centripetal less gravitational: negative below orbital speed
    double fullThrust;              // N, the engine at full level
    double fullThrustAcceleration;  // m/s^2
    double speedToGo;               // m/s, negative once the target speed is passed
    double level;                   // 0..1, present level of the present stage's own engine
    double timeToGo;                // s, at the present level (not finite with the engine idle)
};

// Time (s) to burn, at the present level, the propellant for the horizontal speed still missing,
// gained along the nose's present line.
double TimeToGo(const VESSEL &v, THRUSTER_HANDLE engine, const BurnState &now) {
    const double speedToGoAlongNose =
        (now.targetSpeed - now.horizontalSpeed) / std::cos(guidance::NosePitch(v));
    const double isp = v.GetThrusterIsp(engine);
    const double propellantToGo = now.mass - now.mass / std::exp(speedToGoAlongNose / isp);
    return propellantToGo / (now.fullThrust * now.level / isp);
}

// The engine commanded is the second stage's; the present level is that of the present stage's own
// engine, which is the same one but in the first stage (the autopilot switched on there by hand).
BurnState MeasureBurn(const LaunchVehicle &lv, THRUSTER_HANDLE engine, THRUSTER_HANDLE stageEngine) {
    BurnState now{};
    now.targetSpeed = lv.TargetInsertionSpeed();
    now.mass = lv.GetMass();
    VECTOR3 ground = _V(0, 0, 0);
    lv.GetGroundspeedVector(FRAME_HORIZON, ground);
    now.verticalSpeed = ground.y;
    now.speed = guidance::SpeedOverBody(lv);
    now.horizontalSpeed = std::sqrt(now.speed * now.speed - now.verticalSpeed * now.verticalSpeed);
    now.netRadialAcceleration = guidance::CentripetalAcceleration(lv, now.horizontalSpeed) -
                                guidance::WeightAcceleration(lv, now.mass);
    now.fullThrust = lv.GetThrusterMax(engine);
    now.fullThrustAcceleration = now.fullThrust / now.mass;
    now.speedToGo = now.targetSpeed - now.speed;
    now.level = lv.GetThrusterLevel(stageEngine);
    now.timeToGo = TimeToGo(lv, engine, now);
    return now;
}

// Highest level of this step: the acceleration limit, a gentle approach to the target speed, and,
// while climbing, a burn no shorter than the time to the apoapsis.
double ThrottleCap(const BurnState &now, double timeToApoapsis) {
    double cap = 1;
    if (now.fullThrustAcceleration > kUpperStageAccelerationLimit) {
        cap = std::max(kUpperStageAccelerationLimit / now.fullThrustAcceleration, kLowestCap);
    }
    if (now.speedToGo < kFinalBand) cap = std::min(cap, kLowestCap);
    double timingCap = now.timeToGo / timeToApoapsis;
    if (timingCap > 1) timingCap = 1;
    if (timingCap < kLowestCap) timingCap = kLowestCap;
    if (now.verticalSpeed < 0) timingCap = 1;
    return std::min(cap, timingCap);
}

// Vertical acceleration (m/s^2) the thrust is to give at the start of the remaining burn. Over the
// time to go T the vertical acceleration is taken to vary linearly, a(t) = a0 + b t, and to bring
// the vehicle from altitude h and vertical speed vy to the perigee altitude hp with zero vertical
// speed:
//     vy + a0 T + b T^2 / 2 = 0
//     h + vy T + a0 T^2 / 2 + b T^3 / 6 = hp
// The first gives b T^2 = -2 (vy + a0 T); in the second, a0 T^2 / 6 + 2 vy T / 3 = hp - h, so
//     a0 = 6 (hp - h) / T^2 - 4 vy / T = (6 (hp - h - vy T) + 2 T vy) / T^2.
// The thrust supplies a0 plus what gravity takes and the curving of the path gives back.
double CommandedVerticalAcceleration(const BurnState &now, double perigeeAltitude, double altitude) {
    const double timeToGo = now.timeToGo;
    const double verticalSpeed = now.verticalSpeed;
    const double startAcceleration =
        (6 * (perigeeAltitude - altitude - verticalSpeed * timeToGo) + 2 * timeToGo * verticalSpeed) /
        (timeToGo * timeToGo);
    return startAcceleration - now.netRadialAcceleration;
}

// Thrust direction in the horizon frame: along the heading (rad from north towards east), raised so
// that the thrust's vertical share gives the commanded vertical acceleration; straight up or down
// when the thrust cannot give it.
VECTOR3 ThrustDirection(double verticalAcceleration, double thrustAcceleration, double heading) {
    double elevationSine = verticalAcceleration / thrustAcceleration;
    if (elevationSine > 1) elevationSine = 1;
    if (elevationSine < -1) elevationSine = -1;
    const double elevationCosine = std::cos(std::asin(elevationSine));
    return _V(std::sin(heading) * elevationCosine, elevationSine, std::cos(heading) * elevationCosine);
}

// Level that would gain the speed to go within this step of dt (s); negative once the speed has
// passed the target.
double LevelForSpeedToGo(const BurnState &now, double dt) {
    return now.speedToGo / (dt * now.fullThrustAcceleration * now.level);
}

// The engine's level at the end of this step: towards the level target by at most the slew rate,
// never past it.
double SlewedLevel(const BurnState &now, double levelTarget, double dt) {
    double next = now.level;
    if (now.level > levelTarget) {
        next = std::max(now.level - kLevelRate * dt, levelTarget);
    } else if (now.level < levelTarget) {
        next = std::min(now.level + kLevelRate * dt, levelTarget);
    }
    // The cut-off comes only in the frame after the speed has passed the target, and the slew keeps
    // the level up until then: over a long frame the engine would burn on for up to a frame's gain
    // past the target. A frame longer than 0.1 s that would pass it burns what is left and a tenth
    // more, enough for the next frame to find the target passed.
    if (dt > kShortFrame) {
        next = std::min(next, kLastFrameShare * now.speedToGo / (now.fullThrustAcceleration * dt));
    }
    return next;
}

}  // namespace

void LaunchVehicle::UpperStageAutopilot() {
    // The second-stage engine went with its stage: nothing is left to fly.
    if (state.flightStage == THIRD_STAGE) {
        state.upperStageAutopilotOn = 0;
        return;
    }
    if (!RunBurnSequence()) return;

    DeactivateNavmode(1);
    ComputeLaunchHeading();
    const THRUSTER_HANDLE engine = setup.stageEngines[SECOND_STAGE];
    const double dt = work.lastSimdt;
    const BurnState now = MeasureBurn(*this, engine, setup.stageEngines[state.flightStage]);
    const double levelCap = ThrottleCap(now, TimeToApoapsis());
    const VECTOR3 thrustDirection =
        ThrustDirection(CommandedVerticalAcceleration(now, state.perigeeAltitude, GetAltitude()),
                        now.level * now.fullThrustAcceleration, work.headingAngle);

    const double levelForSpeedToGo = LevelForSpeedToGo(now, dt);
    if (levelForSpeedToGo < 0) {
        CutOffUpperStage();
        return;
    }
    const double nextLevel = SlewedLevel(now, std::min(levelCap, levelForSpeedToGo), dt);

    // An idle engine (switched on again after a cut-off) gives no time to go: hold the attitude
    // until the level has risen.
    if (now.speedToGo >= kFinalBand && now.level > 0) {
        HorizonInvRot(thrustDirection, work.steerTargetLocal);
        PitchYawControl();
    } else {
        ActivateNavmode(1);
    }
    SetThrusterLevel(engine, nextLevel);
}

// Coast, ignition and the fairing's clock; false while the coast lasts.
bool LaunchVehicle::RunBurnSequence() {
    if (state.upperStageSequence == UpperStageSequence::COAST) {
        state.sequenceTimer += work.lastSimdt;
        if (state.sequenceTimer < kCoastTime) return false;
        state.sequenceTimer = 0;
        state.upperStageSequence = UpperStageSequence::BURN;
        SetThrusterLevel(setup.stageEngines[SECOND_STAGE], 1.0);
    } else if (state.upperStageSequence == UpperStageSequence::BURN && state.fairingJettisoned == 0) {
        state.sequenceTimer += work.lastSimdt;
        if (state.sequenceTimer > kFairingDelay) {
            JettisonFairing();
            state.sequenceTimer = 0;
        }
    }
    return true;
}

// Time (s) to the next apoapsis passage of the present orbit.
double LaunchVehicle::TimeToApoapsis() {
    GetElements(GetSurfaceRef(), work.orbitElements, &work.orbitParams, 0, FRAME_EQU);
    return work.orbitParams.ApT;
}

// Engine off and the rotation held; the steering target and the sequence stay as they are.
void LaunchVehicle::CutOffUpperStage() {
    state.upperStageAutopilotOn = 0;
    ZeroAttitudeGroups();
    SetThrusterLevel(setup.stageEngines[SECOND_STAGE], 0.0);
    ActivateNavmode(1);
}
