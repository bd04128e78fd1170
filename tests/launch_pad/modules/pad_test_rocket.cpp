// Test-only vessel module: a small rocket whose main engine level rises at a fixed rate, the way a
// launch vehicle throttles up on the pad. Class items: "LevelRate" (1/s, default 0.1) and "Propellant"
// (kg at creation, default full).
#include "Orbitersdk.h"

class pad_test_rocket final : public VESSEL3 {
public:
    using VESSEL3::VESSEL3;

    void clbkSetClassCaps(FILEHANDLE cfg) override {
        levelRate = 0.1;
        oapiReadItem_float(cfg, "LevelRate", levelRate);
        double propellant = kTankMax_kg;
        oapiReadItem_float(cfg, "Propellant", propellant);

        SetEmptyMass(10000);
        SetSize(10);
        SetPMI(_V(10, 10, 2));
        tank = CreatePropellantResource(kTankMax_kg, propellant);
        THRUSTER_HANDLE engine = CreateThruster(_V(0, 0, -5), _V(0, 0, 1), kThrust_N, tank, 3000, 3000);
        CreateThrusterGroup(&engine, 1, THGROUP_MAIN);
        CreateAttachment(true, _V(0, 0, -5), _V(0, 0, -1), _V(0, 1, 0), "LP");
    }

    void clbkPreStep(double, double simdt, double) override {
        const double level = GetThrusterGroupLevel(THGROUP_MAIN) + levelRate * simdt;
        SetThrusterGroupLevel(THGROUP_MAIN, level > 1 ? 1 : level);
    }

private:
    static constexpr double kTankMax_kg = 5000;
    static constexpr double kThrust_N = 400000;  // lifts the full rocket
    double levelRate;                            // rise of the main level, 1/s
    PROPELLANT_HANDLE tank;                      // the only tank
};

DLLCLBK VESSEL *ovcInit(OBJHANDLE hvessel, int flightmodel) {
    return new pad_test_rocket(hvessel, flightmodel);
}

DLLCLBK void ovcExit(VESSEL *vessel) { delete static_cast<pad_test_rocket *>(vessel); }
