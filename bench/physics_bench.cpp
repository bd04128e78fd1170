// Host physics per vessel-step against a minimal loop that does the same work by hand, in one process
// and interleaved, so that the machine's load weighs on both alike. The vessel is set up like the
// vehicle's first stage in flight: 38 thrusters on 7 tanks (main engine and two booster groups burning,
// the attitude thrusters partly lit, the upper stages' thrusters idle), thrust varying with the ambient
// pressure, turning slowly. The minimal loop holds the same thrusters in a plain array and does per
// step what any simulator of such a vessel must: the ambient pressure from the air model the host flies
// in (the 1976 standard atmosphere, called once per step, as the host does), sum the lit thrusters' force
// and torque and draw their propellant, then classic Runge-Kutta over point-mass gravity for position and
// velocity and over Euler's equations for the rotation, the orientation turned by the step's mean rate.
// The ratio is thus the host's cost over that of the work itself, not over that of a cheaper air.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "HostWorld.h"
#include "physics/atmosphere.h"

namespace {

constexpr double kMu = 398600439968871.2;  // m^3/s^2
constexpr double kRadius = 6371010.0;      // m
constexpr double kStep = 0.1;              // s, one sub-step per frame
constexpr int kVessels = 8;
constexpr int kFramesPerRound = 32;
// Tanks so large that neither the thrust nor the orbit changes noticeably over any run: the cost
// depends on how many thrusters burn, which stays the same.
constexpr double kTankMass = 1e9;  // kg

struct ThrusterSpec {
    VECTOR3 pos, dir;
    double max0, ispVac, ispRef, level;
    int tank;
};

// Tanks: 0 core, 1-2 second stage and its attitude tank, 3 third stage, 4-6 booster groups.
std::vector<ThrusterSpec> FirstStageThrusters() {
    std::vector<ThrusterSpec> t;
    t.push_back({_V(0, 0, 3), _V(0, 0, 1), 66700, 2860, 2860, 0.0, 3});     // third stage
    t.push_back({_V(0, 0, 1), _V(0, 0, 1), 43655, 3120, 3120, 0.0, 1});     // second stage
    t.push_back({_V(0, 0, -20), _V(0, 0, 1), 1.05e6, 3000, 2500, 1.0, 0});  // core
    for (int e = 0; e < 3; ++e)                                             // booster groups
        t.push_back({_V(0, 0, -20), _V(0, 0, 1), 3e6, 2700, 2400, e < 2 ? 1.0 : 0.0, 4 + e});
    for (int i = 0; i < 12; ++i) {  // first-stage attitude pairs, some of them firing
        const double a = i * PI / 6;
        const VECTOR3 dir = i % 2 ? _V(std::cos(a), std::sin(a), 0) : _V(-std::sin(a), std::cos(a), 0);
        t.push_back({_V(1.5 * std::cos(a), 1.5 * std::sin(a), i < 6 ? -18.0 : 10.0), dir, 2000, 3000, 2500,
                     i % 3 == 0 ? 0.35 : 0.0, 0});
    }
    for (int i = 0; i < 12; ++i) {  // second-stage engine attitude and RCS thrusters, idle
        const double a = i * PI / 4;
        t.push_back({_V(std::cos(a), std::sin(a), i < 4 ? -2.0 : 2.0), _V(-std::sin(a), std::cos(a), 0),
                     i < 4 ? 2000.0 : 200.0, 3120, 3120, 0.0, i < 4 ? 1 : 2});
    }
    for (int i = 0; i < 8; ++i) {  // spin rockets, idle
        const double a = i * PI / 4;
        t.push_back(
            {_V(std::cos(a), std::sin(a), 2.5), _V(-std::sin(a), std::cos(a), 0), 0.0, 100000, 0.0, 0.0, 2});
    }
    return t;
}

constexpr int kTanks = 7;
constexpr double kEmptyMass = 20000;           // kg
const VECTOR3 kPmi = _V(60, 60, 1.9);          // m^2
constexpr double kReferencePressure = 101325;  // Pa

struct Start {
    VECTOR3 rpos, rvel, vrot;
};

// Circular orbits 80 km up (in the air, where the thrust depends on the pressure), spread around
// the equator, turning slowly.
Start StartOf(int i) {
    const double r = kRadius + 80e3, a = 0.7 * i, v = std::sqrt(kMu / r);
    return {_V(r * std::cos(a), 0, r * std::sin(a)), _V(-v * std::sin(a), 0, v * std::cos(a)),
            _V(0.002, -0.001, 0.003)};
}

// --- the minimal loop ---------------------------------------------------------------------------

struct MinimalVessel {
    VECTOR3 rpos, rvel, vrot;
    MATRIX3 R;
    double tanks[kTanks];
    std::vector<ThrusterSpec> thrusters;
};

double MinimalMass(const MinimalVessel &v) {
    double m = kEmptyMass;
    for (double t : v.tanks) m += t;
    return m;
}

VECTOR3 Gravity(const VECTOR3 &r) {
    const double r2 = dotp(r, r), rr = std::sqrt(r2);
    return r * (-kMu / (r2 * rr));
}

VECTOR3 AngularAccel(const VECTOR3 &w, const VECTOR3 &torque, const VECTOR3 &inertia) {
    const VECTOR3 m = torque + crossp(w, _V(inertia.x * w.x, inertia.y * w.y, inertia.z * w.z));
    return _V(m.x / inertia.x, m.y / inertia.y, m.z / inertia.z);
}

void MinimalStep(MinimalVessel &v, double dt) {
    // The same air as the host's: the ambient pressure at the altitude above the mean radius.
    const double pressure = vhost::StandardAtmosphere(length(v.rpos) - kRadius).pressure;
    const double m0 = MinimalMass(v);
    VECTOR3 force{}, torque{};
    for (const ThrusterSpec &t : v.thrusters) {
        if (!(t.level > 0.0) || v.tanks[t.tank] <= 0.0 || !(t.ispVac > 0.0)) continue;
        const double flow = t.level * t.max0 / t.ispVac;  // kg/s
        const double isp = t.ispVac - (t.ispVac - t.ispRef) * pressure / kReferencePressure;
        const VECTOR3 f = t.dir * (flow * isp);
        force += f;
        torque += crossp(f, t.pos);
        v.tanks[t.tank] -= flow * dt;
    }
    const double m1 = MinimalMass(v);
    const double mass = m1 < m0 ? (m0 - m1) / std::log(m0 / m1) : m0;
    const VECTOR3 accel = mul(v.R, force) / mass;

    // Translation.
    const VECTOR3 p = v.rpos, u = v.rvel;
    const VECTOR3 a1 = Gravity(p) + accel, v1 = u;
    const VECTOR3 a2 = Gravity(p + v1 * (0.5 * dt)) + accel, v2 = u + a1 * (0.5 * dt);
    const VECTOR3 a3 = Gravity(p + v2 * (0.5 * dt)) + accel, v3 = u + a2 * (0.5 * dt);
    const VECTOR3 a4 = Gravity(p + v3 * dt) + accel, v4 = u + a3 * dt;
    v.rpos = p + (v1 + (v2 + v3) * 2.0 + v4) * (dt / 6.0);
    v.rvel = u + (a1 + (a2 + a3) * 2.0 + a4) * (dt / 6.0);

    // Rotation.
    const VECTOR3 inertia = kPmi * mass, w0 = v.vrot;
    const VECTOR3 k1 = AngularAccel(w0, torque, inertia);
    const VECTOR3 k2 = AngularAccel(w0 + k1 * (0.5 * dt), torque, inertia);
    const VECTOR3 k3 = AngularAccel(w0 + k2 * (0.5 * dt), torque, inertia);
    const VECTOR3 k4 = AngularAccel(w0 + k3 * dt, torque, inertia);
    v.vrot = w0 + (k1 + (k2 + k3) * 2.0 + k4) * (dt / 6.0);
    const VECTOR3 w = (w0 + v.vrot) * 0.5;
    const double rate = length(w), angle = rate * dt;
    if (angle > 0.0) {
        const VECTOR3 k = w / rate;
        const MATRIX3 K = _M(0, k.z, -k.y, -k.z, 0, k.x, k.y, -k.x, 0), K2 = mul(K, K);
        const double s = std::sin(angle), c = 1.0 - std::cos(angle);
        MATRIX3 turn;
        for (int i = 0; i < 9; ++i) turn.data[i] = (i % 4 == 0 ? 1.0 : 0.0) + s * K.data[i] + c * K2.data[i];
        v.R = mul(v.R, turn);
    }
    // Keep the orientation orthonormal.
    const VECTOR3 z = unit(_V(v.R.m13, v.R.m23, v.R.m33));
    VECTOR3 y = _V(v.R.m12, v.R.m22, v.R.m32);
    y = unit(y - z * dotp(y, z));
    const VECTOR3 x = crossp(y, z);
    v.R = _M(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
}

// --- the host -----------------------------------------------------------------------------------

void AddHostVessel(vhost::HostWorld &world, int i, const std::vector<ThrusterSpec> &specs) {
    const Start st = StartOf(i);
    VESSELSTATUS s{};
    s.rpos = st.rpos;
    s.rvel = st.rvel;
    s.vrot = st.vrot;
    OBJHANDLE h = world.CreateVessel("stage" + std::to_string(i), "Physics/body", s);
    VESSEL *v = oapiGetVesselInterface(h);
    v->SetEmptyMass(kEmptyMass);
    v->SetPMI(kPmi);
    v->SetRotDrag(_V(0, 0, 0));
    PROPELLANT_HANDLE tanks[kTanks];
    for (auto &t : tanks) t = v->CreatePropellantResource(kTankMass);
    for (const ThrusterSpec &t : specs) {
        THRUSTER_HANDLE th = v->CreateThruster(t.pos, t.dir, t.max0, tanks[t.tank], t.ispVac, t.ispRef,
                                               t.ispRef > 0 ? kReferencePressure : 0.0);
        v->SetThrusterLevel(th, t.level);
    }
}

MinimalVessel MinimalOf(int i, const std::vector<ThrusterSpec> &specs) {
    const Start st = StartOf(i);
    MinimalVessel v{st.rpos, st.rvel, st.vrot, _M(1, 0, 0, 0, 1, 0, 0, 0, 1), {}, specs};
    for (double &t : v.tanks) t = kTankMass;
    return v;
}

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// Each iteration: a round of frames of the host with kVessels such vessels, then the same number of
// steps of the minimal loop over as many vessels. Counters: ns per vessel-step of each, and their
// ratio over the whole run.
void BM_FirstStageVesselHostAgainstMinimal(benchmark::State &state) {
    const std::vector<ThrusterSpec> specs = FirstStageThrusters();
    vhost::HostSettings settings;
    settings.root = VIREO_HOST_ROOT;
    vhost::HostWorld world(settings);
    std::vector<MinimalVessel> minimal;
    for (int i = 0; i < kVessels; ++i) {
        AddHostVessel(world, i, specs);
        minimal.push_back(MinimalOf(i, specs));
    }
    world.Step(kStep);  // vessels made outside a frame join from the next
    double host = 0, bare = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        for (int f = 0; f < kFramesPerRound; ++f) world.Step(kStep);
        const auto t1 = Clock::now();
        for (int f = 0; f < kFramesPerRound; ++f)
            for (MinimalVessel &v : minimal) MinimalStep(v, kStep);
        const auto t2 = Clock::now();
        benchmark::DoNotOptimize(minimal.data());
        host += Seconds(t0, t1);
        bare += Seconds(t1, t2);
    }
    const double steps = static_cast<double>(state.iterations()) * kFramesPerRound * kVessels;
    state.counters["host_ns"] = 1e9 * host / steps;
    state.counters["minimal_ns"] = 1e9 * bare / steps;
    state.counters["ratio"] = bare > 0 ? host / bare : 0.0;
    state.SetItemsProcessed(static_cast<int64_t>(steps));
}
BENCHMARK(BM_FirstStageVesselHostAgainstMinimal)->Repetitions(5)->ReportAggregatesOnly(false);

}  // namespace
