// Construction and destruction of the vessel object.
#include "launch_vehicle.h"

LaunchVehicle::LaunchVehicle(OBJHANDLE hVessel, int flightmodel) : VESSEL3(hVessel, flightmodel) {
    for (MGROUP_ROTATE *&c : spinComponents) c = nullptr;
    for (MGROUP_TRANSFORM *&c : yoyoComponents) c = nullptr;
    // Read by the separations' sound calls; the sound connection of clbkPostCreation replaces it.
    soundId = -1;
}

LaunchVehicle::~LaunchVehicle() {
    // Spin components first (second stage, third stage, stowed yo-yos, adaptor), then the yo-yo ones.
    for (MGROUP_ROTATE *c : spinComponents) delete c;
    for (MGROUP_TRANSFORM *c : yoyoComponents) delete c;
}

void LaunchVehicle::clbkPostStep(double, double, double) {}
