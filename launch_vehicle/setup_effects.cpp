// Class set-up, second half: flames, particle streams, airfoils, attachment points and the engine light.
#include "airfoils.h"
#include "gcAPI.h"
#include "launch_vehicle.h"

namespace {

constexpr double kStreamZ = -29.5;  // m, booster streams, 7.3 m below the booster meshes

// Fills a complete spec. The level maps through a square root over 0..1, and the atmosphere maps
// logarithmically from amin up to 1.
PARTICLESTREAMSPEC Stream(double size, double rate, double v0, double spread, double lifetime, double growth,
                          double slowdown, PARTICLESTREAMSPEC::LTYPE light, double amin, SURFHANDLE tex) {
    PARTICLESTREAMSPEC p{};
    p.flags = 0;
    p.srcsize = size;
    p.srcrate = rate;
    p.v0 = v0;
    p.srcspread = spread;
    p.lifetime = lifetime;
    p.growthrate = growth;
    p.atmslowdown = slowdown;
    p.ltype = light;
    p.levelmap = PARTICLESTREAMSPEC::LVL_SQRT;
    p.lmin = 0;
    p.lmax = 1;
    p.atmsmap = PARTICLESTREAMSPEC::ATM_PLOG;
    p.amin = amin;
    p.amax = 1;
    p.tex = tex;
    return p;
}

}  // namespace

void LaunchVehicle::AddExhausts() {
    SURFHANDLE flame = oapiRegisterExhaustTexture("Exhaust2");
    SURFHANDLE rcsFlame = oapiRegisterExhaustTexture("exhaust_atrcs");
    // First-stage flame: 30 m long and 3 m wide, starting at z = -30.5, just aft of the core
    // stream's z = -30.8.
    AddExhaust(setup.stageEngines[FIRST_STAGE], 30, 3, _V(0, 0, -30.5), _V(0, 0, -1), flame);
    AddSecondStageEngineExhaust(*this, SecondStage(), flame);
    if (kThreeStage) {
        AddExhaust(setup.stageEngines[THIRD_STAGE], kConfig.thirdStageExhaustLength,
                   kConfig.thirdStageExhaustWidth, _V(0, 0, kConfig.thirdStageExhaustZ), _V(0, 0, -1), flame);
    }
    AddRcsExhausts(*this, SecondStage(), rcsFlame);
    if (kThreeStage) {
        for (int i = 0; i < 8; ++i) {
            AddExhaust(setup.spinRockets[i], 0.5, 0.04, flame);
            // Stores the frames the rockets were created with. ApplySpinPhase rotates these stored
            // frames, not the current ones, so they must be read before any spin is applied.
            GetThrusterRef(setup.spinRockets[i], setup.spinRocketRefs[i]);
            GetThrusterDir(setup.spinRockets[i], setup.spinRocketDirs[i]);
        }
    }
}

void LaunchVehicle::AddParticleStreams() {
    SURFHANDLE contrail3 = oapiRegisterParticleTexture("Contrail3");
    SURFHANDLE contrail1 = oapiRegisterParticleTexture("Contrail1");
    using P = PARTICLESTREAMSPEC;
    PARTICLESTREAMSPEC highQ = Stream(2, 20, 50, 0.03, 0.1, 1, 3, P::EMISSIVE, 1e-7, contrail1);
    PARTICLESTREAMSPEC core = Stream(4, 15, 120, 0.05, 0.15, 0.8, 0, P::EMISSIVE, 1e-5, contrail3);
    PARTICLESTREAMSPEC smoke = Stream(1.1, 3.5, 125, 0.1, 2, 7, 1.1, P::DIFFUSE, 1e-5, contrail1);
    PARTICLESTREAMSPEC flame = Stream(3, 4, 160, 0.02, 0.3, 10, 0.4, P::EMISSIVE, 1e-5, contrail3);
    // A graphics client gets its own smoke texture, with larger, faster and longer-lived smoke and
    // a larger, denser core.
    if (IsGraphicsClientPresent()) {
        smoke.tex = oapiRegisterParticleTexture("Vireo2/vireo2_srb_smoke");
        smoke.srcsize = 2;
        smoke.srcrate = 5;
        smoke.lifetime = 3;
        core.srcsize = 5;
        core.srcrate = 20;
    }
    // This stream's level comes from work.highQLevel, not from a thruster.
    AddParticleStream(&highQ, _V(0, 0, 3.5), _V(0, 0, -1), &work.highQLevel);
    AddExhaustStream(setup.stageEngines[FIRST_STAGE], _V(0, 0, -30.8), &core);
    if (kNineBoosters) {
        for (int k = 0; k < 9; ++k) {
            // Meshes 4..12 come in threes of group 3, 2, 1: the thruster elements 0, 1, 2.
            const VECTOR3 pos = NineBoosterPosition(k, kStreamZ);
            // k / 3 assigns three boosters to each thruster. For example, k = 0..2 uses thruster 0
            // and k = 7 uses thruster 2.
            AddExhaustStream(setup.boosterThrusters[k / 3], pos, &smoke);
            AddExhaustStream(setup.boosterThrusters[k / 3], pos, &flame);
        }
    } else {
        const VECTOR3 offsets[4] = {BoosterOffset1, BoosterOffset2, BoosterOffset3, BoosterOffset4};
        // offsets has four entries, so boosterCount must not exceed 4. Every stream here follows
        // thruster 0.
        for (int i = 0; i < kConfig.boosterCount; ++i) {
            AddExhaustStream(setup.boosterThrusters[0], _V(offsets[i].x, offsets[i].y, kStreamZ), &smoke);
        }
        for (int i = 0; i < kConfig.boosterCount; ++i) {
            AddExhaustStream(setup.boosterThrusters[0], _V(offsets[i].x, offsets[i].y, kStreamZ), &flame);
        }
    }
}

void LaunchVehicle::CreateFirstStageAirfoils() {
    CreateAirfoil(LIFT_VERTICAL, _V(0, 0, 0), VerticalLiftCoeffs, 10, kConfig.airfoilArea, 0.16);
    CreateAirfoil(LIFT_HORIZONTAL, _V(0, 0, 0), HorizontalLiftCoeffs, 10, kConfig.airfoilArea, 0.16);
}

void LaunchVehicle::CreateAttachments() {
    // The three payload points share one position; payloads fill them in order.
    for (ATTACHMENTHANDLE &point : setup.payloadAttachments) {
        point = CreateAttachment(false, PayloadAttachOffset, _V(0, 0, 1), _V(0, 1, 0), "PLD", false);
    }
    // The only point created with true, the parent flag; it sits at the tail, z = -28.8, facing
    // -z.
    setup.padAttachment = CreateAttachment(true, _V(0, 0, -28.8), _V(0, 0, -1), _V(0, -1, 0), "LP", false);
}

void LaunchVehicle::AddEngineLight() {
    const COLOUR4 diffuse = {0.125f, 0.1f, 0.06125f, 0.0f};
    const COLOUR4 none = {0.0f, 0.0f, 0.0f, 0.0f};
    setup.engineLight = AddPointLight(_V(0, 0, -31), 5000, 0.1, 0, 1e-6, diffuse, none, none);
    // The light is created switched off.
    setup.engineLight->Activate(false);
}
