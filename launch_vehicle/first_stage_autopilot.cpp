// First-stage autopilot: countdown, throttle schedule, ascent phases, cut-off and hand-over.
#include "OrbiterSoundSDK40.h"
#include "launch_vehicle.h"

namespace {

constexpr double kFullLevelTime = 10.0;    // s on the clock from which the engine runs at full level
constexpr double kPadRiseTime = 8.0;       // s on the clock from which the level rises on the pad
constexpr double kPadRiseRate = 0.5;       // level per second
constexpr double kThrottleRate = 0.1;      // level per second, down and up
constexpr double kThrottleFloor = 0.8;
constexpr double kAccelerationLimit = 60.0;  // m/s^2 from the stage's main engine
constexpr double kLiftoffAltitude = 70.0;  // m
constexpr int kCountdownWave = 1;          // wave slot loaded at post-creation
constexpr int kCountdownVolume = 200;

}  // namespace

void LaunchVehicle::FirstStageAutopilot() {
    // Only the whole stack: after a core dropped by key the stages above have no use for this step.
    if (flightStage != FIRST_STAGE) return;
    ComputeLaunchHeading();
    UpdatePitchProgram();
    double level = GetThrusterGroupLevel(THGROUP_MAIN);

    if (ascentPhase < CLOSED_LOOP) {
        if (launchMode == UNSET) launchMode = GetAttachmentStatus(padAttachment) ? ON_PAD : FREE;
        if (sequenceTimer == 0) SoundPlayVesselWave(soundId, kCountdownWave, 0, kCountdownVolume, 0);
        sequenceTimer += lastSimdt;
        const double t = sequenceTimer;
        const double dt = lastSimdt;
        const int mode = launchMode == ON_PAD ? 1 : 0;
        const double up = kConfig.throttleUpTime[mode];
        const double down = kConfig.throttleDownTime[mode];
        if (t > up) {
            level += kThrottleRate * dt;
            if (level > 1) level = 1;
        } else if (t > down) {
            level -= kThrottleRate * dt;
            if (level < kThrottleFloor) level = kThrottleFloor;
        } else if (t > kFullLevelTime) {
            level = 1;
        } else if (t > kPadRiseTime && launchMode == ON_PAD) {
            level += kPadRiseRate * dt;
        } else {
            level = 0;
        }
    }

    double cap = kAccelerationLimit / (GetThrusterMax(stageEngines[flightStage]) / GetMass());
    if (cap > 1) cap = 1;
    SetThrusterGroupLevel(THGROUP_MAIN, level <= cap ? level : cap);

    if (GetAltitude() > kLiftoffAltitude && ascentPhase == PRE_LIFTOFF) ascentPhase = ROLL_PROGRAM;
    if (ascentPhase >= ROLL_PROGRAM) RollControl();
    if (ascentPhase == PITCH_OVER || ascentPhase == GRAVITY_TURN || ascentPhase == CLOSED_LOOP) {
        PitchYawControl();
    }
    if (ascentPhase == CUTOFF) {
        ZeroAttitudeGroups();
        SetThrusterGroupLevel(THGROUP_MAIN, 0.0);
        ActivateNavmode(1);
        ascentPhase = STAGED;
        firstStageAutopilotOn = 0;
        JettisonFirstStage();
        upperStageAutopilotOn = 1;
    }
}
