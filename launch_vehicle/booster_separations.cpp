// Shed-vessel step and booster separations.
#include "launch_vehicle.h"

namespace {

constexpr const char *kBoosterClass = "Vireo2/vireo2_srb";

// A shed booster of the three- and four-booster shapes: name, release velocity (m/s, vessel frame) and
// tumble (rad/s). The values are fixed, not derived from an azimuth.
struct ShedBooster {
    const char *name;
    VECTOR3 velocity;
    VECTOR3 tumble;
};
constexpr VECTOR3 V(double x, double y, double z) { return VECTOR3{{x, y, z}}; }
constexpr ShedBooster kThreeShape[3] = {
    {"Vireo_SRB_1", V(10, 0, 0), V(0, -1.2, 0)},
    {"Vireo_SRB_2", V(-5, 8.66, 0), V(1.038, 0.6, 0)},
    {"Vireo_SRB_3", V(-5, -8.66, 0), V(-1.038, 0.6, 0)},
};
constexpr ShedBooster kFourShape[4] = {
    {"Vireo_SRB_1", V(10, 0, 0), V(0, -1.2, 0)},
    {"Vireo_SRB_2", V(0, 10, 0), V(1.2, 0, 0)},
    {"Vireo_SRB_3", V(-10, 0, 0), V(0, 1.2, 0)},
    {"Vireo_SRB_4", V(0, -10, 0), V(-1.2, 0, 0)},
};

// Nine-booster builds: the booster of mesh 4 + k, created in the order of its group's table.
struct GroupBooster {
    const char *name;
    int meshOffset;  // k: mesh index 4 + k
};
constexpr GroupBooster kGroupBoosters[3][3] = {
    {{"Vireo_SRB_3", 6}, {"Vireo_SRB_2", 7}, {"Vireo_SRB_1", 8}},  // group 1
    {{"Vireo_SRB_6", 3}, {"Vireo_SRB_5", 4}, {"Vireo_SRB_4", 5}},  // group 2
    {{"Vireo_SRB_9", 0}, {"Vireo_SRB_8", 1}, {"Vireo_SRB_7", 2}},  // group 3
};

// Azimuth (deg) of the booster of mesh 4 + k: three passes of 0, 120, 240 degrees, each 40 further on.
double AzimuthDeg(int k) {
    const int pass = k / 3;
    return (k % 3) * 120.0 + pass * 40.0;
}

}  // namespace

OBJHANDLE LaunchVehicle::CreateShedVessel(const char *name, const char *className,
                                          const VECTOR3 *releasePoint, const VECTOR3 &velocityIncrement,
                                          SpinRule spinRule, const VECTOR3 &spinIncrement, bool enginesOff) {
    // A fresh record per part: nothing of the part created before may carry over.
    VESSELSTATUS vs;
    GetStatus(vs);
    if (releasePoint) Local2Rel(*releasePoint, vs.rpos);
    VECTOR3 dv;
    GlobalRot(velocityIncrement, dv);
    vs.rvel += dv;
    vs.status = 0;
    if (spinRule == SpinRule::ADD) vs.vrot += spinIncrement;
    if (spinRule == SpinRule::DOUBLE_Z) vs.vrot.z *= 2.0;
    if (enginesOff) {
        vs.eng_main = 0.0;
        vs.eng_hovr = 0.0;
    }
    return oapiCreateVessel(name, className, vs);
}

void LaunchVehicle::SeparateBoosterGroup(int group) {
    if (kNineBoosters) {
        if (group == BOOSTER_GROUP_1) SeparateBoosterGroup1();
        if (group == BOOSTER_GROUP_2) SeparateBoosterGroup2();
        if (group == BOOSTER_GROUP_3) SeparateBoosterGroup3();
    } else {
        SeparateAllBoosters();
    }
}

void LaunchVehicle::SeparateBoosterGroup1() { ShedBoosterGroup(BOOSTER_GROUP_1); }
void LaunchVehicle::SeparateBoosterGroup2() { ShedBoosterGroup(BOOSTER_GROUP_2); }
void LaunchVehicle::SeparateBoosterGroup3() { ShedBoosterGroup(BOOSTER_GROUP_3); }

void LaunchVehicle::ShedBoosterGroup(int group) {
    if (kNineBoosters) {
        const GroupBooster(&boosters)[3] = kGroupBoosters[group - 1];
        for (const GroupBooster &b : boosters) {
            const MATRIX3 r = AxisRotationMatrix(_V(0, 0, 1), AzimuthDeg(b.meshOffset) * RAD);
            const VECTOR3 release = mul(r, BoosterOffset1);
            CreateShedVessel(b.name, kBoosterClass, &release, mul(r, _V(10, 0, 0)), SpinRule::ADD,
                             mul(r, _V(0, -1.2, 0)), true);
        }
        // Highest index first; the host keeps the other meshes' indices.
        for (int i = 2; i >= 0; --i) DelMesh(4 + boosters[i].meshOffset, false);
        DelPropellantResource(setup.boosterTanks[BoosterGroupElement(group)]);
        UpdateEmptyMass();
    }
}

void LaunchVehicle::SeparateAllBoosters() {
    if (!kNineBoosters) {
        const VECTOR3 release[4] = {BoosterOffset1, BoosterOffset2, BoosterOffset3, BoosterOffset4};
        const ShedBooster *shape = kConfig.boosterCount == 4 ? kFourShape : kThreeShape;
        for (int i = 0; i < kConfig.boosterCount; ++i) {
            CreateShedVessel(shape[i].name, kBoosterClass, &release[i], shape[i].velocity, SpinRule::ADD,
                             shape[i].tumble, true);
        }
        for (int mesh = 3 + kConfig.boosterCount; mesh >= 4; --mesh) DelMesh(mesh, false);
        state.boosterGroupsSpent = 1;
        DelPropellantResource(setup.boosterTanks[0]);
        UpdateEmptyMass();
    }
}
