// Test-only vessel that looks at the spent second stage at the end of every frame, after every
// vessel's pre-step: it shows what the stage did in a frame even when the stage goes at its end.
#include <cstdio>
#include <new>

#include "Orbitersdk.h"

namespace {

constexpr const char *kWatched = "Vireo2_Stg2";

class SpentProbe final : public VESSEL3 {
public:
    using VESSEL3::VESSEL3;
    // The host takes no vessel without mass.
    void clbkSetClassCaps(FILEHANDLE) override { SetEmptyMass(100.0); }
    void clbkPostStep(double simt, double, double) override {
        VESSEL *stage = oapiGetVesselInterface(oapiGetVesselByName(kWatched));
        if (!stage) return;
        char line[256];
        const unsigned pitchUp = stage->GetGroupThrusterCount(THGROUP_ATT_PITCHUP);
        std::snprintf(line, sizeof line, "probe t %.3f %s spin %.6f pitchup %u", simt, kWatched,
                      stage->GetAnimation(0), pitchUp);
        oapiWriteLog(line);
    }
};

}  // namespace

DLLCLBK VESSEL *ovcInit(OBJHANDLE hvessel, int flightmodel) {
    return new (std::nothrow) SpentProbe(hvessel, flightmodel);
}

DLLCLBK void ovcExit(VESSEL *vessel) { delete static_cast<SpentProbe *>(vessel); }
