// Test module standing in for the spent second stage: only its two tanks, main (index 0) then RCS
// (index 1), created nearly empty so a hand-over shows.
#include <new>

#include "Orbitersdk.h"

namespace {

class TankPair final : public VESSEL3 {
public:
    using VESSEL3::VESSEL3;
    void clbkSetClassCaps(FILEHANDLE) override {
        SetEmptyMass(900);
        CreatePropellantResource(6000, 1);
        CreatePropellantResource(50, 1);
    }
};

}  // namespace

DLLCLBK VESSEL *ovcInit(OBJHANDLE hvessel, int flightmodel) {
    return new (std::nothrow) TankPair(hvessel, flightmodel);
}

DLLCLBK void ovcExit(VESSEL *vessel) { delete static_cast<TankPair *>(vessel); }
