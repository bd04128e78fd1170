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
    if (state.flightStage != FIRST_STAGE) return;
    ComputeLaunchHeading();
    UpdatePitchProgram();
    double level = GetThrusterGroupLevel(THGROUP_MAIN);

    if (state.ascentPhase < CLOSED_LOOP) {
        if (work.launchMode == LaunchMode::UNSET) {
            work.launchMode =
                GetAttachmentStatus(setup.padAttachment) ? LaunchMode::ON_PAD : LaunchMode::FREE;
        }
        if (state.sequenceTimer == 0) {
            SoundPlayVesselWave(work.soundId, kCountdownWave, 0, kCountdownVolume, 0);
        }
        state.sequenceTimer += work.lastSimdt;
        const double t = state.sequenceTimer;
        const double dt = work.lastSimdt;
        const int mode = work.launchMode == LaunchMode::ON_PAD ? 1 : 0;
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
        } else if (t > kPadRiseTime && work.launchMode == LaunchMode::ON_PAD) {
            level += kPadRiseRate * dt;
        } else {
            level = 0;
        }
    }

    double cap = kAccelerationLimit / (GetThrusterMax(setup.stageEngines[state.flightStage]) / GetMass());
    if (cap > 1) cap = 1;
    SetThrusterGroupLevel(THGROUP_MAIN, level <= cap ? level : cap);

    if (GetAltitude() > kLiftoffAltitude && state.ascentPhase == PRE_LIFTOFF) {
        state.ascentPhase = ROLL_PROGRAM;
    }
    if (state.ascentPhase >= ROLL_PROGRAM) RollControl();
    if (state.ascentPhase == PITCH_OVER || state.ascentPhase == GRAVITY_TURN ||
        state.ascentPhase == CLOSED_LOOP) {
        PitchYawControl();
    }
    if (state.ascentPhase == CUTOFF) {
        ZeroAttitudeGroups();
        SetThrusterGroupLevel(THGROUP_MAIN, 0.0);
        ActivateNavmode(1);
        state.ascentPhase = STAGED;
        state.firstStageAutopilotOn = false;
        JettisonFirstStage();
        state.upperStageAutopilotOn = true;
    }
}
