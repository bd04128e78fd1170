// How the host's costs grow with the number of vessels: loading a scenario of N plain vessels of a few
// classes, tearing the world down, deleting the vessels one by one, and the frame step of N launch
// vehicles in orbit (each with its module, thrusters and tanks). The items counted are vessels (for the
// frame step, vessel-steps), so a linear cost shows as the same rate at every N. BM_ScaleSideBySide
// times loading, tear-down and deletion at both sizes in turn within each iteration and gives the
// ratios of their sums.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "HostWorld.h"

namespace {

constexpr double kMu = 398600439968871.2;  // m^3/s^2
constexpr double kRadius = 6371010.0;      // m
const char *const kPlainClasses[] = {"Physics/body", "Plain/ballast"};

vhost::HostSettings Settings() {
    vhost::HostSettings settings;
    settings.root = VIREO_HOST_ROOT;
    return settings;
}

// A circular orbit from 200 km up, the i-th of a spread around the equator and in inclination.
VESSELSTATUS Orbit(int i) {
    double r = kRadius + 200e3 + 10.0 * i, a = 0.01 * i, v = std::sqrt(kMu / r);
    VESSELSTATUS s{};
    s.rpos = _V(r * std::cos(a), 0, r * std::sin(a));
    s.rvel = _V(-v * std::sin(a) * std::cos(0.001 * i), v * std::sin(0.001 * i), v * std::cos(a));
    return s;
}

// A scenario of n plain vessels in orbit, classes in turn; a file of its own, gone with the object.
class PlainScenario {
public:
    explicit PlainScenario(int n)
        : path_("/tmp/scale_bench_" + std::to_string(getpid()) + "_" + std::to_string(n) + ".scn") {
        std::ofstream out(path_);
        out << "BEGIN_ENVIRONMENT\n  System Sol\n  Date MJD 60000.5\nEND_ENVIRONMENT\n\nBEGIN_SHIPS\n";
        for (int i = 0; i < n; ++i) {
            const VESSELSTATUS s = Orbit(i);
            out << "V" << i << ":" << kPlainClasses[i % 2] << "\n  STATUS Orbiting Earth\n  RPOS " << s.rpos.x
                << " " << s.rpos.y << " " << s.rpos.z << "\n  RVEL " << s.rvel.x << " " << s.rvel.y << " "
                << s.rvel.z << "\nEND\n";
        }
        out << "END_SHIPS\n";
        if (!out) throw std::runtime_error("cannot write " + path_);
    }
    ~PlainScenario() { std::remove(path_.c_str()); }
    const std::string &Path() const { return path_; }

private:
    std::string path_;
};

std::unique_ptr<vhost::HostWorld> Load(const PlainScenario &scenario) {
    auto world = std::make_unique<vhost::HostWorld>(Settings());
    std::string error;
    if (!world->LoadScenario(scenario.Path(), error)) throw std::runtime_error(error);
    return world;
}

void BM_LoadScenario(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    PlainScenario scenario(n);
    std::unique_ptr<vhost::HostWorld> world;
    for (auto _ : state) {
        world = Load(scenario);
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// Evicts the caches: reads and writes a buffer far larger than the last-level cache.
void EvictCaches() {
    static std::vector<char> junk(64 << 20);
    for (size_t i = 0; i < junk.size(); i += 64) junk[i] = static_cast<char>(junk[i] + 1);
    benchmark::ClobberMemory();
}

// The world torn down right after loading it, or (cold) after the caches were swept.
void TimeTearDown(benchmark::State &state, bool cold) {
    const int n = static_cast<int>(state.range(0));
    PlainScenario scenario(n);
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<vhost::HostWorld> world = Load(scenario);
        if (cold) EvictCaches();
        state.ResumeTiming();
        world.reset();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// Every vessel deleted by its handle, in creation order.
void TimeDeleteEach(benchmark::State &state, bool cold) {
    const int n = static_cast<int>(state.range(0));
    PlainScenario scenario(n);
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<vhost::HostWorld> world = Load(scenario);
        std::vector<OBJHANDLE> handles;
        for (int i = 0; i < n; ++i) handles.push_back(oapiGetVesselByName(("V" + std::to_string(i)).c_str()));
        if (cold) EvictCaches();
        state.ResumeTiming();
        for (OBJHANDLE h : handles) world->DeleteVessel(h);
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// BM_TearDown and BM_DeleteEach time 1 000 vessels whose records the load has just left in the caches
// and 10 000 whose records it has mostly pushed out; the Cold ones time both sizes from swept caches,
// so their ratio shows how the host's own cost grows.
void BM_TearDown(benchmark::State &state) { TimeTearDown(state, false); }
void BM_DeleteEach(benchmark::State &state) { TimeDeleteEach(state, false); }
void BM_TearDownCold(benchmark::State &state) { TimeTearDown(state, true); }
void BM_DeleteEachCold(benchmark::State &state) { TimeDeleteEach(state, true); }

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

enum Phase { kLoad, kTearDown, kTearDownCold, kDelete, kDeleteCold, kPhases };

// One of each phase on the scenario of n vessels, as the benchmarks above time them; the seconds each
// took are added to `seconds`.
void TimeEachPhase(const PlainScenario &scenario, int n, double (&seconds)[kPhases]) {
    Clock::time_point t0 = Clock::now();
    std::unique_ptr<vhost::HostWorld> world = Load(scenario);
    Clock::time_point t1 = Clock::now();
    seconds[kLoad] += Seconds(t0, t1);
    world.reset();
    seconds[kTearDown] += Seconds(t1, Clock::now());
    world = Load(scenario);
    EvictCaches();
    t0 = Clock::now();
    world.reset();
    seconds[kTearDownCold] += Seconds(t0, Clock::now());
    for (Phase phase : {kDelete, kDeleteCold}) {
        world = Load(scenario);
        std::vector<OBJHANDLE> handles;
        for (int i = 0; i < n; ++i) handles.push_back(oapiGetVesselByName(("V" + std::to_string(i)).c_str()));
        if (phase == kDeleteCold) EvictCaches();
        t0 = Clock::now();
        for (OBJHANDLE h : handles) world->DeleteVessel(h);
        seconds[phase] += Seconds(t0, Clock::now());
        world.reset();
    }
}

// Loading, tear-down and deletion of 1 000 and 10 000 vessels side by side: each iteration times every
// phase at both sizes in turn, so that the machine's load weighs on both alike. Counters: the ratio of
// the 10 000 vessels' time to the 1 000's for each phase over the whole run.
void BM_ScaleSideBySide(benchmark::State &state) {
    const PlainScenario small(1000), large(10000);
    double seconds[2][kPhases] = {};
    for (auto _ : state) {
        TimeEachPhase(small, 1000, seconds[0]);
        TimeEachPhase(large, 10000, seconds[1]);
    }
    const char *const names[kPhases] = {"load", "teardown", "teardown_cold", "delete", "delete_cold"};
    for (int p = 0; p < kPhases; ++p) state.counters[names[p]] = seconds[1][p] / seconds[0][p];
}

// Frames of n launch vehicles in orbit, their modules taking part.
void BM_LaunchVehicleStep(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    vhost::HostWorld world(Settings());
    for (int i = 0; i < n; ++i)
        if (!world.CreateVessel("LV" + std::to_string(i), "vireo9_s37", Orbit(i)))
            throw std::runtime_error("cannot create a launch vehicle");
    world.Step(0.1);  // creation ends with the first frame
    for (auto _ : state) world.Step(0.1);
    state.SetItemsProcessed(state.iterations() * n);
}

BENCHMARK(BM_LoadScenario)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TearDown)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteEach)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
// Each iteration loads the scenario and sweeps the caches untimed: a fixed count keeps the run short.
BENCHMARK(BM_TearDownCold)->Arg(1000)->Arg(10000)->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteEachCold)->Arg(1000)->Arg(10000)->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScaleSideBySide)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LaunchVehicleStep)->Arg(10)->Arg(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
