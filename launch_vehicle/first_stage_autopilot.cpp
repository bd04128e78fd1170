// First-stage autopilot: countdown, throttle schedule, ascent phases, cut-off and hand-over.
#include "OrbiterSoundSDK40.h"
#include "launch_vehicle.h"
#include "scenario_values.h"

namespace {

constexpr double kFullLevelTime = 10.0;  // s, clock time from which the engine runs at full level
constexpr double kPadRiseTime = 8.0;     // s, clock time from which the level rises on the pad
constexpr double kPadRiseRate = 0.5;     // 1/s, level change on the pad
constexpr double kThrottleRate = 0.1;    // 1/s, level change down and up
constexpr double kThrottleFloor = 0.8;
constexpr double kFirstStageAccelerationLimit = 60.0;  // m/s^2, from the stage's main engine
constexpr double kLiftoffAltitude = 70.0;              // m
constexpr int kCountdownWave = 1;                      // wave slot loaded at post-creation
constexpr int kCountdownVolume = 200;

// Main level after a step of dt (s) that ends at clock (s), from the present level: off, then full
// (on the pad after a rise from 8 s), then down towards the floor after the throttle-down time (s)
// and up again after the throttle-up time (s).
double ScheduledLevel(double level, double clock, double dt, double throttleUpTime, double throttleDownTime,
                      bool onPad) {
    if (clock > throttleUpTime) {
        level += kThrottleRate * dt;
        if (level > 1) level = 1;
    } else if (clock > throttleDownTime) {
        level -= kThrottleRate * dt;
        if (level < kThrottleFloor) level = kThrottleFloor;
    } else if (clock > kFullLevelTime) {
        level = 1;
    } else if (clock > kPadRiseTime && onPad) {
        level += kPadRiseRate * dt;
    } else {
        level = 0;
    }
    return level;
}

}  // namespace

void LaunchVehicle::FirstStageAutopilot() {
    // Only the whole stack: after a core dropped by key the stages above have no use for this step.
    if (state.flightStage != FIRST_STAGE) return;
    ComputeLaunchHeading();
    UpdatePitchProgram();
    double level = GetThrusterGroupLevel(THGROUP_MAIN);
    // From the closed loop on the level stays as the schedule left it, and the clock stands.
    if (state.ascentPhase < CLOSED_LOOP) level = CountdownLevel(level);
    SetMainLevelWithinAccelerationLimit(level);
    if (GetAltitude() > kLiftoffAltitude && state.ascentPhase == PRE_LIFTOFF) {
        state.ascentPhase = ROLL_PROGRAM;
    }
    RunAscentAttitudeLaws();
    if (state.ascentPhase == CUTOFF) CutOffAndHandOver();
}

// Runs the countdown clock over this step and returns the main level its schedule gives; the launch
// mode is decided at the first such step.
double LaunchVehicle::CountdownLevel(double level) {
    if (work.launchMode == LaunchMode::UNSET) {
        work.launchMode = GetAttachmentStatus(setup.padAttachment) ? LaunchMode::ON_PAD : LaunchMode::FREE;
    }
    if (state.sequenceTimer == 0) SoundPlayVesselWave(work.soundId, kCountdownWave, 0, kCountdownVolume, 0);
    // The clock stops at the bound of a saved value: one loaded at the bound would otherwise count past
    // it, and its save, held at the bound, would read back as another time than it had.
    state.sequenceTimer = BoundScenarioReal(state.sequenceTimer + work.lastSimdt);
    const int mode = work.launchMode == LaunchMode::ON_PAD ? 1 : 0;
    return ScheduledLevel(level, state.sequenceTimer, work.lastSimdt, kConfig.throttleUpTime[mode],
                          kConfig.throttleDownTime[mode], work.launchMode == LaunchMode::ON_PAD);
}

// The stage's own main engine (the boosters do not count) gives at most the acceleration limit.
void LaunchVehicle::SetMainLevelWithinAccelerationLimit(double level) {
    double cap =
        kFirstStageAccelerationLimit / (GetThrusterMax(setup.stageEngines[state.flightStage]) / GetMass());
    if (cap > 1) cap = 1;
    SetThrusterGroupLevel(THGROUP_MAIN, level <= cap ? level : cap);
}

// Roll from lift-off on; pitch and yaw from the pitch-over (which the roll law may begin in this
// same step) until the cut-off.
void LaunchVehicle::RunAscentAttitudeLaws() {
    if (state.ascentPhase >= ROLL_PROGRAM) RollControl();
    if (state.ascentPhase == PITCH_OVER || state.ascentPhase == GRAVITY_TURN ||
        state.ascentPhase == CLOSED_LOOP) {
        PitchYawControl();
    }
}

// The core has run dry: engines and attitude groups off, rotation held, the core dropped, and the
// upper-stage autopilot takes over from the next frame.
void LaunchVehicle::CutOffAndHandOver() {
    ZeroAttitudeGroups();
    SetThrusterGroupLevel(THGROUP_MAIN, 0.0);
    ActivateNavmode(1);
    state.ascentPhase = STAGED;
    state.firstStageAutopilotOn = 0;
    JettisonFirstStage();
    state.upperStageAutopilotOn = 1;
}
