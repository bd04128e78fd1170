// LaunchVehicle: the Vireo launch vehicle, one class linked into twelve modules; kConfig (build_configs.h)
// holds the constants of this module's build.
#pragma once

#include "Orbitersdk.h"
#include "build_configs.h"
#include "second_stage.h"

enum FlightStage { FIRST_STAGE = 0, SECOND_STAGE = 1, THIRD_STAGE = 2 };

enum AscentPhase { PRE_LIFTOFF = 0, ROLL_PROGRAM = 1, PITCH_OVER = 2, GRAVITY_TURN = 3, CLOSED_LOOP = 4,
                   CUTOFF = 5, STAGED = 6 };

enum UpperStageSequence { COAST = 0, BURN = 1 };

enum LaunchMode { UNSET = 0, FREE = 1, ON_PAD = 2 };

enum SpinState { SPIN_IDLE = 0, SPINNING_UP = 1, SPINNING = 2, SPIN_SEPARATED = 3 };

enum YoyoState { YOYO_STOWED = 0, MOTOR_BURNING = 1, YOYO_DEPLOYING = 2, YOYO_RELEASED = 3 };

// BoosterGroup numbering of the nine-booster builds: groups 1 and 2 lit on the ground, 3 in the air;
// boosterThrusters and boosterTanks hold them in the opposite order.
enum BoosterGroup { BOOSTER_GROUP_1 = 1, BOOSTER_GROUP_2 = 2, BOOSTER_GROUP_3 = 3 };
inline int BoosterGroupElement(int group) { return kBoosterGroupCount - group; }

// Rotation by angle (rad) about a unit axis, right-handed, applied as R x v.
MATRIX3 AxisRotationMatrix(const VECTOR3 &axis, double angle);

// Level of the high-dynamic-pressure stream at a dynamic pressure (Pa): only in the first stage.
double HighQStreamLevel(double dynamicPressure, int flightStage);

// Nine-booster builds: azimuth (rad) of booster k in mesh order, and its point at height z (m) below it.
double NineBoosterAzimuth(int k);
VECTOR3 NineBoosterPosition(int k, double z);

class LaunchVehicle : public VESSEL3 {
public:
    LaunchVehicle(OBJHANDLE hVessel, int flightmodel);
    ~LaunchVehicle();

    void clbkSetClassCaps(FILEHANDLE cfg) override;
    void clbkSaveState(FILEHANDLE scn) override;
    void clbkLoadStateEx(FILEHANDLE scn, void *status) override;
    void clbkPostCreation() override;
    void clbkPreStep(double simt, double simdt, double mjd) override;
    void clbkPostStep(double simt, double simdt, double mjd) override;

    // Mass (mass.cpp)
    void UpdateEmptyMass();

    // Separations (booster_separations.cpp, stage_separations.cpp); the booster groups exist in the
    // nine-booster builds, SeparateAllBoosters in the others, the second-stage and yo-yo ones with a
    // third stage; elsewhere they do nothing.
    // How a shed part's angular velocity follows the vehicle's.
    enum class SpinRule { ADD, KEEP, DOUBLE_Z };
    OBJHANDLE CreateShedVessel(const char *name, const char *className, const VECTOR3 *releasePoint,
                               const VECTOR3 &velocityIncrement, SpinRule spinRule,
                               const VECTOR3 &spinIncrement, bool enginesOff);
    void SeparateBoosterGroup1();
    void SeparateBoosterGroup2();
    void SeparateBoosterGroup3();
    void SeparateAllBoosters();
    void JettisonFairing();
    void JettisonFirstStage();
    void JettisonSecondStage();
    void ReleaseYoyos();

    // Stage configurations and attitude sets (stage_configurations.cpp)
    void ZeroAttitudeGroups();
    void SelectEngineAttitudeSet();
    void SelectRcsAttitudeSet();
    void ConfigureSecondStage();
    void ConfigureThirdStage();

    // Guidance and autopilots (launch_heading.cpp, attitude_control.cpp, pitch_program.cpp,
    // first_stage_autopilot.cpp, upper_stage_autopilot.cpp)
    double TargetInsertionSpeed() const;
    double ComputeLaunchHeading();
    void RollControl();
    void PitchYawControl();
    void UpdatePitchProgram();
    double ClosedLoopPitch();
    void FirstStageAutopilot();
    void UpperStageAutopilot();

    // Keys, input boxes, head-up display and camera (keys.cpp, input_boxes.cpp, hud.cpp)
    int clbkConsumeBufferedKey(DWORD key, bool down, char *kstate) override;
    bool clbkLoadGenericCockpit() override;
    bool clbkDrawHUD(int mode, const HUDPAINTSPEC *hps, oapi::Sketchpad *skp) override;
    void SetCameraView();
    int ConsumePseudoKey(DWORD key, const char *kstate);
    int AttachPayload(const char *text);
    void ReleasePayload();

private:
    // Set-up (setup.cpp, setup_effects.cpp)
    void ApplyDefaults();
    void ApplySpinDefaults();
    void SetHull();
    void AddMeshes(FILEHANDLE cfg);
    void DefineAnimations();
    void CreateTanks();
    void CreateThrusters();
    void CreateFirstStageGroups();
    void AddExhausts();
    void AddParticleStreams();
    void CreateFirstStageAirfoils();
    void CreateAttachments();
    void AddEngineLight();
    SecondStageSet SecondStage();

    // Per-frame steps (sequencer.cpp)
    void UpdateHighQLevel();
    void SwitchAttitudeSet();
    void BoosterBlock(int group);
    void RunLaterBoosterBlocks();
    void SeparateBoosterGroup(int group);
    void ShedBoosterGroup(int group);
    void RunAutopilot();
    void UpdateEngineLight();
    void RunThirdStageSteps();

    // Separations (stage_separations.cpp)
    void HandOverPropellant(OBJHANDLE stage, double mainPropellant, double rcsPropellant);

    // Stage configurations (stage_configurations.cpp)
    void DeleteFirstStageGroups();
    void SetStageHull(double size, const VECTOR3 &pmi, const VECTOR3 &crossSections, double touchdownZ);
    void CreateStageAirfoils(double chord, double area);

    // Spin table, third stage and yo-yo despin (spin_table.cpp)
    void ApplySpinPhase();
    void SpinTableStep();
    void SetSpinRocketLevels(double level);
    void ThirdStageStep();
    void YoyoStep();

    // Scenario state (scenario_state.cpp)
    bool ReadScenarioLine(const char *line);
    void RemoveShedMeshes();
    void RemoveSpentBoosterTanks();
    void ApplyCutoffRule();
    void ConnectSound();

public:
    // Field record. Fields marked three-stage exist in every build but are used only with a third stage.
    int soundId;                       // sound identifier of the vessel, -1 without the sound plug-in
    char payloadNames[3][256];         // names of the attached payloads, "NULL" for an empty slot
    int payloadCount;                  // number of attached payloads, 0..3
    int emptyMassValid;                // 0: the next pre-step runs UpdateEmptyMass and sets 1
    ATTACHMENTHANDLE payloadAttachments[3];  // child points "PLD"
    ATTACHMENTHANDLE padAttachment;    // parent point "LP"
    double targetInclination;          // rad, target orbit inclination, positive north
    double cutoffAltitude;             // m, altitude target of the closed-loop climb
    double perigeeAltitude;            // m, target perigee altitude
    double apogeeAltitude;             // m, target apogee altitude
    double fairingMass;                // kg, fairing mass counted while the fairing is on
    char adaptorMeshName[256];         // text of the class item "Adaptor"
    THRUSTER_HANDLE boosterThrusters[kMaxBoosterGroups];  // element 0 group 3, 1 group 2, 2 group 1
    THRUSTER_HANDLE spinRockets[8];    // zero-thrust spin-up rockets, flame only (three-stage)
    THRUSTER_HANDLE stageEngines[kMaxStages];  // core engine, second-stage engine, third-stage motor
    THRUSTER_HANDLE firstStageAttitudeThrusters[12];  // 10000 N attitude thrusters on the core tank
    THRUSTER_HANDLE engineAttitudeThrusters[kEngineAttitudeThrusterCount];  // 2000 N on the second-stage tank
    THRUSTER_HANDLE rcsThrusters[kRcsThrusterCount];  // 200 N RCS thrusters on the RCS tank
    THRUSTER_HANDLE groupScratch[9];   // member list handed to each new thruster group
    THGROUP_HANDLE mainGroup;          // main group (type 0)
    PROPELLANT_HANDLE coreTank;        // core (first-stage) tank
    PROPELLANT_HANDLE secondStageTank; // second-stage tank
    PROPELLANT_HANDLE thirdStageTank;  // third-stage tank (three-stage)
    PROPELLANT_HANDLE rcsTank;         // RCS tank
    PROPELLANT_HANDLE boosterTanks[kMaxBoosterGroups];  // same element order as boosterThrusters
    THGROUP_HANDLE pitchUpGroup;       // type 3
    THGROUP_HANDLE pitchDownGroup;     // type 4
    THGROUP_HANDLE bankRightGroup;     // type 8
    THGROUP_HANDLE bankLeftGroup;      // type 7
    THGROUP_HANDLE yawRightGroup;      // type 6
    THGROUP_HANDLE yawLeftGroup;       // type 5
    VECTOR3 spinRocketRefs[8];         // m, spin-rocket positions as created (three-stage)
    VECTOR3 spinRocketDirs[8];         // spin-rocket thrust directions as created (three-stage)
    MGROUP_TRANSFORM *yoyoComponents[3];  // owned: two yo-yo translations, one scale (three-stage)
    MGROUP_ROTATE
        *spinComponents[4];  // owned: second stage, third stage, stowed yo-yos, adaptor (three-stage)
    UINT spinAnim;                     // spin-table animation (three-stage)
    UINT yoyoAnim;                     // yo-yo deployment animation (three-stage)
    MESHHANDLE adaptorMesh;            // the loaded Adaptor mesh, when the item is present
    LightEmitter *engineLight;         // engine light of the burning stage (the host owns it)
    ELEMENTS orbitElements;            // scratch of the upper-stage guidance
    ORBITPARAM orbitParams;            // scratch of the upper-stage guidance
    double lastSimdt;                  // s, length of the current step, for the autopilots
    double pitchCommand;               // rad, commanded pitch of the first-stage programme
    double payloadMasses[3];           // kg, masses of the attached payloads
    double sequenceTimer;              // s, countdown clock, then coast and fairing timer of the upper stage
    double maxAttitudeRate;            // rad/s, rate limit of the attitude laws
    double highQLevel;                 // 0..1, level of the high-dynamic-pressure particle stream
    int upperStageAutopilotOn;         // 1: UpperStageAutopilot runs
    int firstStageAutopilotOn;         // 1: FirstStageAutopilot runs
    int fairingJettisoned;             // 1: the fairing is gone
    int flightStage;                   // FlightStage
    int attitudeSet;                   // AttitudeSet of the second stage's pitch and yaw groups
    int ascentPhase;                   // AscentPhase
    int aftView;                       // 1: the camera looks along -z
    int upperStageSequence;            // UpperStageSequence
    int launchMode;                    // LaunchMode
    int boosterGroupsSpent;            // booster groups already separated
    double headingAngle;               // rad, launch heading from north towards east
    VECTOR3 rollReference;             // vessel frame, direction that the roll law aligns with
    VECTOR3 headingVector;             // horizon frame, (sin h, 0, cos h) of the heading
    VECTOR3 steerTargetHorizon;        // horizon frame, desired thrust direction
    VECTOR3 steerTargetLocal;          // vessel frame, desired thrust direction of the pitch and yaw law
    double mainEngineLevel;            // 0..1, current stage's main engine, read at each pre-step
    bool largeFairing;                 // class item "LargeFairing"
    bool adaptorLoaded;                // an Adaptor mesh was loaded and joins the spin animation
    double spinPhase;                  // turns 0..1, spin-table phase (three-stage)
    double yoyoDeployment;             // 0..1, yo-yo deployment animation state (three-stage)
    double spinRate;                   // turns per second, spin-table rate (three-stage)
    int spinState;                     // SpinState (three-stage)
    int yoyoState;                     // YoyoState (three-stage)
};
