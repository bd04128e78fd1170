// Stage configurations and the second stage's attitude sets.
#include "airfoils.h"
#include "launch_vehicle.h"

void LaunchVehicle::ZeroAttitudeGroups() {
    // By type, so whatever groups of these types exist at the time are reached; main keeps its level.
    const THGROUP_TYPE types[6] = {THGROUP_ATT_PITCHUP, THGROUP_ATT_PITCHDOWN, THGROUP_ATT_YAWRIGHT,
                                   THGROUP_ATT_YAWLEFT, THGROUP_ATT_BANKRIGHT, THGROUP_ATT_BANKLEFT};
    for (THGROUP_TYPE type : types) SetThrusterGroupLevel(type, 0.0);
}

void LaunchVehicle::SelectEngineAttitudeSet() { ::SelectEngineAttitudeSet(*this, SecondStage()); }

void LaunchVehicle::SelectRcsAttitudeSet() { ::SelectRcsAttitudeSet(*this, SecondStage()); }

void LaunchVehicle::ConfigureSecondStage() {
    DeleteFirstStageGroups();
    SetPropellantMass(setup.coreTank, 0.0);
    SetDefaultPropellantResource(setup.secondStageTank);
    // attitudeSet holds ENGINE_THRUSTERS here: the switches run only in the second stage.
    CreateSecondStageGroups(*this, SecondStage());
    setup.engineLight->SetPosition(_V(0, 0, -3.5));
    SetStageHull(5, _V(9, 9, 1.9), _V(22, 22, 4), -10);
    if (kThreeStage) SetCameraOffset(_V(0, 2, 0));
    CreateStageAirfoils(5, 10);
}

void LaunchVehicle::ConfigureThirdStage() {
    if (kThreeStage) {
        DeleteFirstStageGroups();
        SetPropellantMass(setup.coreTank, 0.0);
        SetPropellantMass(setup.secondStageTank, 0.0);
        SetPropellantMass(setup.rcsTank, 0.0);
        SetDefaultPropellantResource(setup.thirdStageTank);
        setup.groupScratch[0] = setup.stageEngines[THIRD_STAGE];
        setup.mainGroup = CreateThrusterGroup(setup.groupScratch, 1, THGROUP_MAIN);
        ShiftCG(ThirdStageMeshOffset);
        setup.engineLight->SetPosition(_V(0, 0, -1.5));
        SetStageHull(3, _V(4, 4, 4), _V(1, 1, 1), -1);
        SetCameraOffset(_V(0, 2, 0));
        CreateStageAirfoils(1, 1);
    }
}

void LaunchVehicle::DeleteFirstStageGroups() {
    // With their thrusters. The host drops a deleted thruster from every other group, so a thruster
    // shared by a bank and a yaw group (RCS_PAIRS) is deleted once.
    DelThrusterGroup(setup.mainGroup, THGROUP_MAIN, true);
    DelThrusterGroup(setup.bankLeftGroup, THGROUP_ATT_BANKLEFT, true);
    DelThrusterGroup(setup.bankRightGroup, THGROUP_ATT_BANKRIGHT, true);
    DelThrusterGroup(setup.pitchUpGroup, THGROUP_ATT_PITCHUP, true);
    DelThrusterGroup(setup.pitchDownGroup, THGROUP_ATT_PITCHDOWN, true);
    DelThrusterGroup(setup.yawLeftGroup, THGROUP_ATT_YAWLEFT, true);
    DelThrusterGroup(setup.yawRightGroup, THGROUP_ATT_YAWRIGHT, true);
}

void LaunchVehicle::SetStageHull(double size, const VECTOR3 &pmi, const VECTOR3 &crossSections,
                                 double touchdownZ) {
    SetSize(size);
    SetPMI(pmi);
    SetCrossSections(crossSections);
    SetTouchdownPoints(_V(0, -5, touchdownZ), _V(-5, 3, touchdownZ), _V(5, 3, touchdownZ));
}

void LaunchVehicle::CreateStageAirfoils(double chord, double area) {
    ClearAirfoilDefinitions();
    CreateAirfoil(LIFT_VERTICAL, _V(0, 0, 0), VerticalLiftCoeffs, chord, area, 0.16);
    CreateAirfoil(LIFT_HORIZONTAL, _V(0, 0, 0), HorizontalLiftCoeffs, chord, area, 0.16);
}
