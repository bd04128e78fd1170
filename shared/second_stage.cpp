/*
 * Builds the second-stage propulsion through the pointers of a SecondStageSet, so that each
 * caller's own fields receive the handles. The tanks must exist before the engine and attitude
 * thrusters that draw on them, and the thrusters must exist before CreateSecondStageGroups lists
 * them. The pitch and yaw groups are made by one routine, both at creation and at every
 * attitude-set switch, from a per-set table of members. Every group is built from the caller's
 * scratch array, which each call refills with up to two handles.
 */
#include "second_stage.h"

namespace {

constexpr double kMainTankMass = 6000.0;         // kg
constexpr double kRcsTankMass = 50.0;            // kg
constexpr double kReferencePressure = 101400.0;  // Pa

constexpr double kEngineThrust = 43655.0;         // N
constexpr double kEngineAttitudeThrust = 2000.0;  // N
// Given as both the vacuum and the reference-pressure Isp, so the efficiency does not change with
// ambient pressure.
constexpr double kEngineIsp = 3443.0;             // m/s, vacuum and reference pressure
constexpr double kRcsThrust = 200.0;              // N
constexpr double kRcsIsp = 800.0;                 // m/s, vacuum and reference pressure

constexpr double kEngineZ = -3.0;  // m, engine and engine-mounted thrusters

struct Placement {
    double pos[3];  // m, vessel frame
    double dir[3];
};

constexpr Placement kEngineAttitude[kEngineAttitudeThrusterCount] = {
    {{0, 0, kEngineZ}, {1, 0, 0}},
    {{0, 0, kEngineZ}, {-1, 0, 0}},
    {{0, 0, kEngineZ}, {0, -1, 0}},
    {{0, 0, kEngineZ}, {0, 1, 0}},
};

// In each of the pairs 0,1 and 2,3 the x forces cancel and the z torques add; for entry 0, z
// torque = x·Fy − y·Fx = 0 − 0.73·(−1) = +0.73, and likewise for entry 1. So each pair gives roll
// only.
constexpr Placement kRcs[kRcsThrusterCount] = {
    {{0.077, 0.73, -0.398}, {-1, 0, 0}},  {{-0.077, -0.73, -0.398}, {1, 0, 0}},
    {{0.077, -0.73, -0.398}, {-1, 0, 0}}, {{-0.077, 0.73, -0.398}, {1, 0, 0}},
    {{0, 0.79, -0.398}, {0, -1, 0}},      {{0, 0.79, -0.441}, {0, -1, 0}},
    {{0, -0.79, -0.398}, {0, 1, 0}},      {{0, -0.79, -0.441}, {0, 1, 0}},
};

VECTOR3 Vec(const double (&a)[3]) { return _V(a[0], a[1], a[2]); }

// Members of the pitch up, pitch down, yaw right and yaw left groups, in that order.
struct AttitudeMembers {
    // Pointers into the set's thruster arrays, so the handles are read when the groups are built.
    // count is 1 or 2 members per group.
    const THRUSTER_HANDLE *list[4][2];
    int count;
};

AttitudeMembers MembersOf(const SecondStageSet &s, AttitudeSet set) {
    const THRUSTER_HANDLE *e = s.engineAttitude;
    const THRUSTER_HANDLE *r = s.rcs;
    // One thruster per group: pitch up fires along −y, pitch down along +y, yaw right along −x,
    // yaw left along +x. The unlisted second slots are null.
    if (set == ENGINE_THRUSTERS) return {{{&e[2]}, {&e[3]}, {&e[1]}, {&e[0]}}, 1};
    return {{{&r[4], &r[5]}, {&r[6], &r[7]}, {&r[0], &r[2]}, {&r[1], &r[3]}}, 2};
}

THGROUP_HANDLE CreateGroup(VESSEL &v, const SecondStageSet &s, THRUSTER_HANDLE a, THRUSTER_HANDLE b,
                           int count, THGROUP_TYPE type) {
    // The const applies to the struct's pointer, not the array, so the scratch is rewritten by
    // every call; b is passed but not counted when count is 1.
    s.groupScratch[0] = a;
    s.groupScratch[1] = b;
    return v.CreateThrusterGroup(s.groupScratch, count, type);
}

constexpr THGROUP_TYPE kPitchYawTypes[4] = {THGROUP_ATT_PITCHUP, THGROUP_ATT_PITCHDOWN, THGROUP_ATT_YAWRIGHT,
                                            THGROUP_ATT_YAWLEFT};

struct PitchYawFields {
    THGROUP_HANDLE *field[4];
};

PitchYawFields PitchYawOf(const SecondStageSet &s) {
    // All four of these must point at real fields, because CreatePitchYawGroups writes through
    // them without a check.
    return {{s.pitchUp, s.pitchDown, s.yawRight, s.yawLeft}};
}

void Keep(THGROUP_HANDLE *field, THGROUP_HANDLE handle) {
    // A null field means the group is still created, but its handle is not kept.
    if (field) *field = handle;
}

void CreatePitchYawGroups(VESSEL &v, const SecondStageSet &s, AttitudeSet set) {
    const AttitudeMembers m = MembersOf(s, set);
    const PitchYawFields f = PitchYawOf(s);
    for (int g = 0; g < 4; ++g) {
        // Read only for RCS pairs, because the engine set's second slots are null.
        THRUSTER_HANDLE second = m.count > 1 ? *m.list[g][1] : nullptr;
        *f.field[g] = CreateGroup(v, s, *m.list[g][0], second, m.count, kPitchYawTypes[g]);
    }
}

void SwitchAttitudeSet(VESSEL &v, const SecondStageSet &s, AttitudeSet set) {
    const PitchYawFields f = PitchYawOf(s);
    // Zeroed first: the thrusters that leave their groups stay in existence and must not keep firing.
    for (THGROUP_HANDLE *field : f.field) v.SetThrusterGroupLevel(*field, 0.0);
    // Each handle is deleted with the type at the same index it was created with.
    for (int g = 0; g < 4; ++g) v.DelThrusterGroup(*f.field[g], kPitchYawTypes[g], false);
    CreatePitchYawGroups(v, s, set);
    *s.attitudeSet = set;
}

}  // namespace

void CreateSecondStageTanks(VESSEL &v, const SecondStageSet &s) {
    *s.mainTank = v.CreatePropellantResource(kMainTankMass, kMainTankMass, 1.0);
    *s.rcsTank = v.CreatePropellantResource(kRcsTankMass, kRcsTankMass, 1.0);
}

void CreateSecondStageEngine(VESSEL &v, const SecondStageSet &s) {
    *s.mainEngine = v.CreateThruster(_V(0, 0, kEngineZ), _V(0, 0, 1), kEngineThrust, *s.mainTank, kEngineIsp,
                                     kEngineIsp, kReferencePressure);
}

void CreateSecondStageAttitudeThrusters(VESSEL &v, const SecondStageSet &s) {
    for (int i = 0; i < kEngineAttitudeThrusterCount; ++i) {
        s.engineAttitude[i] =
            v.CreateThruster(Vec(kEngineAttitude[i].pos), Vec(kEngineAttitude[i].dir), kEngineAttitudeThrust,
                             *s.mainTank, kEngineIsp, kEngineIsp, kReferencePressure);
    }
    for (int i = 0; i < kRcsThrusterCount; ++i) {
        s.rcs[i] = v.CreateThruster(Vec(kRcs[i].pos), Vec(kRcs[i].dir), kRcsThrust, *s.rcsTank, kRcsIsp,
                                    kRcsIsp, kReferencePressure);
    }
}

void AddSecondStageEngineExhaust(VESSEL &v, const SecondStageSet &s, SURFHANDLE texture) {
    // The flame is 15 m long and 1.25 m wide, with its reference 0.3 m behind the engine, pointing
    // along −z.
    v.AddExhaust(*s.mainEngine, 15.0, 1.25, _V(0, 0, -3.3), _V(0, 0, -1), texture);
}

void AddRcsExhausts(VESSEL &v, const SecondStageSet &s, SURFHANDLE texture) {
    for (int i = 0; i < kRcsThrusterCount; ++i) v.AddExhaust(s.rcs[i], 1.0, 0.1, texture);
}

void CreateSecondStageGroups(VESSEL &v, const SecondStageSet &s) {
    // Bank groups use RCS pairs 2,3 and 0,1 whatever the attitude set is; only pitch and yaw are
    // switched later.
    CreatePitchYawGroups(v, s, ENGINE_THRUSTERS);
    Keep(s.bankRight, CreateGroup(v, s, s.rcs[2], s.rcs[3], 2, THGROUP_ATT_BANKRIGHT));
    Keep(s.bankLeft, CreateGroup(v, s, s.rcs[0], s.rcs[1], 2, THGROUP_ATT_BANKLEFT));
    Keep(s.main, CreateGroup(v, s, *s.mainEngine, nullptr, 1, THGROUP_MAIN));
}

void SelectEngineAttitudeSet(VESSEL &v, const SecondStageSet &s) {
    SwitchAttitudeSet(v, s, ENGINE_THRUSTERS);
}

void SelectRcsAttitudeSet(VESSEL &v, const SecondStageSet &s) { SwitchAttitudeSet(v, s, RCS_PAIRS); }
