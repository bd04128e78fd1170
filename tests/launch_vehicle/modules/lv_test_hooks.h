// What the launch-vehicle test modules export besides the host's entry points: a copy of the vessel
// object's fields, a way to put a loaded state into them, and calls of the vehicle's own operations
// that keys and autopilots make in flight. Build-independent: arrays at their largest size.
#pragma once

#include "Orbitersdk.h"

struct LvFields {
    double hostEmptyMass;  // kg, the host's empty mass of the vessel at the copy
    int soundId;
    char payloadNames[3][256];
    int payloadCount;
    int emptyMassValid;
    double targetInclination;
    double cutoffAltitude;
    double perigeeAltitude;
    double apogeeAltitude;
    double fairingMass;
    char adaptorMeshName[256];
    bool adaptorMeshSet;
    int spinComponentCount;  // non-null spin components
    int yoyoComponentCount;  // non-null yo-yo components
    VECTOR3 spinRocketRefs[8];
    VECTOR3 spinRocketDirs[8];
    double lastSimdt;
    double pitchCommand;
    double payloadMasses[3];
    double sequenceTimer;
    double maxAttitudeRate;
    double highQLevel;
    int upperStageAutopilotOn;
    int firstStageAutopilotOn;
    int fairingJettisoned;
    int flightStage;
    int attitudeSet;
    int ascentPhase;
    int aftView;
    int upperStageSequence;
    int launchMode;
    int boosterGroupsSpent;
    double headingAngle;
    VECTOR3 rollReference;
    VECTOR3 headingVector;
    VECTOR3 steerTargetHorizon;
    VECTOR3 steerTargetLocal;
    double mainEngineLevel;
    bool largeFairing;
    bool adaptorLoaded;
    double spinPhase;
    double yoyoDeployment;
    double spinRate;
    int spinState;
    int yoyoState;
};

// Copy of the fields: right after the class set-up (afterSetup 1) or now (0).
typedef void (*LvTestFieldsFunc)(VESSEL *v, int afterSetup, LvFields *out);
// Writes the state fields a scenario can carry, plus largeFairing and attitudeSet.
typedef void (*LvTestSetFieldsFunc)(VESSEL *v, const LvFields *in);
// Runs one operation by its member name ("JettisonFairing", "ConfigureSecondStage", ...); false when
// the name is unknown.
typedef bool (*LvTestCallFunc)(VESSEL *v, const char *op);

// Writes the guidance fields that are not saved: lastSimdt, maxAttitudeRate, launchMode, headingAngle,
// rollReference, headingVector and steerTargetLocal.
typedef void (*LvTestSetGuidanceFunc)(VESSEL *v, const LvFields *in);
// Runs a guidance operation with a result ("TargetInsertionSpeed", "ComputeLaunchHeading"); false
// when the name is unknown.
typedef bool (*LvTestValueFunc)(VESSEL *v, const char *op, double *result);
