// A part the launch vehicle has shed (spent booster, spent core or a yo-yo weight): it flies on unpowered
// and deletes itself once its age is above its module's life limit.
#pragma once

#include "Orbitersdk.h"

class SpentPartVessel final : public VESSEL3 {
public:
    // Sets no field: the host calls clbkSetClassCaps before anything reads one.
    SpentPartVessel(OBJHANDLE hVessel, int flightmodel);

    void clbkSetClassCaps(FILEHANDLE cfg) override;
    void clbkSaveState(FILEHANDLE scn) override;
    void clbkLoadStateEx(FILEHANDLE scn, void *status) override;
    void clbkPreStep(double simt, double simdt, double mjd) override;

private:
    double lifeTimer;  // s, age since creation (or as restored from "ANMS")
};
