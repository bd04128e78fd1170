// Second-stage propulsion set: the stage's engine, four engine-mounted attitude thrusters and eight
// RCS thrusters on its main and RCS tanks, their flames, its thruster groups and the switch of its
// pitch and yaw groups between the engine-mounted thrusters and RCS pairs. The launch vehicle and the
// spent second stage both build it, each on its own fields.
#pragma once

#include "Orbitersdk.h"

// Which thrusters form the pitch and yaw groups.
enum AttitudeSet : int { ENGINE_THRUSTERS = 0, RCS_PAIRS = 1 };

constexpr int kEngineAttitudeThrusterCount = 4;
constexpr int kRcsThrusterCount = 8;

// Points at the fields of the vessel that owns the set; the functions below fill and read them.
// A vessel that does not keep a bank or main group handle may leave that pointer null.
struct SecondStageSet {
    PROPELLANT_HANDLE *mainTank;
    PROPELLANT_HANDLE *rcsTank;
    THRUSTER_HANDLE *mainEngine;
    THRUSTER_HANDLE *engineAttitude;  // kEngineAttitudeThrusterCount: along +x, -x, -y, +y
    THRUSTER_HANDLE *rcs;             // kRcsThrusterCount
    THRUSTER_HANDLE *groupScratch;    // at least two entries
    THGROUP_HANDLE *pitchUp;
    THGROUP_HANDLE *pitchDown;
    THGROUP_HANDLE *yawRight;
    THGROUP_HANDLE *yawLeft;
    THGROUP_HANDLE *bankRight;
    THGROUP_HANDLE *bankLeft;
    THGROUP_HANDLE *main;
    AttitudeSet *attitudeSet;
};

// Main tank (6000 kg) then RCS tank (50 kg), full, one after the other: the spent second stage's
// resource indices 0 and 1 depend on this order.
void CreateSecondStageTanks(VESSEL &v, const SecondStageSet &s);
// The 43655 N engine on the main tank.
void CreateSecondStageEngine(VESSEL &v, const SecondStageSet &s);
// The four engine-mounted thrusters on the main tank, then the eight RCS thrusters on the RCS tank.
void CreateSecondStageAttitudeThrusters(VESSEL &v, const SecondStageSet &s);

// Flame of the engine; texture as registered by the caller.
void AddSecondStageEngineExhaust(VESSEL &v, const SecondStageSet &s, SURFHANDLE texture);
// Flames of the eight RCS thrusters in their own frames.
void AddRcsExhausts(VESSEL &v, const SecondStageSet &s, SURFHANDLE texture);

// Pitch up, pitch down, yaw right, yaw left of the engine set, bank right, bank left and main, in this
// order. The attitude set is left to the caller: both callers hold ENGINE_THRUSTERS at this point.
void CreateSecondStageGroups(VESSEL &v, const SecondStageSet &s);

// Rebuild the pitch and yaw groups from the engine-mounted thrusters or from RCS pairs. The old
// groups go to level 0 before they are deleted, their thrusters stay; bank and main groups stay.
void SelectEngineAttitudeSet(VESSEL &v, const SecondStageSet &s);
void SelectRcsAttitudeSet(VESSEL &v, const SecondStageSet &s);
