// The second stage after the launch vehicle has dropped it: still flyable on its own engine, attitude
// thrusters and RCS, with a spin table that runs down to rest; it deletes itself after its life.
#pragma once

#include "Orbitersdk.h"
#include "second_stage.h"

class vireo2_stg2 final : public VESSEL3 {
public:
    // Sets only spinComponent (null), so that a vessel destroyed before its set-up frees nothing.
    vireo2_stg2(OBJHANDLE hVessel, int flightmodel);
    ~vireo2_stg2();

    void clbkSetClassCaps(FILEHANDLE cfg) override;
    void clbkSaveState(FILEHANDLE scn) override;
    void clbkLoadStateEx(FILEHANDLE scn, void *status) override;
    void clbkPreStep(double simt, double simdt, double mjd) override;

    void DefineAnimations();
    void SelectEngineAttitudeSet();
    void SelectRcsAttitudeSet();

private:
    // The propulsion fields below as the shared second-stage code sees them.
    SecondStageSet PropulsionSet();
    void SwitchAttitudeSet();
    void RunDownSpin(double simdt);

    THRUSTER_HANDLE mainThruster;                                           // main engine
    THRUSTER_HANDLE engineAttitudeThrusters[kEngineAttitudeThrusterCount];  // E1..E4: +x, -x, -y, +y
    THRUSTER_HANDLE rcsThrusters[kRcsThrusterCount];                        // R1..R8
    THRUSTER_HANDLE groupScratch[2];  // members handed to CreateThrusterGroup
    PROPELLANT_HANDLE mainTank;       // resource index 0, the launch vehicle fills it by index
    PROPELLANT_HANDLE rcsTank;        // resource index 1
    THGROUP_HANDLE pitchUpGroup;      // type 3
    THGROUP_HANDLE pitchDownGroup;    // type 4
    THGROUP_HANDLE yawRightGroup;     // type 6
    THGROUP_HANDLE yawLeftGroup;      // type 5
    MGROUP_ROTATE *spinComponent;     // owned: rotation of the spin table
    UINT spinAnim;                    // spin animation
    double lifeTimer;                 // s, age; "ANMS" field 3
    AttitudeSet attitudeSet;          // which thrusters form the pitch and yaw groups; not saved
    double spinPhase;                 // rev, 0..1, wrapping; "ANMS" field 2
    double spinRate;                  // rev/s; "ANMS" field 4
    int spinStopped;                  // 1 once the spin has run down (it runs only at 0); "ANMS" field 1
};
