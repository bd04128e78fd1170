/*
 * Builds one spent-part vessel class from the shared steps and kSpentPartSpec. Set-up creates the
 * hull and airfoils, and each pre-step adds the frame time to lifeTimer. lifeTimer is saved and
 * loaded through the "ANMS" scenario line with four decimals.
 */
#include "SpentPartVessel.h"

#include <cstring>
#include <new>

#include "SpentPartSpec.h"
#include "scenario_values.h"
#include "spent_part_setup.h"

namespace {

constexpr const char *kAgeKey = "ANMS";

}  // namespace

SpentPartVessel::SpentPartVessel(OBJHANDLE hVessel, int flightmodel) : VESSEL3(hVessel, flightmodel) {}

void SpentPartVessel::clbkSetClassCaps(FILEHANDLE) {
    // Reset at set-up rather than in the constructor; a loaded "ANMS" value replaces it
    // afterwards.
    lifeTimer = 0.0;
    SetUpHull(*this, kSpentPartSpec);
    CreateAirfoils(*this, kSpentPartSpec);
}

void SpentPartVessel::clbkSaveState(FILEHANDLE scn) {
    VESSEL2::clbkSaveState(scn);
    oapiWriteScenario_string(scn, kAgeKey, ScenarioLine().Real(lifeTimer, 4).Text());
}

void SpentPartVessel::clbkLoadStateEx(FILEHANDLE scn, void *status) {
    char *line = nullptr;
    while (oapiReadScenario_nextline(scn, line)) {
        if (IsScenarioKey(line, kAgeKey)) {
            // A value that does not parse leaves the age as it was; the line is ours either way.
            ScenarioValues(line + std::strlen(kAgeKey)).Real(lifeTimer);
        } else {
            // Every other line goes to the host's default parser, so the standard vessel state
            // still loads.
            ParseScenarioLineEx(line, status);
        }
    }
}

void SpentPartVessel::clbkPreStep(double, double simdt, double) {
    AgeVessel(*this, lifeTimer, simdt, kSpentPartSpec);
}

DLLCLBK VESSEL *ovcInit(OBJHANDLE hvessel, int flightmodel) {
    // With nothrow, a failed allocation gives the host null instead of throwing out of the module.
    return new (std::nothrow) SpentPartVessel(hvessel, flightmodel);
}

DLLCLBK void ovcExit(VESSEL *vessel) { delete static_cast<SpentPartVessel *>(vessel); }
