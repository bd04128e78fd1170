// Spin table, third-stage burn and yo-yo despin over the three-stage builds: the two animations and
// their components, spin-up with the payload points and spin-rocket frames turning, the completed turn
// that drops the second stage, the motor held at full level to burn-out, the despin and the release.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "lv_test_support.h"

namespace lvtest {
namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kHalfPi = 1.5707963267948966;
constexpr UINT kSpinAnim = 0;  // created first
constexpr UINT kYoyoAnim = 1;

WorldOptions FreeWith(const std::string &variant = "") {
    WorldOptions o;
    o.free = true;
    o.variant = variant;
    return o;
}

std::vector<UINT> Leading(UINT n) {
    std::vector<UINT> g;
    for (UINT i = 0; i < n; ++i) g.push_back(i);
    return g;
}

void ExpectComponent(const vhost::AnimationComponentRecord &c, int type, UINT mesh,
                     const std::vector<UINT> &groups, const VECTOR3 &axis, const std::string &what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(c.type, type);
    EXPECT_EQ(c.mesh, mesh);
    EXPECT_EQ(c.groups, groups);
    EXPECT_EQ(c.state0, 0.0);
    EXPECT_EQ(c.state1, 1.0);
    EXPECT_FALSE(c.hasParent);
    EXPECT_EQ(c.ref.x, 0.0);
    EXPECT_EQ(c.ref.y, 0.0);
    EXPECT_EQ(c.ref.z, 0.0);
    EXPECT_EQ(c.axis.x, axis.x);
    EXPECT_EQ(c.axis.y, axis.y);
    EXPECT_EQ(c.axis.z, axis.z);
    if (type == MGROUP_TRANSFORM::ROTATE) {
        EXPECT_EQ(c.angle, static_cast<float>(360.0 * RAD));
    }
}

// The eight spin rockets: the zero-thrust thrusters, in creation order.
std::vector<vhost::ThrusterRecord> SpinRockets(const vhost::VesselView &v) {
    std::vector<vhost::ThrusterRecord> out;
    for (const vhost::ThrusterRecord &t : v.thrusters) {
        if (t.max0 == 0.0) out.push_back(t);
    }
    return out;
}

std::vector<vhost::AttachmentRecord> PayloadPoints(const vhost::VesselView &v) {
    std::vector<vhost::AttachmentRecord> out;
    for (const vhost::AttachmentRecord &a : v.attachments) {
        if (a.id == "PLD") out.push_back(a);
    }
    return out;
}

// Free flight in the second stage with the fairing gone: where key G starts the spin-up.
struct SecondStageWorld : VehicleWorld {
    explicit SecondStageWorld(const BuildRow &b) : VehicleWorld(b, FreeWith()) {
        world.Step(0.01);
        Call("JettisonFairing");
        Call("JettisonFirstStage");
    }
    void SetSpin(int state, double phase, double rate) const {
        LvState f = State();
        f.state.spinState = static_cast<SpinState>(state);
        f.state.spinPhase = phase;
        f.state.spinRate = rate;
        Set(f);
    }
};

// Free flight in the third stage, the table's work done.
struct ThirdStageWorld : SecondStageWorld {
    explicit ThirdStageWorld(const BuildRow &b) : SecondStageWorld(b) {
        Call("JettisonSecondStage");
        SetSpin(SPIN_SEPARATED, 0.0, 0.25);
        vessel->SetAngularVel(_V(0, 0, kHalfPi));
    }
    // Tanks in creation order: core, second stage, RCS, third stage.
    PROPELLANT_HANDLE MotorTank() const { return vessel->GetPropellantHandleByIndex(3); }
    double MotorLevel() const { return vessel->GetThrusterGroupLevel(THGROUP_MAIN); }
};

TEST(SpinTableAnimations, ComponentsPerBuildAndAdaptor) {
    struct Variant {
        const char *suffix;
        UINT adaptorGroups;  // 0: no spin component for the adaptor
    };
    // The large variant's adaptor mesh has 2 groups; a missing mesh gives no fourth component.
    const Variant variants[] = {{"", 0}, {"_large", 2}, {"_noadaptor", 0}};
    for (const BuildRow &b : kBuilds) {
        for (const Variant &var : variants) {
            SCOPED_TRACE(std::string(b.module) + var.suffix);
            VehicleWorld w(b, FreeWith(var.suffix));
            const vhost::VesselView v = w.View();
            const LvState f = w.State();
            if (!ThreeStage(b)) {
                EXPECT_TRUE(v.animations.empty());
                EXPECT_EQ(SetCount(f.setup.spinComponents), 0);
                EXPECT_EQ(SetCount(f.setup.yoyoComponents), 0);
                continue;
            }
            ASSERT_EQ(v.animations.size(), 2u);
            const UINT motor = MotorMeshIndex(b), yoyos = motor + 1, adaptor = motor + 2;
            const VECTOR3 axis = _V(0, 0, -1);
            const vhost::AnimationRecord &spin = v.animations[kSpinAnim];
            EXPECT_EQ(spin.initialState, 0.0);
            ASSERT_EQ(spin.components.size(), var.adaptorGroups ? 4u : 3u);
            ExpectComponent(spin.components[0], MGROUP_TRANSFORM::ROTATE, 0, {0, 2, 3}, axis, "second stage");
            const int rotate = MGROUP_TRANSFORM::ROTATE;
            const UINT motorGroups = b.upper == S37 ? 9 : 13;
            ExpectComponent(spin.components[1], rotate, motor, Leading(motorGroups), axis, "motor");
            ExpectComponent(spin.components[2], rotate, yoyos, {0, 1, 2}, axis, "stowed yo-yos");
            if (var.adaptorGroups) {
                ExpectComponent(spin.components[3], rotate, adaptor, Leading(var.adaptorGroups), axis,
                                "adaptor");
            }
            EXPECT_EQ(SetCount(f.setup.spinComponents), var.adaptorGroups ? 4 : 3);

            const vhost::AnimationRecord &yoyo = v.animations[kYoyoAnim];
            EXPECT_EQ(yoyo.initialState, 0.0);
            ASSERT_EQ(yoyo.components.size(), 3u);
            const int scale = MGROUP_TRANSFORM::SCALE, translate = MGROUP_TRANSFORM::TRANSLATE;
            ExpectComponent(yoyo.components[0], scale, yoyos, {1}, _V(1, 7.752, 1), "scale");
            ExpectComponent(yoyo.components[1], translate, yoyos, {2}, _V(0, 3.484, 0), "first shift");
            ExpectComponent(yoyo.components[2], translate, yoyos, {0}, _V(0, -3.484, 0), "second shift");
            EXPECT_EQ(SetCount(f.setup.yoyoComponents), 3);
            // Seven distinct objects, each the vehicle's own (freed by its destructor).
            std::vector<const void *> objects;
            for (const vhost::AnimationRecord &a : v.animations) {
                for (const vhost::AnimationComponentRecord &c : a.components) objects.push_back(c.object);
            }
            for (size_t i = 0; i < objects.size(); ++i) {
                for (size_t j = i + 1; j < objects.size(); ++j) EXPECT_NE(objects[i], objects[j]);
            }
        }
    }
}

TEST(SpinTableAnimations, AdaptorWithMoreThanTenGroupsSpinsTheFirstTen) {
    VehicleWorld w(kBuilds[1], FreeWith("_adaptor12"));
    const vhost::VesselView v = w.View();
    ASSERT_EQ(v.animations.size(), 2u);
    ASSERT_EQ(v.animations[kSpinAnim].components.size(), 4u);
    EXPECT_EQ(v.animations[kSpinAnim].components[3].groups, Leading(10));
}

// Steady frames from a start at phase 0: spin-up over 4 s to half a turn, then the rest of the turn
// at 0.25 rev/s, the stage dropped in the frame that would complete it.
TEST(SpinTable, SpinUpTurnsPayloadPointsAndRocketsThenDropsTheSecondStage) {
    constexpr double dt = 0.1;  // s
    for (const BuildRow &b : kBuilds) {
        if (!ThreeStage(b)) continue;
        SCOPED_TRACE(b.module);
        SecondStageWorld w(b);
        const LvState start = w.State();
        const VECTOR3 payloadPos = PayloadPoints(w.View())[0].pos;
        w.SetSpin(SPINNING_UP, 0.0, 0.0);

        double rate = 0, phase = 0, time = 0;
        std::vector<vhost::ThrusterRecord> previousRockets;
        while (w.State().state.spinState == SPINNING_UP) {
            w.world.Step(dt);
            time += dt;
            rate += 0.0625 * dt;
            const bool spunUp = rate > 0.25;
            if (spunUp) rate = 0.25;
            phase += dt * rate;
            const LvState f = w.State();
            const vhost::VesselView v = w.View();
            ASSERT_EQ(f.state.spinState, spunUp ? SPINNING : SPINNING_UP);
            EXPECT_NEAR(f.state.spinRate, rate, 1e-12);
            EXPECT_NEAR(f.state.spinPhase, phase, 1e-12);
            EXPECT_EQ(v.animations[kSpinAnim].state, f.state.spinPhase);
            const double a = f.state.spinPhase * kTwoPi;
            const std::vector<vhost::AttachmentRecord> points = PayloadPoints(v);
            ASSERT_EQ(points.size(), 3u);
            for (const vhost::AttachmentRecord &p : points) {
                ExpectNear(p.pos, payloadPos, 0, "payload point stays");
                ExpectNear(p.dir, _V(0, 0, 1), 0, "payload direction");
                ExpectNear(p.rot, _V(std::sin(a), std::cos(a), 0), 1e-15, "payload rotation");
            }
            const std::vector<vhost::ThrusterRecord> rockets = SpinRockets(v);
            ASSERT_EQ(rockets.size(), 8u);
            for (int i = 0; i < 8; ++i) {
                EXPECT_EQ(rockets[i].level, 1.0);
                if (spunUp) {
                    // The frame that reaches full rate leaves the frames where the last one put them.
                    ExpectNear(rockets[i].pos, previousRockets[i].pos, 0, "rocket kept");
                    ExpectNear(rockets[i].dir, previousRockets[i].dir, 0, "rocket dir kept");
                    continue;
                }
                // Turned by -a about +z.
                const VECTOR3 r = start.setup.spinRocketRefs[i], d = start.setup.spinRocketDirs[i];
                const double c = std::cos(a), s = std::sin(a);
                const VECTOR3 wantRef = _V(c * r.x + s * r.y, -s * r.x + c * r.y, r.z);
                const VECTOR3 wantDir = _V(c * d.x + s * d.y, -s * d.x + c * d.y, d.z);
                ExpectNear(rockets[i].pos, wantRef, 1e-12, "rocket ref");
                ExpectNear(rockets[i].dir, wantDir, 1e-12, "rocket dir");
            }
            previousRockets = rockets;
        }
        EXPECT_NEAR(time, 4.0, dt + 1e-9);
        EXPECT_NEAR(phase, 0.5, 0.02);

        VECTOR3 rollBefore = w.View().vrot;
        int frames = 0;
        while (w.State().state.spinState == SPINNING) {
            ASSERT_FALSE(w.world.Has("Vireo2_Stg2"));
            rollBefore = w.View().vrot;
            w.world.Step(dt);
            ++frames;
            for (const vhost::ThrusterRecord &r : SpinRockets(w.View())) EXPECT_EQ(r.level, 0.0);
        }
        EXPECT_NEAR(frames * dt, 2.0, 2 * dt);
        const LvState f = w.State();
        const vhost::VesselView v = w.View();
        EXPECT_EQ(f.state.spinState, SPIN_SEPARATED);
        EXPECT_EQ(f.state.spinPhase, 0.0);
        EXPECT_EQ(f.state.flightStage, 2);
        EXPECT_TRUE(w.world.Has("Vireo2_Stg2"));
        EXPECT_EQ(v.animations[kSpinAnim].state, 0.0);
        for (const vhost::AttachmentRecord &p : PayloadPoints(v)) ExpectNear(p.rot, _V(0, 1, 0), 0, "square");
        EXPECT_NEAR(v.vrot.z, rollBefore.z + kHalfPi, 1e-9);

        // Separated: the table rests.
        for (int i = 0; i < 5; ++i) w.world.Step(dt);
        EXPECT_EQ(w.State().state.spinPhase, 0.0);
        EXPECT_EQ(w.View().animations[kSpinAnim].state, 0.0);
        EXPECT_EQ(w.State().state.spinState, SPIN_SEPARATED);
    }
}

// Boundaries of the phase: a phase of exactly 1 stays, above 1 wraps; a remaining quarter-turn step
// equal to 1 - phase completes the turn in the next frame, not this one.
TEST(SpinTable, PhaseBoundaries) {
    struct Row {
        const char *what;
        int state;
        double phase, rate, dt;
        int wantState;
        double wantPhase;
        bool separated;
    };
    const Row rows[] = {
        {"up to exactly 1", SPINNING_UP, 0.75, 0.1875, 1.0, SPINNING_UP, 1.0, false},
        {"up to full rate, past 1 wraps", SPINNING_UP, 0.875, 0.25, 1.0, SPINNING, 0.125, false},
        {"up past 1 wraps", SPINNING_UP, 0.875, 0.0625, 2.0, SPINNING_UP, 0.25, false},
        {"up at a negative rate, below 0 wraps", SPINNING_UP, 0.25, -1.0, 1.0, SPINNING_UP, 0.3125, false},
        {"spinning, equal does not separate", SPINNING, 0.75, 0.25, 1.0, SPINNING, 1.0, false},
        {"spinning, below separates", SPINNING, 0.875, 0.25, 1.0, SPIN_SEPARATED, 0.0, true},
        {"spinning, exactly 1 separates", SPINNING, 1.0, 0.25, 0.25, SPIN_SEPARATED, 0.0, true},
        {"idle does nothing", SPIN_IDLE, 0.5, 0.0, 1.0, SPIN_IDLE, 0.5, false},
    };
    for (const BuildRow &b : {kBuilds[1], kBuilds[8]}) {
        for (const Row &r : rows) {
            SCOPED_TRACE(std::string(b.module) + ": " + r.what);
            SecondStageWorld w(b);
            w.SetSpin(r.state, r.phase, r.rate);
            w.world.Step(r.dt);
            const LvState f = w.State();
            EXPECT_EQ(f.state.spinState, r.wantState);
            EXPECT_EQ(f.state.spinPhase, r.wantPhase);
            EXPECT_EQ(w.world.Has("Vireo2_Stg2"), r.separated);
            EXPECT_EQ(f.state.flightStage, r.separated ? 2 : 1);
            if (r.state != SPIN_IDLE) {
                EXPECT_EQ(w.View().animations[kSpinAnim].state, r.wantPhase);
            }
        }
    }
}

// The motor, lit through the main level, burns at full level to an empty tank; the weights deploy
// over 4 s while the roll rate falls by 0.88 pi/2 rad/s, and leave in the frame after.
TEST(ThirdStage, MotorBurnsOutThenYoyosDespinAndLeave) {
    constexpr double dt = 0.25;  // s: exact steps of the deployment
    for (const BuildRow &b : kBuilds) {
        if (!ThreeStage(b)) continue;
        SCOPED_TRACE(b.module);
        ThirdStageWorld w(b);
        w.world.Step(dt);
        EXPECT_EQ(w.State().state.yoyoState, YOYO_STOWED);

        w.vessel->SetThrusterGroupLevel(THGROUP_MAIN, 0.2);
        w.world.Step(dt);
        EXPECT_EQ(w.State().state.yoyoState, MOTOR_BURNING);
        EXPECT_EQ(w.MotorLevel(), 1.0);
        // Held at full level whatever the user sets, while propellant is left.
        w.vessel->SetThrusterGroupLevel(THGROUP_MAIN, 0.3);
        w.world.Step(dt);
        EXPECT_EQ(w.MotorLevel(), 1.0);
        EXPECT_EQ(w.State().state.yoyoState, MOTOR_BURNING);

        w.vessel->SetPropellantMass(w.MotorTank(), 0.0);
        const double roll0 = w.View().vrot.z;
        const size_t mark = w.LogSize();
        for (int frame = 1; frame <= 16; ++frame) {
            w.world.Step(dt);
            const LvState f = w.State();
            ASSERT_EQ(f.state.yoyoState, YOYO_DEPLOYING) << frame;
            EXPECT_EQ(f.state.yoyoDeployment, 0.0625 * frame);
            EXPECT_EQ(w.View().animations[kYoyoAnim].state, f.state.yoyoDeployment);
            EXPECT_NEAR(w.View().vrot.z, roll0 - frame * dt * 0.22 * kHalfPi, 1e-9);
            EXPECT_EQ(w.MotorLevel(), 0.0);
        }
        EXPECT_NEAR(w.View().vrot.z, roll0 - 0.88 * kHalfPi, 1e-9);
        EXPECT_TRUE(w.CreatedSince(mark).empty());

        const double rollAtRelease = w.View().vrot.z;
        w.world.Step(dt);
        const LvState f = w.State();
        EXPECT_EQ(f.state.yoyoState, YOYO_RELEASED);
        EXPECT_EQ(f.state.yoyoDeployment, 1.0);
        EXPECT_EQ(w.View().animations[kYoyoAnim].state, 1.0);
        EXPECT_EQ(w.CreatedSince(mark), (std::vector<std::string>{"Vireo_Yoyo_1", "Vireo_Yoyo_2"}));
        EXPECT_NEAR(w.View().vrot.z, rollAtRelease, 1e-9);  // no despin in the release frame

        // Throttling up the empty motor later, once the weights have gone their way, releases nothing more.
        w.world.DeleteVessel(oapiGetVesselByName("Vireo_Yoyo_1"));
        w.world.DeleteVessel(oapiGetVesselByName("Vireo_Yoyo_2"));
        w.world.Step(dt);
        const size_t later = w.LogSize();
        w.vessel->SetThrusterGroupLevel(THGROUP_MAIN, 1.0);
        for (int i = 0; i < 3; ++i) w.world.Step(dt);
        EXPECT_TRUE(w.CreatedSince(later).empty());
        EXPECT_TRUE(w.EventsOf("error", later).empty());
        EXPECT_EQ(w.State().state.yoyoState, YOYO_RELEASED);
    }
}

// Burn-out in the frame the motor is lit: the deployment starts in that same frame.
TEST(ThirdStage, EmptyTankAtIgnitionDeploysInTheSameFrame) {
    ThirdStageWorld w(kBuilds[0]);
    w.vessel->SetPropellantMass(w.MotorTank(), 0.0);
    w.vessel->SetThrusterGroupLevel(THGROUP_MAIN, 1.0);
    w.world.Step(0.5);
    const LvState f = w.State();
    EXPECT_EQ(f.state.yoyoState, YOYO_DEPLOYING);
    EXPECT_EQ(f.state.yoyoDeployment, 0.125);
    EXPECT_EQ(w.MotorLevel(), 0.0);
}

// A saved vehicle mid-spin continues where it stood at its next frame.
TEST(SpinTable, RestoredStateContinues) {
    const BuildRow &b = kBuilds[3];
    const std::string module = std::string("lvtest_") + b.module;
    const std::string path = vtest::ProcessTempDir().File("spin_restore.scn");
    {
        WorldOptions o = FreeWith();
        o.shedRoot = false;
        VehicleWorld w(b, o);
        LvState f = w.State();
        f.state.flightStage = SECOND_STAGE;
        f.state.fairingJettisoned = 1;
        f.state.spinState = SPINNING_UP;
        f.state.spinPhase = 0.25;
        f.state.spinRate = 0.125;
        w.Set(f);
        EXPECT_EQ(ScenarioValue(w.world.ScenarioText(), w.name, "ANMS"), "1 0.2500 0 0.0000 0.1250");
        std::string error;
        ASSERT_TRUE(w.world.SaveScenario(path, error)) << error;
    }
    vhost::HostWorld world(Settings());
    std::string error;
    ASSERT_TRUE(world.LoadScenario(path, error)) << error;
    VESSEL *v = world.Interface("LV");
    ASSERT_NE(v, nullptr);
    const Hooks hooks = Hooks::For(module);
    world.Step(0.1);
    LvState f;
    hooks.state(v, 0, &f);
    EXPECT_EQ(f.state.spinState, SPINNING_UP);
    EXPECT_NEAR(f.state.spinRate, 0.125 + 0.0625 * 0.1, 1e-12);
    EXPECT_NEAR(f.state.spinPhase, 0.25 + 0.1 * f.state.spinRate, 1e-12);
    EXPECT_EQ(world.View("LV").animations[kSpinAnim].state, f.state.spinPhase);
}

}  // namespace
}  // namespace lvtest
