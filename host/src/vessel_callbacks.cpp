// VESSEL, VESSEL2, VESSEL3: construction, the default callbacks, buffered keys sent by a module and
// the host's handling of scenario lines.
#include "lifecycle.h"
#include "scenario.h"
#include "vessel_access.h"

using namespace vhost;

VESSEL::VESSEL(OBJHANDLE hVessel, int) : hook(hVessel) {
    if (Vessel *v = Rec(this)) v->iface = this;
}

VESSEL::~VESSEL() = default;

VESSEL2::VESSEL2(OBJHANDLE hVessel, int fmodel) : VESSEL(hVessel, fmodel) {
    if (Vessel *v = Rec(this)) v->v2 = this;
}

void VESSEL2::clbkSetClassCaps(FILEHANDLE) {}

void VESSEL2::clbkSaveState(FILEHANDLE scn) {
    World *w = CurrentWorld();
    Vessel *v = Rec(this);
    ScenarioOut *out = AsFile<ScenarioOut>(scn);
    if (w && v && out) WriteHostLines(*w, *v, *out);
}

void VESSEL2::clbkLoadStateEx(FILEHANDLE scn, void *status) {
    char *line = nullptr;
    while (oapiReadScenario_nextline(scn, line)) ParseScenarioLineEx(line, status);
}

void VESSEL2::clbkPostCreation() {}
void VESSEL2::clbkPreStep(double, double, double) {}
void VESSEL2::clbkPostStep(double, double, double) {}
int VESSEL2::clbkConsumeBufferedKey(DWORD, bool, char *) { return 0; }
bool VESSEL2::clbkLoadGenericCockpit() { return false; }

VESSEL3::VESSEL3(OBJHANDLE hVessel, int fmodel) : VESSEL2(hVessel, fmodel) {
    if (Vessel *v = Rec(this)) v->v3 = this;
}

bool VESSEL3::clbkDrawHUD(int, const HUDPAINTSPEC *, oapi::Sketchpad *) { return false; }

int VESSEL::SendBufferedKey(DWORD key, bool down, char *kstate) {
    // The key goes to this vessel's own handler, which answers for it; without a key state the
    // handler sees one with no key held.
    World *w = CurrentWorld();
    Vessel *v = Rec(this);
    if (!w || !v || !v->v2) return 0;
    char none[256] = {0};
    w->Log("key", v, "sent " + std::to_string(key) + (down ? " down" : " up"));
    CallbackScope scope(*w);
    return v->v2->clbkConsumeBufferedKey(key, down, kstate ? kstate : none);
}

void VESSEL::ParseScenarioLineEx(char *line, void *status) const {
    World *w = CurrentWorld();
    auto *h = static_cast<HostLines *>(status);
    if (!w || !line) return;
    if (!h || h->tag != HostLines{}.tag) {
        w->WriteLog("ParseScenarioLineEx: no scenario status record");
        return;
    }
    if (!ParseHostLine(*w, line, *h))
        w->WriteLog("scenario: " + std::string(GetName()) + ": unknown line \"" +
                    std::string(line).substr(0, 80) + "\"");
}
