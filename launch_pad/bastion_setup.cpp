// Class set-up of the pad: hull, meshes, effects, floodlights, attachment points and animations.
#include "bastion.h"

#include "gcAPI.h"

namespace {

constexpr double kPositionAOffsetX = -181.535;  // m, position A from position B along the pad's x axis

const VECTOR3 MssMeshOffset = _V(kPositionAOffsetX, 0, 0);

// Point 4 sits high on the structure and is soft; only points 1 to 3 grip along the pad's length.
const TOUCHDOWNVTX PadTouchdownPoints[7] = {
    {_V(0, -1.5, 100), 1000000, 100000, 2, 2},    {_V(-86.6, -1.5, -50), 1000000, 100000, 2, 2},
    {_V(86.6, -1.5, -50), 1000000, 100000, 2, 2}, {_V(0, 50, 0), 100000, 1000000, 2, 0},
    {_V(0, -1.5, -100), 1000000, 100000, 2, 0},   {_V(-86.6, -1.5, 50), 1000000, 100000, 2, 0},
    {_V(86.6, -1.5, 50), 1000000, 100000, 2, 0},
};

// Mesh indices, in the order clbkSetClassCaps adds the meshes; the animations rely on them.
constexpr UINT kMssMeshA = 1;
constexpr UINT kMssMeshB = 2;

// The arm swings by 109.98 degrees, handed to the host in single precision.
const float kArmAngle = static_cast<float>(109.98 * RAD);  // rad
const VECTOR3 kArmPivot = _V(3.125, 0, 3.915);
const VECTOR3 kArmAxis = _V(0, 1, 0);
constexpr double kTowerTravel = 110.0;      // m
constexpr double kTowerBRoofTravel = 18.9;  // m

// Group lists of the components; they must live as long as the components.
UINT armAGroups[] = {7, 8, 9};
UINT armBGroups[] = {8, 9, 10};
UINT towerAGroups[35];  // 12..46, filled when the component is made
UINT towerBGroups[35];  // 13..47
UINT towerBRoofGroups[] = {0};

// Shared by every pad vessel of the process and never freed: the host may hold them as long as any
// pad's animations exist, and vessels of the process come and go in any order.
MGROUP_ROTATE *armAComponent = nullptr;
MGROUP_TRANSLATE *towerAComponent = nullptr;
MGROUP_ROTATE *armBComponent = nullptr;
MGROUP_TRANSLATE *towerBComponent = nullptr;
MGROUP_TRANSLATE *towerBRoofComponent = nullptr;

template <size_t N>
void FillGroupRun(UINT (&groups)[N], UINT first) {
    for (size_t i = 0; i < N; ++i) groups[i] = first + static_cast<UINT>(i);
}

template <size_t N>
UINT GroupCount(const UINT (&)[N]) {
    return static_cast<UINT>(N);
}

// Stream values that differ with a graphics client loaded.
struct StreamLook {
    double size;   // m
    double speed;  // m/s
    double spread;
    double lifetime;  // s
    double slowdown;
};
constexpr StreamLook kVentPlain = {0.2, 0.5, 10, 1.5, 1};
constexpr StreamLook kVentClient = {0.5, 0.6, 5, 2, 0.5};
constexpr StreamLook kSmokePlain = {6, 50, 1.75, 3, 2};
constexpr StreamLook kSmokeClient = {12, 50, 1.75, 4, 2};

PARTICLESTREAMSPEC VentStream(const StreamLook &look) {
    return {0,
            look.size,
            20,
            look.speed,
            look.spread,
            look.lifetime,
            1,
            look.slowdown,
            PARTICLESTREAMSPEC::EMISSIVE,
            PARTICLESTREAMSPEC::LVL_PSQRT,
            0,
            1,
            PARTICLESTREAMSPEC::ATM_PLOG,
            0.0001,
            1,
            nullptr};
}

PARTICLESTREAMSPEC SmokeStream(const StreamLook &look, SURFHANDLE texture) {
    return {0,
            look.size,
            20,
            look.speed,
            look.spread,
            look.lifetime,
            10,
            look.slowdown,
            PARTICLESTREAMSPEC::EMISSIVE,
            PARTICLESTREAMSPEC::LVL_PLIN,
            0.25,
            0.75,
            PARTICLESTREAMSPEC::ATM_PLIN,
            0.0001,
            1,
            texture};
}

struct Floodlight {
    VECTOR3 pos;  // m
    VECTOR3 dir;
    double attenuation;  // constant and quadratic coefficient
};
const Floodlight kFloodlights[bastion::FLOODLIGHT_COUNT] = {
    {_V(-17, 15, 17), _V(0.612, 0.5, -0.612), 0.0008},
    {_V(0, 15, -25), _V(0, 0.5, 0.866), 0.00075},
    {_V(kPositionAOffsetX - 17, 15, 17), _V(0.612, 0.5, -0.612), 0.0008},
    {_V(kPositionAOffsetX, 15, -25), _V(0, 0.5, 0.866), 0.00075},
};
constexpr double kFloodlightRange = 500;           // m
constexpr double kFloodlightUmbra = 45 * RAD;      // rad
constexpr double kFloodlightPenumbra = 100 * RAD;  // rad
constexpr COLOUR4 kFloodlightColour = {1, 1, 0.9f, 0};
constexpr COLOUR4 kNoAmbient = {0, 0, 0, 0};

constexpr double kEffectIsp = 50000;              // m/s
constexpr double kEffectIspRefPressure = 101400;  // Pa

}  // namespace

void bastion::clbkSetClassCaps(FILEHANDLE /*cfg*/) {
    launchTimer = 0;
    for (int i = 0; i < MOTION_COUNT; ++i) positions[i] = 0;
    launchTimerRunning = 0;
    for (int i = 0; i < MOTION_COUNT; ++i) statuses[i] = CLOSED;

    DefineAnimations();

    lightsOff = 0;
    ventOff = 0;

    LocateGraphicsClient();

    SetEmptyMass(1000000);
    SetCW(1, 1, 1, 1);
    SetSize(200);
    SetVisibilityLimit(0.02, -1);
    SetCrossSections(_V(153, 187, 126));
    SetPMI(_V(15, 22, 8));
    SetTouchdownPoints(PadTouchdownPoints, 7);
    SetRotDrag(_V(1, 1, 1));

    SetMeshVisibilityMode(AddMesh("BASTION/bastion_base"), MESHVIS_ALWAYS);
    SetMeshVisibilityMode(AddMesh("BASTION/bastion_mss_a", &MssMeshOffset), MESHVIS_ALWAYS);
    SetMeshVisibilityMode(AddMesh("BASTION/bastion_mss_b"), MESHVIS_ALWAYS);

    SetCameraOffset(_V(-90, 15, -210));

    // The effect thrusters have no thrust, so this tank is never drawn on.
    PROPELLANT_HANDLE tank = CreatePropellantResource(750, -1, 1);

    SURFHANDLE smokeTexture = oapiRegisterParticleTexture("BASTION/bastion_smoke");
    const bool client = IsGraphicsClientPresent();
    PARTICLESTREAMSPEC vent = VentStream(client ? kVentClient : kVentPlain);
    PARTICLESTREAMSPEC smoke = SmokeStream(client ? kSmokeClient : kSmokePlain, smokeTexture);

    const VECTOR3 padB = _V(0, 0, 0);
    const VECTOR3 padA = _V(kPositionAOffsetX, 0, 0);
    const VECTOR3 up = _V(0, 1, 0);
    const VECTOR3 down = _V(0, -1, 0);
    ventThrusterB = CreateThruster(padB, up, 0, tank, kEffectIsp, 0, kEffectIspRefPressure);
    ventThrusterA = CreateThruster(padA, up, 0, tank, kEffectIsp, 0, kEffectIspRefPressure);
    smokeThrusterB = CreateThruster(padB, down, 0, tank, kEffectIsp, 0, kEffectIspRefPressure);
    smokeThrusterA = CreateThruster(padA, down, 0, tank, kEffectIsp, 0, kEffectIspRefPressure);

    AddExhaustStream(ventThrusterB, _V(1.27, 25.08, 0), &vent);
    AddExhaustStream(ventThrusterA, _V(kPositionAOffsetX + 1.27, 25.08, 0), &vent);
    AddExhaustStream(smokeThrusterB, _V(0, -2, 0), &smoke);
    AddExhaustStream(smokeThrusterA, _V(kPositionAOffsetX, -2, 0), &smoke);

    for (int i = 0; i < FLOODLIGHT_COUNT; ++i) {
        const Floodlight &f = kFloodlights[i];
        floodlights[i] =
            AddSpotLight(f.pos, f.dir, kFloodlightRange, f.attenuation, 0, f.attenuation, kFloodlightUmbra,
                         kFloodlightPenumbra, kFloodlightColour, kFloodlightColour, kNoAmbient);
        floodlights[i]->Activate(false);
    }

    attachmentA = CreateAttachment(false, _V(kPositionAOffsetX, 8.26, 0), up, _V(0, 0, 1), "PDA", false);
    attachmentB = CreateAttachment(false, _V(0, 8.26, 0), up, _V(0, 0, 1), "PDB", false);
}

void bastion::DefineAnimations() {
    if (!armAComponent) {
        armAComponent =
            new MGROUP_ROTATE(kMssMeshA, armAGroups, GroupCount(armAGroups), kArmPivot, kArmAxis, kArmAngle);
    }
    if (!towerAComponent) {
        FillGroupRun(towerAGroups, 12);
        towerAComponent =
            new MGROUP_TRANSLATE(kMssMeshA, towerAGroups, GroupCount(towerAGroups), _V(0, 0, -kTowerTravel));
    }
    if (!armBComponent) {
        armBComponent =
            new MGROUP_ROTATE(kMssMeshB, armBGroups, GroupCount(armBGroups), kArmPivot, kArmAxis, kArmAngle);
    }
    if (!towerBComponent) {
        FillGroupRun(towerBGroups, 13);
        towerBComponent =
            new MGROUP_TRANSLATE(kMssMeshB, towerBGroups, GroupCount(towerBGroups), _V(0, 0, -kTowerTravel));
    }
    if (!towerBRoofComponent) {
        towerBRoofComponent = new MGROUP_TRANSLATE(kMssMeshB, towerBRoofGroups, GroupCount(towerBRoofGroups),
                                                   _V(0, 0, -kTowerBRoofTravel));
    }

    animations[UMBILICAL_A] = CreateAnimation(0);
    AddAnimationComponent(animations[UMBILICAL_A], 0.2, 1, armAComponent);
    animations[TOWER_A] = CreateAnimation(0);
    AddAnimationComponent(animations[TOWER_A], 0, 1, towerAComponent);
    animations[UMBILICAL_B] = CreateAnimation(0);
    AddAnimationComponent(animations[UMBILICAL_B], 0.2, 1, armBComponent);
    animations[TOWER_B] = CreateAnimation(0);
    AddAnimationComponent(animations[TOWER_B], 0, 0.7, towerBComponent);
    AddAnimationComponent(animations[TOWER_B], 0.71, 1, towerBRoofComponent);
}
