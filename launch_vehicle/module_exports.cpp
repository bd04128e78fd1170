// The module's exports: the host creates and destroys one LaunchVehicle per vessel through them.
#include <new>

#include "launch_vehicle.h"

DLLCLBK VESSEL *ovcInit(OBJHANDLE hvessel, int flightmodel) {
    return new (std::nothrow) LaunchVehicle(hvessel, flightmodel);
}

DLLCLBK void ovcExit(VESSEL *vessel) {
    if (!vessel) return;
        // The host's vessel classes have no virtual destructor: destroy through the vehicle's own type.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdelete-non-virtual-dtor"
    delete static_cast<LaunchVehicle *>(vessel);
#pragma GCC diagnostic pop
}
