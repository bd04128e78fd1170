// The launch complex: two launch positions, A at x = -181.535 m and B at the origin of the pad's frame,
// each with an attachment point for a standing vehicle, a service tower, an umbilical arm, two
// floodlights, venting and ignition smoke.
#pragma once

#include "Orbitersdk.h"

// Motion state of an umbilical arm or a service tower. Kept in an int: a scenario may hold any other
// value, which makes the motion stand still.
enum MoveStatus { CLOSED = 0, OPENING = 1, OPEN = 2, CLOSING = 3 };

class bastion final : public VESSEL3 {
public:
    // Built by the base constructor alone: the fields mean nothing until clbkSetClassCaps has run.
    using VESSEL3::VESSEL3;

    // Arms and towers are walked together by index, always in this order.
    enum Motion { UMBILICAL_A = 0, TOWER_A = 1, UMBILICAL_B = 2, TOWER_B = 3, MOTION_COUNT = 4 };
    static constexpr int FLOODLIGHT_COUNT = 4;

    void clbkSetClassCaps(FILEHANDLE cfg) override;                           // bastion_setup.cpp
    void clbkSaveState(FILEHANDLE scn) override;                              // bastion_state.cpp
    void clbkLoadStateEx(FILEHANDLE scn, void *status) override;              // bastion_state.cpp
    void clbkPostCreation() override;                                         // bastion_state.cpp
    void clbkPreStep(double simt, double simdt, double mjd) override;         // bastion_sequencer.cpp
    int clbkConsumeBufferedKey(DWORD key, bool down, char *kstate) override;  // bastion_keys.cpp

    // Creates this vessel's four animations on the module-wide components (bastion_setup.cpp).
    void DefineAnimations();

private:
    // bastion_sequencer.cpp
    void HandlePosition(OBJHANDLE vessel, ATTACHMENTHANDLE attachment, THRUSTER_HANDLE ventThruster,
                        THRUSTER_HANDLE smokeThruster, int &umbilicalStatus);
    void SwitchFloodlights();
    void SetFloodlights(bool on);
    void MoveArmsAndTowers(double dt);
    void ShowArmsAndTowers();  // also used after loading a scenario

    THRUSTER_HANDLE ventThrusterB;   // zero-thrust effect thruster carrying position B's vent stream
    THRUSTER_HANDLE smokeThrusterB;  // zero-thrust effect thruster carrying position B's smoke stream
    THRUSTER_HANDLE ventThrusterA;   // the same, position A, vent
    THRUSTER_HANDLE smokeThrusterA;  // the same, position A, smoke
    ATTACHMENTHANDLE attachmentA;    // child attachment point "PDA" of position A
    ATTACHMENTHANDLE attachmentB;    // child attachment point "PDB" of position B
    // Per Motion: the arms and towers of positions A and B.
    UINT animations[MOTION_COUNT];   // animation ids
    double positions[MOTION_COUNT];  // 0..1, animation states: an arm 0 at the vehicle, 1 swung away; a tower
                                     // 0 in place, 1 moved back 110 m along -z
    int statuses[MOTION_COUNT];      // MoveStatus values
    double launchTimer;              // s, accumulated running time of the launch timer
    int lightsOff;                   // 1: floodlights forced off (key K)
    int ventOff;                     // 1: venting switched off (key V)
    int launchTimerRunning;          // 1: launchTimer counts
    LightEmitter *floodlights[FLOODLIGHT_COUNT];  // 1 and 2 of position B, then 3 and 4 of position A
};
