#include "hosttest.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Groups of mesh 0 turned by the door animation; the host keeps a pointer to this array.
UINT kDoorGroups[1] = {1};

}  // namespace

HostTest::HostTest(OBJHANDLE hVessel, int flightmodel) : VESSEL3(hVessel, flightmodel) { Trace("ovcInit"); }

namespace {

// What each vessel's destructor found when it looked up the names "a", "b" and "c" (see
// HostTestExitLookups): "<vessel>:<the names that resolved>" per vessel, in the order of the exits.
std::string g_exitLookups;

}  // namespace

HostTest::~HostTest() {
    delete doorRotation;
    g_exitLookups += g_exitLookups.empty() ? "" : " ";
    g_exitLookups += GetName();
    g_exitLookups += ':';
    for (const char *name : {"a", "b", "c"})
        if (oapiGetVesselByName(name)) g_exitLookups += name;
}

// The lookups the destructors made since the last call, which clears them.
DLLCLBK const char *HostTestExitLookups() {
    static std::string taken;
    taken.swap(g_exitLookups);
    g_exitLookups.clear();
    return taken.c_str();
}

void HostTest::Trace(const char *what) const {
    char line[640];
    std::snprintf(line, sizeof line, "HostTest %.300s: %.300s", GetName(), what);
    oapiWriteLog(line);
}

void HostTest::clbkSetClassCaps(FILEHANDLE cfg) {
    Trace("clbkSetClassCaps");
    if (!oapiReadItem_float(cfg, "Flag", payloadFlag)) payloadFlag = 0;
    char label[256];  // the host copies at most 255 characters and a zero
    if (oapiReadItem_string(cfg, "Label", label)) {
        classLabel = label;
        char line[300];
        std::snprintf(line, sizeof line, "label %s", label);
        Trace(line);
    }
    SetSize(4.0);
    double emptyMass = 1000.0;  // a class may ask for another, even one the host refuses
    oapiReadItem_float(cfg, "EmptyMass", emptyMass);
    SetEmptyMass(emptyMass);
    if (!oapiReadItem_string(cfg, "PartClass", partClass)) partClass[0] = '\0';
    SetPMI(_V(2, 2, 1));
    SetTouchdownPoints(_V(0, -2, 1), _V(-1, -2, -1), _V(1, -2, -1));
    SetCameraOffset(_V(0, 1, 2));

    VECTOR3 ofs = _V(0, 0, 1);
    AddMesh("HostTest/body", &ofs);
    AddMesh("HostTest/door");

    tank = CreatePropellantResource(500.0);
    mainThruster[0] = CreateThruster(_V(-1, 0, -2), _V(0, 0, 1), 20000.0, tank, 3000.0, 2500.0, 101325.0);
    mainThruster[1] = CreateThruster(_V(1, 0, -2), _V(0, 0, 1), 20000.0, tank, 3000.0, 2500.0, 101325.0);
    mainGroup = CreateThrusterGroup(mainThruster, 2, THGROUP_MAIN);
    AddExhaust(mainThruster[0], 5.0, 0.5);

    CreateAttachment(true, _V(0, -2, 0), _V(0, -1, 0), _V(0, 0, 1), "P");
    CreateAttachment(false, _V(0, 2, 0), _V(0, 1, 0), _V(0, 0, 1), "C");

    doorAnim = CreateAnimation(0.0);
    doorRotation = new MGROUP_ROTATE(0, kDoorGroups, 1, _V(0, 0, 0), _V(1, 0, 0), static_cast<float>(PI05));
    AddAnimationComponent(doorAnim, 0.0, 1.0, doorRotation);
}

void HostTest::clbkLoadStateEx(FILEHANDLE scn, void *status) {
    Trace("clbkLoadStateEx");
    char *line;
    while (oapiReadScenario_nextline(scn, line)) {
        if (!std::strncmp(line, "COUNTER", 7))
            counter = std::atoi(line + 7);
        else if (!std::strncmp(line, "SHIFTCG", 7))
            std::sscanf(line + 7, "%lf %lf %lf", &pendingShift.x, &pendingShift.y, &pendingShift.z);
        else
            ParseScenarioLineEx(line, status);
    }
}

void HostTest::clbkSaveState(FILEHANDLE scn) {
    VESSEL2::clbkSaveState(scn);  // the host's own lines first
    oapiWriteScenario_int(scn, "COUNTER", counter);
    if (!classLabel.empty()) oapiWriteScenario_string(scn, "LABEL", classLabel.c_str());
}

void HostTest::clbkPostCreation() {
    Trace("clbkPostCreation");
    // A set-up rebuilt once the scenario's state is known, as a vehicle restores its stages.
    if (length(pendingShift) > 0) ShiftCG(pendingShift);
}

namespace {

// What the last clbkPreStep and clbkPostStep were called with: simt, simdt and mjd of each.
double g_stepArguments[6] = {};

}  // namespace

DLLCLBK const double *HostTestStepArguments() { return g_stepArguments; }

void HostTest::clbkPreStep(double simt, double simdt, double mjd) {
    Trace("clbkPreStep");
    g_stepArguments[0] = simt;
    g_stepArguments[1] = simdt;
    g_stepArguments[2] = mjd;
    if (spawnPending) {
        // A vessel created inside a frame, as a module sheds a part.
        spawnPending = false;
        VESSELSTATUS vs;
        GetStatus(vs);
        char name[256];
        std::snprintf(name, sizeof name, "%s-part", GetName());
        oapiCreateVessel(name, partClass[0] ? partClass : GetClassName(), vs);
    }
}

void HostTest::clbkPostStep(double simt, double simdt, double mjd) {
    Trace("clbkPostStep");
    g_stepArguments[3] = simt;
    g_stepArguments[4] = simdt;
    g_stepArguments[5] = mjd;
}

int HostTest::clbkConsumeBufferedKey(DWORD key, bool down, char *kstate) {
    // Key H, pressed or released, answers with the key state it sees: 1, plus 2 with H held, 4 with
    // Shift held, 8 with Ctrl held.
    if (key == OAPI_KEY_H)
        return 1 + (KEYDOWN(kstate, OAPI_KEY_H) ? 2 : 0) + (KEYMOD_SHIFT(kstate) ? 4 : 0) +
               (KEYMOD_CONTROL(kstate) ? 8 : 0);
    if (!down) return 0;
    switch (key) {
    case OAPI_KEY_K:  // counter +1, +10 with Shift
        counter += KEYMOD_SHIFT(kstate) ? 10 : 1;
        return 1;
    case OAPI_KEY_S:  // sheds a part in the next pre-step
        spawnPending = true;
        return 1;
    case OAPI_KEY_I: oapiOpenInputBox("Counter value", CounterInput, nullptr, 20, this); return 1;
    case OAPI_KEY_T: oapiOpenInputBox("Text", TextInput, nullptr, 20, this); return 1;
    case OAPI_KEY_G:  // the display's geometry on the head-up display, or no longer
        showGeometry = !showGeometry;
        return 1;
    case OAPI_KEY_D:  // deletes itself; the host frees it after this call
        oapiDeleteVessel(GetHandle());
        Trace("still here after oapiDeleteVessel");
        return 1;
    default: return 0;
    }
}

bool HostTest::CounterInput(void *, char *str, void *usrdata) {
    char *end = nullptr;
    errno = 0;
    long value = std::strtol(str, &end, 10);
    if (end == str || *end != '\0' || errno == ERANGE || value < INT_MIN || value > INT_MAX)
        return false;  // refused: the box stays open
    static_cast<HostTest *>(usrdata)->counter = static_cast<int>(value);
    return true;
}

bool HostTest::TextInput(void *, char *str, void *usrdata) {
    auto *self = static_cast<HostTest *>(usrdata);
    if (!std::strcmp(str, "next")) {
        oapiOpenInputBox("Counter value", CounterInput, nullptr, 20, self);
        return false;  // refused, but the next box is open
    }
    self->counter = static_cast<int>(std::strlen(str));
    return true;
}

bool HostTest::clbkDrawHUD(int, const HUDPAINTSPEC *hps, oapi::Sketchpad *skp) {
    char text[64];
    int len = std::snprintf(text, sizeof text, "Counter %d", counter);
    skp->SetTextColor(0x00ffff);
    skp->Text(hps->W / 2, 10, text, len);
    if (showGeometry) {
        // Drawn with a length that leaves out the end of the buffer.
        len =
            std::snprintf(text, sizeof text, "%d %d %d %d %g", hps->W, hps->H, hps->CX, hps->CY, hps->Scale);
        std::strcat(text, " not drawn");
        skp->Text(hps->CX, hps->CY, text, len);
    }
    return true;
}

DLLCLBK VESSEL *ovcInit(OBJHANDLE hvessel, int flightmodel) { return new HostTest(hvessel, flightmodel); }

DLLCLBK void ovcExit(VESSEL *vessel) {
    // The module made the object, so the module deletes it, through its own type.
    delete static_cast<HostTest *>(vessel);
}
