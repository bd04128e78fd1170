// Set-up of the pad vessel as the host records it: hull, meshes, effects, floodlights, attachment
// points and the animations on the module-wide components.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "pad_test_support.h"

using namespace pad_test;

namespace {

// Each component is compared exactly, so expected numbers must be the very doubles the pad sets,
// not values recomputed in a way that could round differently.
void ExpectVec(const VECTOR3 &v, double x, double y, double z) {
    EXPECT_EQ(v.x, x);
    EXPECT_EQ(v.y, y);
    EXPECT_EQ(v.z, z);
}

void ExpectColour(const COLOUR4 &c, float r, float g, float b, float a) {
    EXPECT_EQ(c.r, r);
    EXPECT_EQ(c.g, g);
    EXPECT_EQ(c.b, b);
    EXPECT_EQ(c.a, a);
}

// Consecutive group indices starting at first: Run(12, 35) gives 12, 13, …, 46.
std::vector<UINT> Run(UINT first, UINT count) {
    std::vector<UINT> groups(count);
    std::iota(groups.begin(), groups.end(), first);
    return groups;
}

// Loads the default scene, with no rockets and no extra pad lines, and returns the view of the
// vessel named kPad.
vhost::VesselView LoadedPad(vhost::HostWorld &w) {
    Load(w, PadScene{});
    return w.View(kPad);
}

}  // namespace

TEST(PadSetup, HullMeshesCameraAndTank) {
    auto w = MakeWorld();
    const vhost::VesselView pad = LoadedPad(*w);
    // Stops here if the view belongs to another class, before any of the hull checks below.
    ASSERT_EQ(pad.module, "bastion");

    const vhost::HullRecord &h = pad.hull;
    EXPECT_EQ(h.emptyMass, 1000000);
    EXPECT_EQ(h.cwZPos, 1);
    EXPECT_EQ(h.cwZNeg, 1);
    EXPECT_EQ(h.cwX, 1);
    EXPECT_EQ(h.cwY, 1);
    EXPECT_EQ(h.size, 200);
    EXPECT_EQ(h.visLimit, 0.02);
    EXPECT_EQ(h.spotLimit, -1);
    ExpectVec(h.crossSections, 153, 187, 126);
    ExpectVec(h.pmi, 15, 22, 8);
    ExpectVec(h.rotDrag, 1, 1, 1);

    // Mirrors the TOUCHDOWNVTX fields under test. Rows are compared by index, so the table's order
    // must match the order in which the pad defines its points.
    struct Contact {
        VECTOR3 pos;
        double stiffness, damping, mu, muLng;
    };
    // The first three points have mu_lng 2 and the last four have 0. The fourth point, at (0, 50,
    // 0), has stiffness and damping the other way round from the rest.
    const Contact contacts[7] = {
        {_V(0, -1.5, 100), 1000000, 100000, 2, 2},    {_V(-86.6, -1.5, -50), 1000000, 100000, 2, 2},
        {_V(86.6, -1.5, -50), 1000000, 100000, 2, 2}, {_V(0, 50, 0), 100000, 1000000, 2, 0},
        {_V(0, -1.5, -100), 1000000, 100000, 2, 0},   {_V(-86.6, -1.5, 50), 1000000, 100000, 2, 0},
        {_V(86.6, -1.5, 50), 1000000, 100000, 2, 0},
    };
    ASSERT_EQ(h.touchdown.size(), 7u);
    for (size_t i = 0; i < 7; ++i) {
        SCOPED_TRACE("contact point " + std::to_string(i + 1));
        const TOUCHDOWNVTX &t = h.touchdown[i];
        ExpectVec(t.pos, contacts[i].pos.x, contacts[i].pos.y, contacts[i].pos.z);
        EXPECT_EQ(t.stiffness, contacts[i].stiffness);
        EXPECT_EQ(t.damping, contacts[i].damping);
        EXPECT_EQ(t.mu, contacts[i].mu);
        EXPECT_EQ(t.mu_lng, contacts[i].muLng);
    }

    ASSERT_EQ(pad.meshes.size(), 3u);
    const char *files[3] = {"BASTION/bastion_base", "BASTION/bastion_mss_a", "BASTION/bastion_mss_b"};
    // The second mesh is shifted to x = -181.535, the same x used by PDA, vent A and smoke A in
    // the other tests. The first and third meshes stay at the origin.
    const double offsetX[3] = {0, -181.535, 0};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(files[i]);
        // Meshes are expected in creation order, with index equal to position: 0, 1, 2.
        EXPECT_EQ(pad.meshes[i].index, i);
        EXPECT_EQ(pad.meshes[i].file, files[i]);
        ExpectVec(pad.meshes[i].offset, offsetX[i], 0, 0);
        EXPECT_EQ(pad.meshes[i].visibility, MESHVIS_ALWAYS);
    }

    ExpectVec(pad.camera.offset, -90, 15, -210);

    ASSERT_EQ(pad.propellant.size(), 1u);
    EXPECT_EQ(pad.propellant[0].maxMass, 750);
    EXPECT_EQ(pad.propellant[0].mass, 750);
    EXPECT_EQ(pad.propellant[0].efficiency, 1);
}

TEST(PadSetup, EffectThrustersOnTheTank) {
    auto w = MakeWorld();
    const vhost::VesselView pad = LoadedPad(*w);
    struct Row {
        double x, dirY;
    };
    // Rows follow the thruster indices of Effect: vents point +y and smoke points -y, with B at x
    // 0 and A at x -181.535.
    const Row rows[4] = {{0, 1}, {-181.535, 1}, {0, -1}, {-181.535, -1}};  // vent B, vent A, smoke B, A
    ASSERT_EQ(pad.thrusters.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE("thruster " + std::to_string(i));
        const vhost::ThrusterRecord &t = pad.thrusters[i];
        ExpectVec(t.pos, rows[i].x, 0, 0);
        ExpectVec(t.dir, 0, rows[i].dirY, 0);
        // A maximum thrust of 0 means these thrusters give no force; their level only drives the
        // particle streams attached to them.
        EXPECT_EQ(t.max0, 0);
        EXPECT_EQ(t.tank, 0);
        EXPECT_EQ(t.ispVac, 50000);
        EXPECT_EQ(t.ispRef, 0);
        EXPECT_EQ(t.pRef, 101400);
        EXPECT_EQ(t.level, 0);
    }
    // No thruster groups are defined, so the effects are reached only through their thruster
    // indices.
    EXPECT_TRUE(pad.groups.empty());
}

// The graphics client changes the look of both streams; everything else stays.
TEST(PadSetup, ParticleStreamsWithAndWithoutGraphicsClient) {
    // The five stream fields whose values depend on whether a graphics client is present.
    struct Look {
        double size, speed, spread, lifetime, slowdown;
    };
    struct Row {
        bool client;
        Look vent, smoke;
    };
    const Row rows[] = {
        {false, {0.2, 0.5, 10, 1.5, 1}, {6, 50, 1.75, 3, 2}},
        {true, {0.5, 0.6, 5, 2, 0.5}, {12, 50, 1.75, 4, 2}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.client ? "with graphics client" : "without graphics client");
        auto w = MakeWorld(row.client);
        const vhost::VesselView pad = LoadedPad(*w);

        // Counts log events with exactly this text: one is expected without a client and none with
        // a client.
        const auto notFound =
            std::count_if(w->Events().begin(), w->Events().end(), [](const vhost::Event &e) {
                return e.kind == "log" && e.text == "gcAPI: [Graphics Client Not Found]";
            });
        EXPECT_EQ(notFound, row.client ? 0 : 1);

        ASSERT_EQ(pad.streams.size(), 4u);
        // Stream i belongs to thruster i. Vent streams sit 1.27 in x from their thruster and 25.08
        // up (0 → 1.27, -181.535 → -180.265); smoke streams sit 2 below theirs.
        const int thruster[4] = {VENT_B, VENT_A, SMOKE_B, SMOKE_A};
        const VECTOR3 pos[4] = {_V(1.27, 25.08, 0), _V(-180.265, 25.08, 0), _V(0, -2, 0),
                                _V(-181.535, -2, 0)};
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE("stream " + std::to_string(i));
            const vhost::StreamRecord &s = pad.streams[i];
            // The first two streams are the vents. Growth rate, level and atmosphere maps and
            // their bounds differ only between vent and smoke, not with the client.
            const bool vent = i < 2;
            const Look &look = vent ? row.vent : row.smoke;
            EXPECT_EQ(s.thruster, thruster[i]);
            ExpectVec(s.pos, pos[i].x, pos[i].y, pos[i].z);
            const PARTICLESTREAMSPEC &p = s.spec;
            EXPECT_EQ(p.flags, 0u);
            EXPECT_EQ(p.srcsize, look.size);
            EXPECT_EQ(p.srcrate, 20);
            EXPECT_EQ(p.v0, look.speed);
            EXPECT_EQ(p.srcspread, look.spread);
            EXPECT_EQ(p.lifetime, look.lifetime);
            EXPECT_EQ(p.growthrate, vent ? 1 : 10);
            EXPECT_EQ(p.atmslowdown, look.slowdown);
            EXPECT_EQ(p.ltype, PARTICLESTREAMSPEC::EMISSIVE);
            EXPECT_EQ(p.levelmap, vent ? PARTICLESTREAMSPEC::LVL_PSQRT : PARTICLESTREAMSPEC::LVL_PLIN);
            EXPECT_EQ(p.lmin, vent ? 0 : 0.25);
            EXPECT_EQ(p.lmax, vent ? 1 : 0.75);
            EXPECT_EQ(p.atmsmap, vent ? PARTICLESTREAMSPEC::ATM_PLOG : PARTICLESTREAMSPEC::ATM_PLIN);
            EXPECT_EQ(p.amin, 0.0001);
            EXPECT_EQ(p.amax, 1);
            // Vents are given an empty texture name; only the smoke streams name one.
            EXPECT_EQ(s.texture, vent ? "" : "BASTION/bastion_smoke");
        }
    }
}

TEST(PadSetup, FloodlightsStartOff) {
    auto w = MakeWorld();
    const vhost::VesselView pad = LoadedPad(*w);
    struct Row {
        VECTOR3 pos, dir;
        double k;
    };
    // The second pair repeats the first shifted by -181.535 in x (-17 → -198.535, 0 → -181.535),
    // so each service structure gets the same two lights. For each light, att[0] and att[2] both
    // equal k and att[1] is 0.
    const Row rows[4] = {
        {_V(-17, 15, 17), _V(0.612, 0.5, -0.612), 0.0008},
        {_V(0, 15, -25), _V(0, 0.5, 0.866), 0.00075},
        {_V(-198.535, 15, 17), _V(0.612, 0.5, -0.612), 0.0008},
        {_V(-181.535, 15, -25), _V(0, 0.5, 0.866), 0.00075},
    };
    ASSERT_EQ(pad.lights.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE("floodlight " + std::to_string(i + 1));
        const vhost::LightRecord &l = pad.lights[i];
        EXPECT_EQ(l.type, LightEmitter::LT_SPOT);
        EXPECT_FALSE(l.active);
        ExpectVec(l.pos, rows[i].pos.x, rows[i].pos.y, rows[i].pos.z);
        ExpectVec(l.dir, rows[i].dir.x, rows[i].dir.y, rows[i].dir.z);
        EXPECT_EQ(l.range, 500);
        EXPECT_EQ(l.att[0], rows[i].k);
        EXPECT_EQ(l.att[1], 0);
        EXPECT_EQ(l.att[2], rows[i].k);
        // DOUBLE_EQ allows for rounding in the degree-to-radian conversion: the umbra is 45° and
        // the penumbra 100°.
        EXPECT_DOUBLE_EQ(l.umbra, 45 * PI / 180);
        EXPECT_DOUBLE_EQ(l.penumbra, 100 * PI / 180);
        ExpectColour(l.diffuse, 1, 1, 0.9f, 0);
        ExpectColour(l.specular, 1, 1, 0.9f, 0);
        ExpectColour(l.ambient, 0, 0, 0, 0);
    }
}

TEST(PadSetup, LaunchPositionsPdaBeforePdb) {
    auto w = MakeWorld();
    const vhost::VesselView pad = LoadedPad(*w);
    ASSERT_EQ(pad.attachments.size(), 2u);
    // PDA has index 0 at x -181.535 and PDB has index 1 at x 0. Both sit at y 8.26, point up along
    // y and are rotated about z.
    const double x[2] = {-181.535, 0};
    const char *ids[2] = {"PDA", "PDB"};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(ids[i]);
        const vhost::AttachmentRecord &a = pad.attachments[i];
        EXPECT_EQ(a.id, ids[i]);
        EXPECT_EQ(a.index, i);
        EXPECT_FALSE(a.toParent);
        EXPECT_FALSE(a.loose);
        ExpectVec(a.pos, x[i], 8.26, 0);
        ExpectVec(a.dir, 0, 1, 0);
        ExpectVec(a.rot, 0, 0, 1);
        // In the default scene nothing is attached to either point.
        EXPECT_EQ(a.attached, "");
    }
}

namespace {

// The four animations of one pad and their components over their state ranges.
void ExpectPadAnimations(const vhost::VesselView &pad) {
    ASSERT_EQ(pad.animations.size(), 4u);
    // The recorded angle is compared exactly with this float widened back to double, so the pad
    // must store 109.98° rounded through a float.
    const float armAngle = static_cast<float>(109.98 * PI / 180);
    EXPECT_FLOAT_EQ(armAngle, 1.9195131f);

    struct Comp {
        int type;
        UINT mesh;
        std::vector<UINT> groups;
        double state0, state1;
        // For a translation, the recorded shift is checked against the record's axis field.
        VECTOR3 shift;  // translations
    };
    // One inner list per animation, with its components in order. Arms turn over states 0.2 to 1,
    // so nothing moves below 0.2. Tower B's groups 13 to 47 move 110 back over 0 to 0.7, then
    // group 0 moves 18.9 over 0.71 to 1.
    const std::vector<std::vector<Comp>> expected = {
        {{MGROUP_TRANSFORM::ROTATE, 1, {7, 8, 9}, 0.2, 1, {}}},
        {{MGROUP_TRANSFORM::TRANSLATE, 1, Run(12, 35), 0, 1, _V(0, 0, -110)}},
        {{MGROUP_TRANSFORM::ROTATE, 2, {8, 9, 10}, 0.2, 1, {}}},
        {{MGROUP_TRANSFORM::TRANSLATE, 2, Run(13, 35), 0, 0.7, _V(0, 0, -110)},
         {MGROUP_TRANSFORM::TRANSLATE, 2, {0}, 0.71, 1, _V(0, 0, -18.9)}},
    };
    const char *names[4] = {"arm A", "tower A", "arm B", "tower B"};
    for (size_t a = 0; a < 4; ++a) {
        SCOPED_TRACE(names[a]);
        const vhost::AnimationRecord &anim = pad.animations[a];
        EXPECT_EQ(anim.initialState, 0);
        ASSERT_EQ(anim.components.size(), expected[a].size());
        for (size_t c = 0; c < expected[a].size(); ++c) {
            const vhost::AnimationComponentRecord &r = anim.components[c];
            const Comp &e = expected[a][c];
            EXPECT_EQ(r.type, e.type);
            EXPECT_EQ(r.mesh, e.mesh);
            EXPECT_EQ(r.groups, e.groups);
            EXPECT_EQ(r.state0, e.state0);
            EXPECT_EQ(r.state1, e.state1);
            EXPECT_FALSE(r.hasParent);
            // Every rotation shares one reference point, the y axis and the arm angle.
            if (e.type == MGROUP_TRANSFORM::ROTATE) {
                ExpectVec(r.ref, 3.125, 0, 3.915);
                ExpectVec(r.axis, 0, 1, 0);
                EXPECT_EQ(r.angle, static_cast<double>(armAngle));
            } else {
                ExpectVec(r.axis, e.shift.x, e.shift.y, e.shift.z);
            }
        }
    }
}

}  // namespace

TEST(PadSetup, FourAnimationsOnTheServiceStructures) {
    auto w = MakeWorld();
    const vhost::VesselView pad = LoadedPad(*w);
    ExpectPadAnimations(pad);
    EXPECT_EQ(AnimationStates(pad), (std::vector<double>{0, 0, 0, 0}));
}

// The components are module-wide: a second pad's animations use the same objects, which stay when the
// first pad goes.
TEST(PadSetup, TwoPadsShareTheComponentsAndTheSecondOutlivesTheFirst) {
    auto w = MakeWorld();
    Load(*w, PadScene{});
    // The second pad is created landed at -80°, 28°, given in radians through RAD.
    VESSELSTATUS status{};
    status.status = 1;
    status.vdata[0] = _V(-80.0 * RAD, 28.0 * RAD, 0);
    ASSERT_NE(w->CreateVessel("Pad2", "bastion", status), nullptr);
    const vhost::VesselView first = w->View(kPad);
    const vhost::VesselView second = w->View("Pad2");
    ExpectPadAnimations(second);
    ASSERT_EQ(second.animations.size(), 4u);
    // Components are compared by object identity: both pads must point at the very same transform
    // objects.
    for (size_t a = 0; a < 4; ++a) {
        for (size_t c = 0; c < first.animations[a].components.size(); ++c)
            EXPECT_EQ(first.animations[a].components[c].object, second.animations[a].components[c].object);
    }

    // The step after deletion gives the host a frame to remove the vessel before Has is checked.
    w->DeleteVessel(oapiGetVesselByName(kPad));
    w->Step(0.1);
    ASSERT_FALSE(w->Has(kPad));
    ASSERT_TRUE(w->SetFocus("Pad2"));
    // A return of 1 means the key was taken. Ten 1 s steps at 0.01/s bring tower A from 0 to 0.1,
    // which shows the shared component still works after the first pad is gone.
    EXPECT_EQ(w->SendKey(OAPI_KEY_G), 1);  // tower A rolls back on the shared component
    for (int i = 0; i < 10; ++i) w->Step(1.0);
    const vhost::VesselView after = w->View("Pad2");
    ExpectPadAnimations(after);
    EXPECT_NEAR(after.animations[1].state, 0.1, 1e-12);
}
