// Test payload: an empty mass, a part-filled tank and the point by which it hangs on a parent.
#include <new>

#include "Orbitersdk.h"

namespace {

class Payload final : public VESSEL3 {
public:
    using VESSEL3::VESSEL3;
    void clbkSetClassCaps(FILEHANDLE) override {
        SetEmptyMass(1200);
        CreatePropellantResource(500, 300);
        CreateAttachment(true, _V(0, 0, -1), _V(0, 0, -1), _V(0, 1, 0), "PLD");
    }
};

}  // namespace

DLLCLBK VESSEL *ovcInit(OBJHANDLE hvessel, int flightmodel) {
    return new (std::nothrow) Payload(hvessel, flightmodel);
}

DLLCLBK void ovcExit(VESSEL *vessel) { delete static_cast<Payload *>(vessel); }
