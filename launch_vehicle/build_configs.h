// The twelve builds of the launch vehicle, side by side. Every constant in which the builds differ is
// here and nowhere else. The vehicle's code is compiled once for all builds and reads its build's record
// through kConfig; each module carries the one record of its build (build_record.cpp).
#pragma once

#include "Orbitersdk.h"

enum class UpperStageKind { NONE, STAR48B, STAR37FM };

// The tables below keep their hand-aligned columns.
// clang-format off
enum class Build {
    vireo9_s48, vireo9_s37, vireo9h_s48, vireo9h_s37, vireo9_two, vireo9h_two,
    vireo4_s48, vireo4_s37, vireo3_s37, vireo3_s48, vireo3_two, vireo4_two,
};
constexpr int kBuildCount = 12;

struct LaunchVehicleConfig {
    int boosterCount;                // 9, 4 or 3 strap-on boosters
    bool heavyBoosters;
    UpperStageKind upperStage;
    double boosterTankMass;          // kg, each booster tank (three with nine boosters, else one)
    double boosterThrust[3];         // N, nine boosters: group 1, 2, 3; otherwise element 0 only
    double boosterIsp[2];            // m/s, vacuum and at 101400 Pa
    double provisionalBoosterMass;   // kg, booster term of the provisional empty mass
    double emptyMassBase[4];         // kg, by boosterGroupsSpent 0, 1, 2 and any other value
    const char *secondStageMesh;
    const char *thirdStageMesh;      // three-stage only
    double thirdStageTankMass;       // kg, three-stage only
    double thirdStageThrust;         // N, three-stage only
    double thirdStageIsp;            // m/s, vacuum and reference pressure alike, three-stage only
    double thirdStageThrusterZ;      // m, three-stage only
    double thirdStageExhaustLength;  // m, three-stage only
    double thirdStageExhaustWidth;   // m, three-stage only
    double thirdStageExhaustZ;       // m, three-stage only
    double thirdStageDryMass;        // kg, three-stage only
    int motorSpinGroupCount;         // motor mesh groups 0 .. n-1 that spin, three-stage only
    int thirdStageMeshIndex;         // three-stage only
    int yoyoMeshIndex;               // three-stage only
    int adaptorMeshIndex;
    double cameraOffset[3];          // m, vessel frame
    double airfoilArea;              // m^2
    double pitchBaseAngle;           // deg
    double closedLoopMassFactor;
    int closedLoopBoosterState;
    double throttleUpTime[2];        // s, [FREE, ON_PAD]
    double throttleDownTime[2];      // s, [FREE, ON_PAD]
    double cutoffFactor;
    double initialCutoffAltitude;    // m
    // Derived from the above.
    bool threeStage;                 // an upper stage (upperStage not NONE)
    bool nineBoosters;               // boosterCount 9
    int boosterGroupCount;           // booster tanks and thrusters: 3 with nine boosters, else 1
    int stageCount;                  // main engines, indexed by FlightStage: 3 with a third stage, else 2
    // Offset vectors, m, vessel frame.
    VECTOR3 payloadAttachOffset, coreMeshOffset, thirdStageMeshOffset, yoyoMeshOffset, yoyo1ReleaseOffset,
        yoyo2ReleaseOffset, smallFairingMeshOffset, largeFairingMeshOffset, adaptorMeshOffset;
    VECTOR3 boosterOffset[4];        // booster meshes of the three- and four-booster builds; the
                                     // nine-booster builds use element 0 only
};

namespace build_table {

// Per build, in the order of Build (the row comments name the build without its family word).
struct BoosterRow {
    int count;
    bool heavy;
    UpperStageKind upper;
    double tankMass;     // kg
    double thrust[3];    // N
    double isp[2];       // m/s
    double provisional;  // kg
};
constexpr UpperStageKind S48 = UpperStageKind::STAR48B;
constexpr UpperStageKind S37 = UpperStageKind::STAR37FM;
constexpr UpperStageKind TWO = UpperStageKind::NONE;
// Thrust of groups 1 and 3 of the nine-booster builds, N: 1.015 x group 2 in double precision.
constexpr double kStdOuter = 1401765.7499999998;
constexpr double kHeavyOuter = 1674445.4999999998;
constexpr BoosterRow kBoosters[kBuildCount] = {
    // count heavy upper  tank  thrust group 1 / 2 / 3            isp vac / ref     provisional
    {9, false, S48, 35298, {kStdOuter, 1381050, kStdOuter},     {2539.5, 2272.5}, 3306},  // 9_s48
    {9, false, S37, 35298, {kStdOuter, 1381050, kStdOuter},     {2539.5, 2272.5}, 3306},  // 9_s37
    {9, true,  S48, 50640, {kHeavyOuter, 1649700, kHeavyOuter}, {2445, 2188},     5640},  // 9h_s48
    {9, true,  S37, 50640, {kHeavyOuter, 1649700, kHeavyOuter}, {2445, 2188},     5640},  // 9h_s37
    {9, false, TWO, 35298, {kStdOuter, 1381050, kStdOuter},     {2539.5, 2272.5}, 3306},  // 9_two
    {9, true,  TWO, 50640, {kHeavyOuter, 1649700, kHeavyOuter}, {2445, 2188},     5640},  // 9h_two
    {4, false, S48, 47064, {1841400, 0, 0},                     {2539.5, 2272.5}, 4408},  // 4_s48
    {4, false, S37, 47064, {1381050, 0, 0},                     {2539.5, 2272.5}, 4408},  // 4_s37
    {3, false, S37, 35298, {1381050, 0, 0},                     {2539.5, 2272.5}, 3306},  // 3_s37
    {3, false, S48, 35298, {1381050, 0, 0},                     {2539.5, 2272.5}, 3306},  // 3_s48
    {3, false, TWO, 35298, {1381050, 0, 0},                     {2539.5, 2272.5}, 3306},  // 3_two
    {4, false, TWO, 47064, {1841400, 0, 0},                     {2539.5, 2272.5}, 4408},  // 4_two
};

// Per build: empty-mass base (kg) by boosterGroupsSpent 0, 1, 2, other (the builds with three or four
// boosters read only 0 and other), and the airfoil area (m^2).
struct MassRow {
    double emptyMassBase[4];
    double airfoilArea;
};
constexpr MassRow kMasses[kBuildCount] = {
    {{10050, 6744, 3438, 132}, 25},   // 9_s48
    {{10000, 6694, 3388, 82}, 25},    // 9_s37
    {{17052, 11412, 5772, 132}, 25}, // 9h_s48
    {{17002, 11362, 5722, 82}, 25},   // 9h_s37
    {{10818, 7512, 4206, 900}, 30},   // 9_two
    {{17820, 12180, 6540, 900}, 30}, // 9h_two
    {{4540, 0, 0, 132}, 25},          // 4_s48
    {{4490, 0, 0, 82}, 25},           // 4_s37
    {{3388, 0, 0, 82}, 25},           // 3_s37
    {{3438, 0, 0, 132}, 25},          // 3_s48
    {{4206, 0, 0, 900}, 25},          // 3_two
    {{5308, 0, 0, 900}, 25},          // 4_two
};

// Per build: guidance and throttle constants; times as [FREE, ON_PAD].
struct GuidanceRow {
    double pitchBaseAngle;  // deg
    double closedLoopMassFactor;
    int closedLoopBoosterState;
    double throttleUpTime[2];    // s
    double throttleDownTime[2];  // s
    double cutoffFactor;
    double initialCutoffAltitude;  // m
};
constexpr GuidanceRow kGuidance[kBuildCount] = {
    // pitch  mass   srbs  up          down        factor  cut-off
    {74, 0.125, 3, {66, 66}, {30, 30}, 0.95, 186000}, // 9_s48
    {74, 0.125, 3, {66, 66}, {30, 30}, 0.95, 186000}, // 9_s37
    {73, 0.5,   3, {75, 75}, {28, 28}, 0.95, 190000}, // 9h_s48
    {73, 0.5,   3, {66, 75}, {30, 28}, 0.95, 190000}, // 9h_s37
    {74, 0.125, 3, {66, 66}, {30, 30}, 0.95, 188000}, // 9_two
    {74, 0.125, 3, {66, 66}, {30, 30}, 0.98, 196000}, // 9h_two
    {78, 0.125, 1, {60, 65}, {40, 30}, 0.94, 188000}, // 4_s48
    {82, 0.125, 1, {60, 65}, {40, 30}, 0.94, 188000}, // 4_s37
    {82, 0.125, 1, {60, 65}, {40, 30}, 0.93, 186000}, // 3_s37
    {82, 0.125, 1, {60, 65}, {40, 30}, 0.93, 186000}, // 3_s48
    {82, 0.125, 1, {60, 65}, {40, 30}, 0.93, 186000}, // 3_two
    {78, 0.125, 1, {60, 65}, {40, 30}, 0.94, 188000}, // 4_two
};

// Per upper stage: the third stage and the set-up constants that follow the upper stage.
struct UpperStageRow {
    const char *secondStageMesh;
    const char *thirdStageMesh;
    double tankMass;  // kg
    double thrust;    // N
    double isp;       // m/s
    double thrusterZ, exhaustLength, exhaustWidth, exhaustZ;  // m
    double dryMass;   // kg
    int spinGroups;
    double cameraOffset[3];  // m
};
constexpr UpperStageRow kStar37 = {"Vireo2/vireo2stg2", "Vireo2/star_37fm", 1067, 48506, 2864,
                                   -1, 10, 0.7, -1.2, 82, 9, {0, 2, -5}};
constexpr UpperStageRow kStar48 = {"Vireo2/vireo2stg2", "Vireo2/star_48b", 2012, 68309, 2886,
                                   -1.3, 12, 0.8, -1.5, 132, 13, {0, 2, -5}};
constexpr UpperStageRow kTwoStage = {"Vireo2/vireo2stg2_nospin", "", 0, 0, 0,
                                     0, 0, 0, 0, 0, 0, {0, 2, -3}};

// Per upper stage: the offset vectors (m, vessel frame); "none" rows are zero and never read.
struct OffsetRow {
    VECTOR3 payloadAttach, coreMesh, thirdStageMesh, yoyoMesh, yoyo1Release, yoyo2Release, smallFairingMesh,
        largeFairingMesh, adaptorMesh;
};
constexpr VECTOR3 V(double x, double y, double z) { return VECTOR3{{x, y, z}}; }
// Columns: payload attach, core mesh, motor mesh, stowed yo-yos, yo-yo 1 and 2 release, small and large
// fairing meshes, adaptor mesh.
constexpr OffsetRow kStar37Offsets = {
    V(0, 0, 4.37), V(0, 0, -14.8), V(0, 0, 3.78), V(0, 0, 4.1), V(0, 4, 0.32), V(0, -4, 0.32),
    V(0, 0, 5), V(0, 0, 5.35), V(0, 0, 4.37)};
constexpr OffsetRow kStar48Offsets = {
    V(0, 0, 4.5), V(0, 0, -14.8), V(0, 0, 3.6), V(0, 0, 4.3), V(0, 4, 0.7), V(0, -4, 0.7),
    V(0, 0, 5), V(0, 0, 5.35), V(0, 0, 4.5)};
constexpr OffsetRow kTwoStageOffsets = {
    V(0, 0, 2.707), V(0, 0, -14.8), V(0, 0, 0), V(0, 0, 0), V(0, 0, 0), V(0, 0, 0),
    V(0, 0, 5), V(0, 0, 5.35), V(0, 0, 2.707)};

// Booster mesh positions of the three- and four-booster builds (m); the nine-booster builds turn the
// first about +z by each booster's azimuth.
struct BoosterOffsetRow {
    VECTOR3 offset[4];
};
constexpr BoosterOffsetRow kNineBoosterOffsets = {{V(1.7, 0, -22.2), V(0, 0, 0), V(0, 0, 0), V(0, 0, 0)}};
constexpr BoosterOffsetRow kFourBoosterOffsets = {
    {V(1.7, 0, -22.2), V(0, 1.7, -22.2), V(-1.7, 0, -22.2), V(0, -1.7, -22.2)}};
constexpr BoosterOffsetRow kThreeBoosterOffsets = {
    {V(1.7, 0, -22.2), V(-0.85, 1.47, -22.2), V(-0.85, -1.47, -22.2), V(0, 0, 0)}};

constexpr const UpperStageRow &UpperOf(UpperStageKind k) {
    return k == S48 ? kStar48 : k == S37 ? kStar37 : kTwoStage;
}
constexpr const OffsetRow &OffsetsOf(UpperStageKind k) {
    return k == S48 ? kStar48Offsets : k == S37 ? kStar37Offsets : kTwoStageOffsets;
}
constexpr const BoosterOffsetRow &BoosterOffsetsOf(int count) {
    return count == 9 ? kNineBoosterOffsets : count == 4 ? kFourBoosterOffsets : kThreeBoosterOffsets;
}

// Mesh order: second stage, two fairing halves, core, boosters from 4, then motor and stowed yo-yos
// (three-stage), then the adaptor.
constexpr LaunchVehicleConfig MakeConfig(Build b) {
    const int i = static_cast<int>(b);
    const BoosterRow &bo = kBoosters[i];
    const MassRow &ma = kMasses[i];
    const GuidanceRow &gu = kGuidance[i];
    const UpperStageRow &up = UpperOf(bo.upper);
    const bool three = bo.upper != UpperStageKind::NONE;
    const int motorIndex = 4 + bo.count;
    const OffsetRow &of = OffsetsOf(bo.upper);
    const BoosterOffsetRow &bof = BoosterOffsetsOf(bo.count);
    return LaunchVehicleConfig{
        bo.count, bo.heavy, bo.upper, bo.tankMass,
        {bo.thrust[0], bo.thrust[1], bo.thrust[2]}, {bo.isp[0], bo.isp[1]}, bo.provisional,
        {ma.emptyMassBase[0], ma.emptyMassBase[1], ma.emptyMassBase[2], ma.emptyMassBase[3]},
        up.secondStageMesh, up.thirdStageMesh, up.tankMass, up.thrust, up.isp, up.thrusterZ, up.exhaustLength,
        up.exhaustWidth, up.exhaustZ, up.dryMass, up.spinGroups,
        motorIndex, motorIndex + 1, three ? motorIndex + 2 : motorIndex,
        {up.cameraOffset[0], up.cameraOffset[1], up.cameraOffset[2]}, ma.airfoilArea,
        gu.pitchBaseAngle, gu.closedLoopMassFactor, gu.closedLoopBoosterState,
        {gu.throttleUpTime[0], gu.throttleUpTime[1]}, {gu.throttleDownTime[0], gu.throttleDownTime[1]},
        gu.cutoffFactor, gu.initialCutoffAltitude,
        three, bo.count == 9, bo.count == 9 ? 3 : 1, three ? 3 : 2,
        of.payloadAttach, of.coreMesh, of.thirdStageMesh, of.yoyoMesh, of.yoyo1Release, of.yoyo2Release,
        of.smallFairingMesh, of.largeFairingMesh, of.adaptorMesh,
        {bof.offset[0], bof.offset[1], bof.offset[2], bof.offset[3]}};
}

// The most motor spin groups of any build.
constexpr int MostMotorSpinGroups() {
    int most = 0;
    for (int i = 0; i < kBuildCount; ++i) {
        const int n = MakeConfig(static_cast<Build>(i)).motorSpinGroupCount;
        if (n > most) most = n;
    }
    return most;
}

}  // namespace build_table
// clang-format on

// The record of this module's build, defined by the module's build_record.cpp, and short names for
// the parts of it that the code reads most.
extern const LaunchVehicleConfig kConfig;
inline const bool &kThreeStage = kConfig.threeStage;
inline const bool &kNineBoosters = kConfig.nineBoosters;
inline const int &kBoosterGroupCount = kConfig.boosterGroupCount;
inline const int &kStageCount = kConfig.stageCount;
inline const VECTOR3 &PayloadAttachOffset = kConfig.payloadAttachOffset;
inline const VECTOR3 &CoreMeshOffset = kConfig.coreMeshOffset;
inline const VECTOR3 &ThirdStageMeshOffset = kConfig.thirdStageMeshOffset;
inline const VECTOR3 &YoyoMeshOffset = kConfig.yoyoMeshOffset;
inline const VECTOR3 &Yoyo1ReleaseOffset = kConfig.yoyo1ReleaseOffset;
inline const VECTOR3 &Yoyo2ReleaseOffset = kConfig.yoyo2ReleaseOffset;
inline const VECTOR3 &SmallFairingMeshOffset = kConfig.smallFairingMeshOffset;
inline const VECTOR3 &LargeFairingMeshOffset = kConfig.largeFairingMeshOffset;
inline const VECTOR3 &AdaptorMeshOffset = kConfig.adaptorMeshOffset;
inline const VECTOR3 &BoosterOffset1 = kConfig.boosterOffset[0];
inline const VECTOR3 &BoosterOffset2 = kConfig.boosterOffset[1];
inline const VECTOR3 &BoosterOffset3 = kConfig.boosterOffset[2];
inline const VECTOR3 &BoosterOffset4 = kConfig.boosterOffset[3];
