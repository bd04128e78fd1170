// Class set-up, first half: field defaults, hull, meshes, tanks, thrusters and first-stage groups.
#include <cmath>
#include <cstring>

#include "gcAPI.h"
#include "launch_vehicle.h"

namespace {

// Created full: the same mass is both the core tank's capacity and its starting content.
constexpr double kCoreTankMass = 96120.0;              // kg
constexpr double kReferencePressure = 101400.0;        // Pa
constexpr double kCoreThrust = 1055000.0;              // N
// The vacuum value and the value at kReferencePressure, passed together so the core engine and its
// attitude thrusters lose efficiency low in the atmosphere.
constexpr double kCoreIsp[2] = {2965.0, 2695.0};       // m/s, vacuum and reference pressure
constexpr double kFirstStageAttitudeThrust = 10000.0;  // N
constexpr double kSmallFairingMass = 880.0;            // kg
constexpr double kLargeFairingMass = 980.0;            // kg
// Used only for the provisional empty mass in SetHull.
constexpr double kUpperDryMassTerm = 6580.0;  // kg, provisional empty mass besides fairing and boosters

// A thruster's position and thrust direction in the vehicle frame, turned into vectors by Vec.
struct Placement {
    double pos[3];  // m
    double dir[3];
};

// All twelve sit at the tail (z = -20); kFirstStageGroups refers to them by index, so reordering
// rows changes which group fires which thruster. For example, rows 9 and 11 both push along -y at
// x = ±2, lifting the nose.
constexpr Placement kFirstStageAttitude[12] = {
    {{0, 2, -20}, {1, 0, 0}},   {{0, 2, -20}, {-1, 0, 0}},  {{0, -2, -20}, {1, 0, 0}},
    {{0, -2, -20}, {-1, 0, 0}}, {{0, 4, -20}, {1, 0, 0}},   {{0, 4, -20}, {-1, 0, 0}},
    {{0, -4, -20}, {1, 0, 0}},  {{0, -4, -20}, {-1, 0, 0}}, {{2, 0, -20}, {0, 1, 0}},
    {{2, 0, -20}, {0, -1, 0}},  {{-2, 0, -20}, {0, 1, 0}},  {{-2, 0, -20}, {0, -1, 0}},
};

// Four tangential pairs at a radius of about 0.687 m. Each row gives the same torque sign about z
// (x Fy - y Fx = -0.663) and the forces cancel, so firing them spins the stage without pushing it
// sideways.
constexpr Placement kSpinRockets[8] = {
    {{-0.663, -0.18, 2.928}, {0, 1, 0}}, {{-0.663, -0.18, 3.006}, {0, 1, 0}},
    {{0.663, 0.18, 2.928}, {0, -1, 0}},  {{0.663, 0.18, 3.006}, {0, -1, 0}},
    {{-0.18, 0.663, 2.928}, {1, 0, 0}},  {{-0.18, 0.663, 3.006}, {1, 0, 0}},
    {{0.18, -0.663, 2.928}, {-1, 0, 0}}, {{0.18, -0.663, 3.006}, {-1, 0, 0}},
};

// First-stage groups in creation order: field, type and the two members (firstStageAttitudeThrusters).
struct FirstStageGroup {
    // A pointer to member, so one loop can write each new group handle into its own named field of
    // setup.
    THGROUP_HANDLE VehicleSetUp::*field;
    THGROUP_TYPE type;
    // Indices into firstStageAttitudeThrusters. Bank pairs use opposite directions at opposite
    // heights (rows 4 and 7), which makes a couple about z.
    int members[2];
};
const FirstStageGroup kFirstStageGroups[6] = {
    {&VehicleSetUp::pitchUpGroup, THGROUP_ATT_PITCHUP, {9, 11}},
    {&VehicleSetUp::pitchDownGroup, THGROUP_ATT_PITCHDOWN, {8, 10}},
    {&VehicleSetUp::yawRightGroup, THGROUP_ATT_YAWRIGHT, {1, 3}},
    {&VehicleSetUp::yawLeftGroup, THGROUP_ATT_YAWLEFT, {0, 2}},
    {&VehicleSetUp::bankRightGroup, THGROUP_ATT_BANKRIGHT, {4, 7}},
    {&VehicleSetUp::bankLeftGroup, THGROUP_ATT_BANKLEFT, {5, 6}},
};

VECTOR3 Vec(const double (&a)[3]) { return _V(a[0], a[1], a[2]); }

}  // namespace

// Rodrigues' rotation written row by row into _M. The axis is used exactly as given, so it must
// already be unit length.
MATRIX3 AxisRotationMatrix(const VECTOR3 &axis, double angle) {
    const double c = std::cos(angle), s = std::sin(angle), t = 1.0 - c;
    const double x = axis.x, y = axis.y, z = axis.z;
    return _M(c + x * x * t, x * y * t - z * s, x * z * t + y * s, x * y * t + z * s, c + y * y * t,
              y * z * t - x * s, x * z * t - y * s, y * z * t + x * s, c + z * z * t);
}

double NineBoosterAzimuth(int k) {
    // Three passes of three boosters, each pass 40 degrees further on; summed in radians so the
    // positions come out exactly as the separations and streams expect them.
    constexpr double kPassStart[3] = {0.0, 120.0, 240.0};  // deg
    // Boosters 0–2 form pass 0, 3–5 pass 1 and 6–8 pass 2; k % 3 picks the 0/120/240 start.
    // Example: k = 4 gives 120 + 40 = 160 deg, and k = 8 gives 320 deg.
    const int pass = k / 3;
    return kPassStart[k % 3] * RAD + 40.0 * pass * RAD;
}

VECTOR3 NineBoosterPosition(int k, double z) {
    // Turned in the x-y plane only: the height stays exactly as given, whatever the rotation rounds.
    VECTOR3 p = mul(AxisRotationMatrix(_V(0, 0, 1), NineBoosterAzimuth(k)), _V(BoosterOffset1.x, 0, 0));
    p.z = z;
    return p;
}

// Order matters: the defaults reset every record first, LargeFairing must be known before
// AddMeshes chooses meshes and fairing mass, tanks must exist before the thrusters that draw on
// them, and thrusters before their groups.
void LaunchVehicle::clbkSetClassCaps(FILEHANDLE cfg) {
    ApplyDefaults();
    LocateGraphicsClient();
    SetHull();
    oapiReadItem_bool(cfg, "LargeFairing", setup.largeFairing);
    AddMeshes(cfg);
    // The animations need to know whether an adaptor mesh was loaded.
    if (kThreeStage) DefineAnimations();
    CreateTanks();
    CreateThrusters();
    CreateFirstStageGroups();
    AddExhausts();
    AddParticleStreams();
    CreateFirstStageAirfoils();
    CreateAttachments();
    AddEngineLight();
}

// Runs on every class set-up, wiping all flight and working state before any scenario lines are
// read.
void LaunchVehicle::ApplyDefaults() {
    // The records' initialisers are the defaults; the cut-off altitude's is the build's.
    state = FlightState{};
    state.cutoffAltitude = kConfig.initialCutoffAltitude;
    work = WorkingValues{};
    // AddMeshes raises this to the large fairing's mass when that option is set.
    setup.fairingMass = kSmallFairingMass;
    setup.adaptorMeshName[0] = '\0';
    setup.adaptorMesh = nullptr;
    setup.largeFairing = false;
    setup.adaptorLoaded = false;
}

void LaunchVehicle::SetHull() {
    SetSize(20.0);
    // Provisional: "LargeFairing" is read later, and UpdateEmptyMass replaces this before the first frame.
    SetEmptyMass(setup.fairingMass + kUpperDryMassTerm + kConfig.provisionalBoosterMass);
    SetPMI(_V(60, 60, 1.9));
    SetCrossSections(_V(90, 90, 4));
    SetCW(0.5, 1, 1, 1);
    SetRotDrag(_V(0.5, 0.5, 0.1));
    SetTouchdownPoints(_V(0, -5, -30), _V(-5, 3, -30), _V(5, 3, -30));
    SetCameraOffset(Vec(kConfig.cameraOffset));
    SetCameraRotationRange(PI, PI, 0.4 * PI, 0.4 * PI);
}

// Mesh indices follow the order of adding: second stage 0, fairing halves 1 and 2, core 3,
// boosters from 4. RemoveShedMeshes and clbkPostCreation delete by these numbers, so the order
// must not change.
void LaunchVehicle::AddMeshes(FILEHANDLE cfg) {
    auto add = [this](const char *name, const VECTOR3 &ofs) {
        SetMeshVisibilityMode(AddMesh(name, &ofs), 3);
    };
    SetMeshVisibilityMode(AddMesh(kConfig.secondStageMesh), 3);
    if (setup.largeFairing) {
        setup.fairingMass = kLargeFairingMass;
        add("Vireo2/vireo2fair10l_1", LargeFairingMeshOffset);
        add("Vireo2/vireo2fair10l_2", LargeFairingMeshOffset);
    } else {
        add("Vireo2/vireo2fair9_1", SmallFairingMeshOffset);
        add("Vireo2/vireo2fair9_2", SmallFairingMeshOffset);
    }
    add("Vireo2/vireo2core", CoreMeshOffset);
    if (kNineBoosters) {
        // Mesh 4 + k is booster k. With one group spent, meshes 10–12 (k = 6–8, pass 2) are
        // deleted on restore.
        for (int k = 0; k < 9; ++k) add("Vireo2/gem", NineBoosterPosition(k, BoosterOffset1.z));
    } else {
        const VECTOR3 offsets[4] = {BoosterOffset1, BoosterOffset2, BoosterOffset3, BoosterOffset4};
        for (int i = 0; i < kConfig.boosterCount; ++i) add("Vireo2/gem", offsets[i]);
    }
    if (kThreeStage) {
        add(kConfig.thirdStageMesh, ThirdStageMeshOffset);
        add("Vireo2/yoyos_stowed", YoyoMeshOffset);
    }
    // Without an "Adaptor" entry no adaptor mesh is added and adaptorLoaded stays false.
    if (!oapiReadItem_string(cfg, "Adaptor", setup.adaptorMeshName)) return;
    if (kThreeStage) {
        // Loaded globally so the spin animation can turn it; a mesh that does not load is left out.
        setup.adaptorMesh = oapiLoadMeshGlobal(setup.adaptorMeshName);
        if (setup.adaptorMesh) {
            SetMeshVisibilityMode(AddMesh(setup.adaptorMesh, &AdaptorMeshOffset), 3);
            setup.adaptorLoaded = true;
        }
    } else {
        add(setup.adaptorMeshName, AdaptorMeshOffset);
    }
}

void LaunchVehicle::CreateTanks() {
    setup.coreTank = CreatePropellantResource(kCoreTankMass, kCoreTankMass, 1.0);
    CreateSecondStageTanks(*this, SecondStage());
    if (kThreeStage) {
        setup.thirdStageTank =
            CreatePropellantResource(kConfig.thirdStageTankMass, kConfig.thirdStageTankMass, 1.0);
    }
    // Element e holds group kBoosterGroupCount - e, which is the reverse of flight order, as
    // BoosterGroupElement maps it.
    for (int e = 0; e < kBoosterGroupCount; ++e) {
        setup.boosterTanks[e] =
            CreatePropellantResource(kConfig.boosterTankMass, kConfig.boosterTankMass, 1.0);
    }
}

void LaunchVehicle::CreateThrusters() {
    if (kThreeStage) {
        setup.stageEngines[THIRD_STAGE] = CreateThruster(
            _V(0, 0, kConfig.thirdStageThrusterZ), _V(0, 0, 1), kConfig.thirdStageThrust,
            setup.thirdStageTank, kConfig.thirdStageIsp, kConfig.thirdStageIsp, kReferencePressure);
    }
    CreateSecondStageEngine(*this, SecondStage());
    setup.stageEngines[FIRST_STAGE] = CreateThruster(_V(0, 0, -20), _V(0, 0, 1), kCoreThrust, setup.coreTank,
                                                     kCoreIsp[0], kCoreIsp[1], kReferencePressure);
    for (int e = 0; e < kBoosterGroupCount; ++e) {
        // Element 0 is group 3 and reads the last thrust value; with one group it reads the only one.
        const double thrust =
            kNineBoosters ? kConfig.boosterThrust[kBoosterGroupCount - 1 - e] : kConfig.boosterThrust[0];
        setup.boosterThrusters[e] =
            CreateThruster(_V(0, 0, -20), _V(0, 0, 1), thrust, setup.boosterTanks[e], kConfig.boosterIsp[0],
                           kConfig.boosterIsp[1], kReferencePressure);
    }
    // These draw on the core tank, so first-stage attitude control stops once the core is empty.
    for (int i = 0; i < 12; ++i) {
        setup.firstStageAttitudeThrusters[i] = CreateThruster(
            Vec(kFirstStageAttitude[i].pos), Vec(kFirstStageAttitude[i].dir), kFirstStageAttitudeThrust,
            setup.coreTank, kCoreIsp[0], kCoreIsp[1], kReferencePressure);
    }
    CreateSecondStageAttitudeThrusters(*this, SecondStage());
    if (kThreeStage) {
        for (int i = 0; i < 8; ++i) {
            // Created with zero maximum thrust and fed from the RCS tank.
            setup.spinRockets[i] = CreateThruster(Vec(kSpinRockets[i].pos), Vec(kSpinRockets[i].dir), 0.0,
                                                  setup.rcsTank, 100000.0, 0.0, kReferencePressure);
        }
    }
}

void LaunchVehicle::CreateFirstStageGroups() {
    for (const FirstStageGroup &g : kFirstStageGroups) {
        // One scratch array is refilled for each group before CreateThrusterGroup reads it.
        setup.groupScratch[0] = setup.firstStageAttitudeThrusters[g.members[0]];
        setup.groupScratch[1] = setup.firstStageAttitudeThrusters[g.members[1]];
        setup.*g.field = CreateThrusterGroup(setup.groupScratch, 2, g.type);
    }
    // The main group holds only the first-stage engine at this point.
    setup.groupScratch[0] = setup.stageEngines[FIRST_STAGE];
    setup.mainGroup = CreateThrusterGroup(setup.groupScratch, 1, THGROUP_MAIN);
}

// Every member is a pointer into setup or work, so the second-stage helpers write handles straight
// into the vehicle. The set is only valid while this vehicle exists.
SecondStageSet LaunchVehicle::SecondStage() {
    return SecondStageSet{&setup.secondStageTank,
                          &setup.rcsTank,
                          &setup.stageEngines[SECOND_STAGE],
                          setup.engineAttitudeThrusters,
                          setup.rcsThrusters,
                          setup.groupScratch,
                          &setup.pitchUpGroup,
                          &setup.pitchDownGroup,
                          &setup.yawRightGroup,
                          &setup.yawLeftGroup,
                          &setup.bankRightGroup,
                          &setup.bankLeftGroup,
                          &setup.mainGroup,
                          &work.attitudeSet};
}
