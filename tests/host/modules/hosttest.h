// HostTest: the test-only vessel module of the host's tests, and the template of a new module.
//
// A module is one class derived from VESSEL3 and the two exports below. The class file
// (Config/Vessels/HostTest/hosttest.cfg) binds the class to the module with "Module = hosttest".
// Every callback writes "HostTest <vessel>: <callback>" to the host log, so the tests can read the order
// in which the host calls them.
#pragma once

#include <string>

#include "Orbitersdk.h"

class HostTest final : public VESSEL3 {
public:
    HostTest(OBJHANDLE hVessel, int flightmodel);
    ~HostTest();

    void clbkSetClassCaps(FILEHANDLE cfg) override;
    void clbkLoadStateEx(FILEHANDLE scn, void *status) override;
    void clbkSaveState(FILEHANDLE scn) override;
    void clbkPostCreation() override;
    void clbkPreStep(double simt, double simdt, double mjd) override;
    void clbkPostStep(double simt, double simdt, double mjd) override;
    int clbkConsumeBufferedKey(DWORD key, bool down, char *kstate) override;
    bool clbkDrawHUD(int mode, const HUDPAINTSPEC *hps, oapi::Sketchpad *skp) override;

    // Input-box callback: accepts a whole number, which becomes the counter.
    static bool CounterInput(void *id, char *str, void *usrdata);
    // Input-box callback: "next" opens the counter's box and is refused; any other text is accepted and
    // its length becomes the counter.
    static bool TextInput(void *id, char *str, void *usrdata);

private:
    void Trace(const char *what) const;

    int counter = 0;                       // persisted as "COUNTER"; keys and the input box change it
    bool spawnPending = false;             // key S: create a part in the next pre-step
    char partClass[256] = {};              // its class: the class file's "PartClass", else the vessel's own
    bool showGeometry = false;             // key G: the display's geometry on the head-up display
    double payloadFlag = 0;                // persisted as "FLAG" (a float item of the class file)
    std::string classLabel;                // the class file's "Label", saved as "LABEL" (not read back)
    VECTOR3 pendingShift{};                // scenario line "SHIFTCG": shifted in clbkPostCreation, not saved
    THRUSTER_HANDLE mainThruster[2] = {};  // the two main engines (vessel frame +z thrust)
    THGROUP_HANDLE mainGroup = nullptr;
    PROPELLANT_HANDLE tank = nullptr;
    UINT doorAnim = 0;                      // one rotation of mesh 0, group 1
    MGROUP_ROTATE *doorRotation = nullptr;  // owned, freed in the destructor
};
