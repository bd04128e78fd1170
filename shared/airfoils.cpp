#include "airfoils.h"

#include "Orbitersdk.h"

namespace {

constexpr double kBaseDrag = 0.11;
// Every airfoil using these functions is created with this aspect ratio.
constexpr double kAspectRatio = 0.16;
constexpr double kEfficiency = 0.2;

// Lift coefficient from -180 to +180 degrees in 22.5 degree steps.
constexpr double kLiftTable[17] = {0,   0.1, 0.2, 0.1, 0,    -0.1, -0.2, -0.1, 0,
                                   0.1, 0.2, 0.1, 0,   -0.1, -0.2, -0.1, 0};

struct TableStep {
    double step;
    double inverse;
};

TableStep MakeTableStep() {
    const double step = 22.5 * RAD;
    return {step, 1.0 / step};
}

// Angles beyond either end extend the end segment linearly: the fraction uses the limited index.
double TableLift(double aoa, const TableStep &s) {
    const double x = (aoa + PI) * s.inverse;
    int i = static_cast<int>(x);
    if (i > 15) i = 15;
    if (i < 0) i = 0;
    return kLiftTable[i] + (x - i) * (kLiftTable[i + 1] - kLiftTable[i]);
}

void StoreCoeffs(double lift, double *cl, double *cm, double *cd) {
    *cl = lift;
    *cm = 0.0;
    *cd = oapiGetInducedDrag(*cl, kAspectRatio, kEfficiency) + kBaseDrag;
}

}  // namespace

void VerticalLiftCoeffs(double aoa, double, double, double *cl, double *cm, double *cd) {
    static const TableStep step = MakeTableStep();
    StoreCoeffs(TableLift(aoa, step), cl, cm, cd);
}

void HorizontalLiftCoeffs(double aoa, double, double, double *cl, double *cm, double *cd) {
    static const TableStep step = MakeTableStep();
    StoreCoeffs(TableLift(aoa, step), cl, cm, cd);
}

void VerticalDragOnlyCoeffs(double, double, double, double *cl, double *cm, double *cd) {
    StoreCoeffs(0.0, cl, cm, cd);
}

void HorizontalDragOnlyCoeffs(double, double, double, double *cl, double *cm, double *cd) {
    StoreCoeffs(0.0, cl, cm, cd);
}
