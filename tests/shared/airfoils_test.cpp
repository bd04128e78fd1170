// Lift-table airfoil functions: the table, its ends and the drag law built on the host's induced drag.
#include <gtest/gtest.h>

#include <cmath>

#include "Orbitersdk.h"
#include "airfoils.h"

namespace {

constexpr double kPi = 3.141592653589793;

struct Coeffs {
    double cl, cm, cd;
};

// The outputs are pre-filled with -9, so an output the function never writes fails the checks
// instead of passing by chance.
Coeffs Call(AirfoilCoeffFunc f, double aoa, double mach = 0.5, double reynolds = 1e6) {
    Coeffs c{-9, -9, -9};
    f(aoa, mach, reynolds, &c.cl, &c.cm, &c.cd);
    return c;
}

struct LiftCase {
    const char *label;
    double aoa;   // rad
    double lift;  // expected lift coefficient
};

// The cases expect the table to repeat every pi in angle of attack: pi/16 and pi+pi/16 both give
// 0.05. A negative angle gives negative lift, and 3pi/4 gives -0.2, the negative of pi/4.
const LiftCase kLiftCases[] = {
    {"0", 0.0, 0.0},
    {"pi/16", kPi / 16, 0.05},
    {"pi/4", kPi / 4, 0.2},
    {"-pi/4", -kPi / 4, -0.2},
    {"pi/2", kPi / 2, 0.0},
    {"3pi/4", 3 * kPi / 4, -0.2},
    // A third of the way from the 22.5 degree point (0.1) to the 45 degree point (0.2): 0.13333.
    {"30 deg", 30 * 0.017453292519943295, 0.1 + 0.1 / 3.0},
    {"+pi", kPi, 0.0},
    {"-pi", -kPi, 0.0},
    {"pi+pi/16", kPi + kPi / 16, 0.05},
    {"-pi-pi/16", -kPi - kPi / 16, -0.05},
};

TEST(LiftAirfoils, TableCasesGiveTheirLiftNoMomentAndTableDrag) {
    for (const LiftCase &c : kLiftCases) {
        for (AirfoilCoeffFunc f : {VerticalLiftCoeffs, HorizontalLiftCoeffs}) {
            const Coeffs r = Call(f, c.aoa);
            EXPECT_NEAR(r.cl, c.lift, 1e-12) << c.label;
            EXPECT_EQ(r.cm, 0.0) << c.label;
            // Drag is the host's induced drag for the lift just returned, plus a constant. Even
            // the zero-lift cases therefore check the constant part.
            EXPECT_DOUBLE_EQ(r.cd, oapiGetInducedDrag(r.cl, 0.16, 0.2) + 0.11) << c.label;
        }
    }
}

TEST(LiftAirfoils, MachAndReynoldsHaveNoEffectAndBothFunctionsAgree) {
    // Stepping 0.37 from -4 to 4 also covers angles beyond plus and minus pi. Results must equal
    // the vertical function's exactly, at every Mach and Reynolds number.
    for (double aoa = -4.0; aoa <= 4.0; aoa += 0.37) {
        const Coeffs base = Call(VerticalLiftCoeffs, aoa);
        for (double mach : {0.0, 0.8, 5.0}) {
            for (double re : {0.0, 1e5, 1e9}) {
                for (AirfoilCoeffFunc f : {VerticalLiftCoeffs, HorizontalLiftCoeffs}) {
                    const Coeffs r = Call(f, aoa, mach, re);
                    EXPECT_EQ(r.cl, base.cl) << aoa;
                    EXPECT_EQ(r.cm, base.cm) << aoa;
                    EXPECT_EQ(r.cd, base.cd) << aoa;
                }
            }
        }
    }
}

TEST(DragOnlyAirfoils, GiveNoLiftAndTheBaseDrag) {
    for (AirfoilCoeffFunc f : {VerticalDragOnlyCoeffs, HorizontalDragOnlyCoeffs}) {
        const Coeffs r = Call(f, 0.7);
        EXPECT_EQ(r.cl, 0.0);
        EXPECT_EQ(r.cm, 0.0);
        // With no lift, only the base drag remains.
        EXPECT_DOUBLE_EQ(r.cd, oapiGetInducedDrag(0.0, 0.16, 0.2) + 0.11);
    }
}

}  // namespace
