// Module exports: the host creates and destroys pad vessel objects through these.
#include <new>

#include "bastion.h"

DLLCLBK VESSEL *ovcInit(OBJHANDLE hvessel, int flightmodel) {
    bastion *pad = new (std::nothrow) bastion(hvessel, flightmodel);
    return pad;
}

// The module-wide animation components stay: other pad vessels may still use them.
DLLCLBK void ovcExit(VESSEL *vessel) {
    if (vessel) delete static_cast<bastion *>(vessel);
}
