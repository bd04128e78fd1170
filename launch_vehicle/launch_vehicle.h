// LaunchVehicle: the Vireo launch vehicle, one class linked into twelve modules; kConfig (build_configs.h)
// holds the constants of this module's build.
#pragma once

#include "Orbitersdk.h"
#include "build_configs.h"
#include "second_stage.h"
#include "vehicle_state.h"

// BoosterGroup numbering of the nine-booster builds: groups 1 and 2 lit on the ground, 3 in the air;
// boosterThrusters and boosterTanks hold them in the opposite order.
enum BoosterGroup { BOOSTER_GROUP_1 = 1, BOOSTER_GROUP_2 = 2, BOOSTER_GROUP_3 = 3 };
inline int BoosterGroupElement(int group) { return kBoosterGroupCount - group; }

// Rotation by angle (rad) about a unit axis, right-handed, applied as R x v.
MATRIX3 AxisRotationMatrix(const VECTOR3 &axis, double angle);

// Level of the high-dynamic-pressure stream at a dynamic pressure (Pa): only in the first stage.
double HighQStreamLevel(double dynamicPressure, FlightStage flightStage);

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

    // Autopilot phases (first_stage_autopilot.cpp, upper_stage_autopilot.cpp)
    double CountdownLevel(double level);
    void SetMainLevelWithinAccelerationLimit(double level);
    void RunAscentAttitudeLaws();
    void CutOffAndHandOver();
    bool RunBurnSequence();
    double TimeToApoapsis();
    void CutOffUpperStage();

    // Scenario state (scenario_state.cpp)
    bool ReadScenarioLine(const char *line);
    void RemoveShedMeshes();
    void RemoveSpentBoosterTanks();
    void ApplyCutoffRule();
    void ConnectSound();

public:
    // The vehicle's state (vehicle_state.h): what the class set-up made, the flight state that the
    // scenario keeps, and the working values of the frame steps, keys and guidance.
    VehicleSetUp setup;
    FlightState state;
    WorkingValues work;
};
