// Test module standing in for every part the vehicle sheds: a main and a hover thruster in groups of
// those types, so the engine levels of the status record it is created with show in its view.
#include <new>

#include "Orbitersdk.h"

namespace {

class ShedPart final : public VESSEL3 {
public:
    using VESSEL3::VESSEL3;
    void clbkSetClassCaps(FILEHANDLE) override {
        SetEmptyMass(1000);
        PROPELLANT_HANDLE tank = CreatePropellantResource(100, 100);
        THRUSTER_HANDLE main = CreateThruster(_V(0, 0, -1), _V(0, 0, 1), 1000, tank, 3000, 3000);
        THRUSTER_HANDLE hover = CreateThruster(_V(0, -1, 0), _V(0, 1, 0), 1000, tank, 3000, 3000);
        CreateThrusterGroup(&main, 1, THGROUP_MAIN);
        CreateThrusterGroup(&hover, 1, THGROUP_HOVER);
    }
};

}  // namespace

DLLCLBK VESSEL *ovcInit(OBJHANDLE hvessel, int flightmodel) {
    return new (std::nothrow) ShedPart(hvessel, flightmodel);
}

DLLCLBK void ovcExit(VESSEL *vessel) { delete static_cast<ShedPart *>(vessel); }
