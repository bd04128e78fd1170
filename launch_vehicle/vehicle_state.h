// The launch vehicle's state as plain records, grouped by who touches them: what the class set-up
// makes (host handles and class items), the flight state that the scenario keeps, and the working
// values that the frame steps, keys and guidance rebuild. The layout is the same in every build:
// arrays hold room for the largest build.
#pragma once

#include "Orbitersdk.h"
#include "second_stage.h"

// Room for the most booster groups and stages of any build.
constexpr int kMaxBoosterGroups = 3;
constexpr int kMaxStages = 3;

// The numbers of these enumerations are those of the scenario lines; a loaded number outside the
// named ones is kept as it came (only comparisons read it), except the flight stage, which indexes
// stageEngines and is held within the build's stages. The flags of the flight state are ints for the
// same reason: 0 and 1 are what the vehicle writes, and any other number a scenario gives is kept and
// read by each test as it is written (equal to 1, equal to 0, or not 0).
enum FlightStage : int { FIRST_STAGE = 0, SECOND_STAGE = 1, THIRD_STAGE = 2 };

enum AscentPhase : int {
    PRE_LIFTOFF = 0,
    ROLL_PROGRAM = 1,
    PITCH_OVER = 2,
    GRAVITY_TURN = 3,
    CLOSED_LOOP = 4,
    CUTOFF = 5,
    STAGED = 6
};

enum class UpperStageSequence : int { COAST = 0, BURN = 1 };

enum class LaunchMode : int { UNSET = 0, FREE = 1, ON_PAD = 2 };

enum SpinState : int { SPIN_IDLE = 0, SPINNING_UP = 1, SPINNING = 2, SPIN_SEPARATED = 3 };

enum YoyoState : int { YOYO_STOWED = 0, MOTOR_BURNING = 1, YOYO_DEPLOYING = 2, YOYO_RELEASED = 3 };

// Made by the class set-up: host handles (the host owns them, except the animation components) and
// the class items. Thruster groups are made again at stage changes and attitude-set switches. Fields
// marked three-stage are used only with a third stage.
struct VehicleSetUp {
    char adaptorMeshName[256]{};               // text of the class item "Adaptor"
    ATTACHMENTHANDLE payloadAttachments[3]{};  // child points "PLD"
    ATTACHMENTHANDLE padAttachment = nullptr;  // parent point "LP"
    double fairingMass = 0.0;  // kg, fairing mass counted while the fairing is on (set-up: 880 or 980)
    THRUSTER_HANDLE spinRockets[8]{};  // zero-thrust spin-up rockets, flame only (three-stage)
    THRUSTER_HANDLE firstStageAttitudeThrusters[12]{};  // 10000 N attitude thrusters on the core tank
    // 2000 N engine-mounted thrusters on the second-stage tank
    THRUSTER_HANDLE engineAttitudeThrusters[kEngineAttitudeThrusterCount]{};
    THRUSTER_HANDLE rcsThrusters[kRcsThrusterCount]{};  // 200 N RCS thrusters on the RCS tank
    THRUSTER_HANDLE groupScratch[9]{};                  // member list handed to each new thruster group
    THGROUP_HANDLE mainGroup = nullptr;                 // main group (type 0)
    PROPELLANT_HANDLE coreTank = nullptr;               // core (first-stage) tank
    PROPELLANT_HANDLE secondStageTank = nullptr;        // second-stage tank
    PROPELLANT_HANDLE thirdStageTank = nullptr;         // third-stage tank (three-stage)
    PROPELLANT_HANDLE rcsTank = nullptr;                // RCS tank
    THGROUP_HANDLE pitchUpGroup = nullptr;              // type 3
    THGROUP_HANDLE pitchDownGroup = nullptr;            // type 4
    THGROUP_HANDLE bankRightGroup = nullptr;            // type 8
    THGROUP_HANDLE bankLeftGroup = nullptr;             // type 7
    THGROUP_HANDLE yawRightGroup = nullptr;             // type 6
    THGROUP_HANDLE yawLeftGroup = nullptr;              // type 5
    VECTOR3 spinRocketRefs[8]{};                        // m, spin-rocket positions as created (three-stage)
    VECTOR3 spinRocketDirs[8]{};            // spin-rocket thrust directions as created (three-stage)
    MGROUP_TRANSFORM *yoyoComponents[3]{};  // owned: two yo-yo translations, one scale (three-stage)
    // owned: second stage, third stage, stowed yo-yos, adaptor (three-stage)
    MGROUP_ROTATE *spinComponents[4]{};
    UINT spinAnim = 0;                 // spin-table animation (three-stage)
    UINT yoyoAnim = 0;                 // yo-yo deployment animation (three-stage)
    MESHHANDLE adaptorMesh = nullptr;  // the loaded Adaptor mesh, when the item is present
    bool largeFairing = false;         // class item "LargeFairing"
    bool adaptorLoaded = false;        // an Adaptor mesh was loaded and joins the spin animation
    // What every frame reads, last (next to the flight state and the working values that follow it in
    // the vehicle, so that a frame touches few cache lines of the vehicle).
    THRUSTER_HANDLE boosterThrusters[kMaxBoosterGroups]{};  // element 0 group 3, 1 group 2, 2 group 1
    THRUSTER_HANDLE stageEngines[kMaxStages]{};  // core engine, second-stage engine, third-stage motor
    PROPELLANT_HANDLE boosterTanks[kMaxBoosterGroups]{};  // same element order as boosterThrusters
    LightEmitter *engineLight = nullptr;  // engine light of the burning stage (the host owns it)
};

// The flight state that the scenario lines keep ("FAIR", "SRBS", "ANMS", "SOST", "SOPR"). The
// initialisers are the class set-up's defaults, except cutoffAltitude's, which is the build's.
struct FlightState {
    int fairingJettisoned = 0;          // 1: the fairing is gone
    int boosterGroupsSpent = 0;         // booster groups already separated
    SpinState spinState = SPIN_IDLE;    // three-stage
    double spinPhase = 0.0;             // rev, 0..1, spin-table phase (three-stage)
    YoyoState yoyoState = YOYO_STOWED;  // third-stage burn and yo-yo state (three-stage)
    double yoyoDeployment = 0.0;        // 0..1, yo-yo deployment animation state (three-stage)
    double spinRate = 0.0;              // rev/s, spin-table rate (three-stage)
    FlightStage flightStage = FIRST_STAGE;
    int firstStageAutopilotOn = 0;  // 1: FirstStageAutopilot runs
    AscentPhase ascentPhase = PRE_LIFTOFF;
    int upperStageAutopilotOn = 0;  // 1: UpperStageAutopilot runs (while the first stage's is not)
    UpperStageSequence upperStageSequence = UpperStageSequence::COAST;
    double targetInclination = 0.0;     // rad, target orbit inclination, positive north
    double perigeeAltitude = 200000.0;  // m, target perigee altitude
    double apogeeAltitude = 200000.0;   // m, target apogee altitude
    double cutoffAltitude = 0.0;        // m, altitude target of the closed-loop climb
    double sequenceTimer = 0.0;         // s, countdown clock, then coast and fairing timer of the upper stage
    double pitchCommand = 1.5707963267948966;  // rad, commanded pitch of the first-stage programme
};

// Working values: rebuilt by the frame steps, keys, input boxes and guidance, not saved.
struct WorkingValues {
    int soundId = -1;             // sound identifier of the vessel, -1 without the sound plug-in
    int payloadCount = 0;         // number of attached payloads, 0..3
    double payloadMasses[3]{};    // kg, masses of the attached payloads
    bool emptyMassValid = false;  // false: the next pre-step runs UpdateEmptyMass
    double lastSimdt = 0.0;       // s, length of the current step, for the autopilots
    double maxAttitudeRate = 0.08726646259971647;  // rad/s, rate limit of the attitude laws
    double highQLevel = 0.0;                       // 0..1, level of the high-dynamic-pressure particle stream
    AttitudeSet attitudeSet =
        ENGINE_THRUSTERS;  // which thrusters form the second stage's pitch and yaw groups
    bool aftView = false;  // the camera looks along -z
    LaunchMode launchMode = LaunchMode::UNSET;  // countdown throttle schedule
    double headingAngle = 0.0;                  // rad, launch heading from north towards east
    VECTOR3 rollReference{{0, -1, 0}};          // vessel frame, direction that the roll law aligns with
    VECTOR3 headingVector{{0, 1, 0}};           // horizon frame, (sin h, 0, cos h) of the heading
    VECTOR3 steerTargetHorizon{{0, 1, 0}};      // horizon frame, desired thrust direction
    VECTOR3 steerTargetLocal{{0, 1, 0}};  // vessel frame, desired thrust direction of the pitch and yaw law
    double mainEngineLevel = 0.0;         // 0..1, current stage's main engine, read at each pre-step
    // Read at attachments and by the upper-stage guidance only, last.
    ELEMENTS orbitElements{};                              // scratch of the upper-stage guidance
    ORBITPARAM orbitParams{};                              // scratch of the upper-stage guidance
    char payloadNames[3][256] = {"NULL", "NULL", "NULL"};  // attached payloads, "NULL" for an empty slot
};
