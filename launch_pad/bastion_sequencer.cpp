// The pad's frame: launch timer and self-deletion, the two launch positions, effects, floodlights, and
// the arms and towers.
#include "bastion.h"

namespace {

constexpr double kSelfDeleteAfter = 300;  // s
constexpr double kTimerStartLevel = 0.9;  // main-engine level of the standing vehicle
constexpr double kReleaseLevel = 0.95;
constexpr double kMaxEffectsTimeAccel = 10;
constexpr double kArmRate = 0.8;     // 1/s, full swing in 1.25 s
constexpr double kTowerRate = 0.01;  // 1/s, full travel in 100 s
constexpr double kMotionRates[bastion::MOTION_COUNT] = {kArmRate, kTowerRate, kArmRate, kTowerRate};  // 1/s

}  // namespace

void bastion::clbkPreStep(double /*simt*/, double simdt, double /*mjd*/) {
    if (launchTimerRunning == 1) {
        launchTimer += simdt;
        if (launchTimer > kSelfDeleteAfter) {
            oapiDeleteVessel(GetHandle(), nullptr);
            return;
        }
    }

    // Both points are read before either position is handled: a release at A must not change what
    // B's handling sees in the same step.
    const OBJHANDLE vesselA = GetAttachmentStatus(attachmentA);
    const OBJHANDLE vesselB = GetAttachmentStatus(attachmentB);
    HandlePosition(vesselA, attachmentA, ventThrusterA, smokeThrusterA, statuses[UMBILICAL_A]);
    HandlePosition(vesselB, attachmentB, ventThrusterB, smokeThrusterB, statuses[UMBILICAL_B]);

    if (oapiGetTimeAcceleration() > kMaxEffectsTimeAccel) {
        SetThrusterLevel(smokeThrusterB, 0);
        SetThrusterLevel(ventThrusterB, 0);
        SetThrusterLevel(smokeThrusterA, 0);
        SetThrusterLevel(ventThrusterA, 0);
    }

    SwitchFloodlights();
    MoveArmsAndTowers(simdt);
    ShowArmsAndTowers();
}

void bastion::HandlePosition(OBJHANDLE vessel, ATTACHMENTHANDLE attachment, THRUSTER_HANDLE ventThruster,
                             THRUSTER_HANDLE smokeThruster, int &umbilicalStatus) {
    if (!vessel) {
        SetThrusterLevel(smokeThruster, 0);
        SetThrusterLevel(ventThruster, 0);
        if (umbilicalStatus != OPEN) umbilicalStatus = OPENING;
        return;
    }

    // A standing vehicle holds the timer; only one whose engine is up sets it running again.
    if (launchTimerRunning == 1) launchTimerRunning = 0;

    if (oapiGetFuelMass(vessel) > 0) {
        SetThrusterLevel(ventThruster, ventOff != 0 ? 0 : 1);
        ENGINESTATUS engines;
        oapiGetEngineStatus(vessel, &engines);
        const double mainLevel = engines.main;
        SetThrusterLevel(smokeThruster, mainLevel > 0 ? 1 : 0);
        if (mainLevel > kTimerStartLevel && umbilicalStatus == CLOSED) {
            umbilicalStatus = OPENING;
            launchTimerRunning = 1;
        }
        if (mainLevel > kReleaseLevel) DetachChild(attachment, 0);
    } else {
        SetThrusterLevel(ventThruster, 0);
        SetThrusterLevel(smokeThruster, 0);
    }

    // The vessel was read before the release, so the arm stays at it in the release step too; it
    // swings away in the next step, when the position is empty.
    if (umbilicalStatus != CLOSED) umbilicalStatus = CLOSING;
}

void bastion::SwitchFloodlights() {
    // The host's sun stands at the origin of the global frame; only the sign of the height of the
    // pad-to-sun direction in the pad's frame matters.
    VECTOR3 padPos;
    GetGlobalPos(padPos);
    VECTOR3 toSun;
    Global2Local(-padPos, toSun);

    const bool on = floodlights[0]->IsActive();
    if (!on && toSun.y < 0) {
        SetFloodlights(true);
    } else if (on && toSun.y > 0) {
        SetFloodlights(false);
    }
    if (lightsOff == 1) SetFloodlights(false);
}

void bastion::SetFloodlights(bool on) {
    for (LightEmitter *light : floodlights) light->Activate(on);
}

void bastion::MoveArmsAndTowers(double dt) {
    for (int i = 0; i < MOTION_COUNT; ++i) {
        int &status = statuses[i];
        double &pos = positions[i];
        switch (status) {
        case CLOSED: pos = 0; break;
        case OPENING:
            pos += kMotionRates[i] * dt;
            if (pos > 1) {
                pos = 1;
                status = OPEN;
            }
            break;
        case OPEN: pos = 1; break;
        case CLOSING:
            pos -= kMotionRates[i] * dt;
            if (pos < 0) {
                pos = 0;
                status = CLOSED;
            }
            break;
        default:  // only from a scenario: the motion stands
            break;
        }
    }
}

void bastion::ShowArmsAndTowers() {
    for (int i = 0; i < MOTION_COUNT; ++i) SetAnimation(animations[i], positions[i]);
}
