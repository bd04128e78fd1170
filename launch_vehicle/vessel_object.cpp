// Construction and destruction of the vessel object.
#include "launch_vehicle.h"

LaunchVehicle::LaunchVehicle(OBJHANDLE hVessel, int flightmodel) : VESSEL3(hVessel, flightmodel) {}

LaunchVehicle::~LaunchVehicle() {
    // Spin components first (second stage, third stage, stowed yo-yos, adaptor), then the yo-yo ones.
    for (MGROUP_ROTATE *c : setup.spinComponents) delete c;
    for (MGROUP_TRANSFORM *c : setup.yoyoComponents) delete c;
}

void LaunchVehicle::clbkPostStep(double, double, double) {}
