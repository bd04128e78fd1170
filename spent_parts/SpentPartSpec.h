// Constants of the three spent-part modules that share SpentPartVessel. The table below is the only
// place where the modules differ: one column per module; each module's build picks its column with the
// compile definition VIREO_SPENT_PART. The spent second stage describes its hull with the same record.
#pragma once

#include "Orbitersdk.h"
#include "airfoils.h"

enum class SpentPart { Booster = 0, Core = 1, YoyoWeight = 2 };

struct SpentPartSpec {
    double emptyMass;                   // kg
    double size;                        // m, mean radius
    VECTOR3 inertia;                    // m^2, principal moments of inertia per unit mass (SetPMI)
    VECTOR3 crossSections;              // m^2
    VECTOR3 touchdownPoints[3];         // m, vessel frame, in SetTouchdownPoints order
    double dragCoefficients[4];         // z positive, z negative, x, y (SetCW order)
    VECTOR3 rotDrag;                    // rotational drag coefficients
    VECTOR3 cameraOffset;               // m, vessel frame
    const char *mesh;                   // mesh file name below Meshes/
    AirfoilCoeffFunc verticalCoeffs;    // orientation 0
    AirfoilCoeffFunc horizontalCoeffs;  // orientation 1
    VECTOR3 airfoilRef;                 // m, reference point of both airfoils
    double airfoilChord;                // m
    double airfoilArea;                 // m^2
    double lifeLimit;                   // s, age above which the vessel deletes itself
};

namespace spent_part_table {

constexpr VECTOR3 V(double x, double y, double z) { return VECTOR3{{x, y, z}}; }

// clang-format off
//                                   vireo2_gem (booster)      vireo2_core (core)        vireo2_yoyo_1 (yo-yo)
constexpr double kEmptyMass[]    = {1102,                     5680,                     10};
constexpr double kSize[]         = {3,                        10,                       2};
constexpr VECTOR3 kInertia[]     = {V(16, 16, 1),             V(9, 9, 1.9),             V(4, 4, 1)};
constexpr VECTOR3 kCross[]       = {V(4, 4, 1),               V(22, 22, 4),             V(1, 1, 1)};
constexpr VECTOR3 kTouchdown1[]  = {V(0, -5, -5),             V(0, -5, -10),            V(0, -5, -5)};
constexpr VECTOR3 kTouchdown2[]  = {V(-5, 3, -5),             V(-5, 3, -10),            V(-5, 3, -5)};
constexpr VECTOR3 kTouchdown3[]  = {V(5, 3, -5),              V(5, 3, -10),             V(5, 3, -5)};
constexpr double kCwZPos[]       = {0.5,                      0.5,                      0.5};
constexpr double kCwZNeg[]       = {0.5,                      1,                        0.5};
constexpr double kCwX[]          = {0.5,                      1,                        0.5};
constexpr double kCwY[]          = {0.5,                      1,                        0.5};
constexpr VECTOR3 kRotDrag[]     = {V(0.05, 0.05, 0.05),      V(0.5, 0.5, 0.1),         V(0.5, 0.5, 0.5)};
constexpr VECTOR3 kCamera[]      = {V(0, 2, 0),               V(0, 2, -5),              V(0, 2, 0)};
constexpr const char *kMesh[]    = {"Vireo2/gem",             "Vireo2/vireo2core",      "Vireo2/yoyo_ypos"};
constexpr AirfoilCoeffFunc kVerticalCoeffs[] =
                                   {VerticalDragOnlyCoeffs,   VerticalLiftCoeffs,   VerticalDragOnlyCoeffs};
constexpr AirfoilCoeffFunc kHorizontalCoeffs[] =
                                   {HorizontalDragOnlyCoeffs, HorizontalLiftCoeffs, HorizontalDragOnlyCoeffs};
constexpr VECTOR3 kAirfoilRef[]  = {V(0, 0, 1),               V(0, 0, 0),               V(0, 0, 0)};
constexpr double kChord[]        = {1,                        5,                        0.1};
constexpr double kArea[]         = {3,                        10,                       0.1};
constexpr double kLifeLimit[]    = {300,                      600,                      300};
// clang-format on

constexpr SpentPartSpec Column(SpentPart part) {
    const int i = static_cast<int>(part);
    return SpentPartSpec{kEmptyMass[i],
                         kSize[i],
                         kInertia[i],
                         kCross[i],
                         {kTouchdown1[i], kTouchdown2[i], kTouchdown3[i]},
                         {kCwZPos[i], kCwZNeg[i], kCwX[i], kCwY[i]},
                         kRotDrag[i],
                         kCamera[i],
                         kMesh[i],
                         kVerticalCoeffs[i],
                         kHorizontalCoeffs[i],
                         kAirfoilRef[i],
                         kChord[i],
                         kArea[i],
                         kLifeLimit[i]};
}

}  // namespace spent_part_table

#ifdef VIREO_SPENT_PART
constexpr SpentPartSpec kSpentPartSpec = spent_part_table::Column(VIREO_SPENT_PART);
#endif
