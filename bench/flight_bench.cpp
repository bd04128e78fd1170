// Whole flights with the real modules: the default scenario (the vehicle launched from the pad by its
// autopilot, boosters, core and fairing shed as vessels of their own) flown to orbit, and the cost of
// one frame of the vehicle climbing on its first stage. The items counted are frames.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "HostWorld.h"

namespace {

constexpr double kFrame_s = 0.1;
constexpr double kOrbitReached_s = 600.0;  // the upper stage has cut off by then

void LoadDefault(vhost::HostWorld &world) {
    std::string error;
    if (!world.LoadScenario("Scenarios/Default.scn", error)) throw std::runtime_error(error);
}

vhost::HostSettings Settings() {
    vhost::HostSettings settings;
    settings.root = VIREO_HOST_ROOT;
    return settings;
}

void BM_DefaultScenarioToOrbit(benchmark::State &state) {
    for (auto _ : state) {
        vhost::HostWorld world(Settings());
        LoadDefault(world);
        world.RunUntil(kOrbitReached_s, kFrame_s);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kOrbitReached_s / kFrame_s));
}
BENCHMARK(BM_DefaultScenarioToOrbit)->Unit(benchmark::kMillisecond);

// Frames 40 s into the climb: nine boosters, pad, guidance and attitude laws all at work.
void BM_FirstStageFrame(benchmark::State &state) {
    vhost::HostWorld world(Settings());
    LoadDefault(world);
    world.RunUntil(40.0, kFrame_s);
    for (auto _ : state) world.Step(0.001);
    state.SetItemsProcessed(state.iterations());
}
// A fixed count keeps every measured frame within the first stage (5 s of flight).
BENCHMARK(BM_FirstStageFrame)->Iterations(5000);

// The vehicle's own frame callback alone, 40 s into the climb, called as the host calls it once per
// frame (the world holds still meanwhile, the callback's timers run on). Each call is timed; the
// counters give the median and the 90th percentile of one call, less the clock's own cost.
void BM_FirstStageCallback(benchmark::State &state) {
    using Clock = std::chrono::steady_clock;
    vhost::HostWorld world(Settings());
    LoadDefault(world);
    world.RunUntil(40.0, kFrame_s);
    // The vehicle's object is a VESSEL2 (its class derives from VESSEL3).
    auto *vehicle = static_cast<VESSEL2 *>(world.Interface("Vireo9"));
    if (!vehicle) throw std::runtime_error("no vehicle");
    constexpr double kCallStep_s = 0.001;
    std::vector<double> calls, clock;
    calls.reserve(static_cast<size_t>(state.max_iterations));
    clock.reserve(static_cast<size_t>(state.max_iterations));
    double t = world.SimTime();
    for (auto _ : state) {
        const auto a = Clock::now();
        vehicle->clbkPreStep(t, kCallStep_s, world.Mjd());
        const auto b = Clock::now();
        const auto c = Clock::now();
        calls.push_back(std::chrono::duration<double, std::nano>(b - a).count());
        clock.push_back(std::chrono::duration<double, std::nano>(c - b).count());
        t += kCallStep_s;
    }
    auto median = [](std::vector<double> &x, double q) {
        auto at = x.begin() + static_cast<std::ptrdiff_t>(q * static_cast<double>(x.size() - 1));
        std::nth_element(x.begin(), at, x.end());
        return *at;
    };
    const double overhead = median(clock, 0.5);
    state.counters["median_ns"] = median(calls, 0.5) - overhead;
    state.counters["p90_ns"] = median(calls, 0.9) - overhead;
    state.counters["clock_ns"] = overhead;
    state.SetItemsProcessed(state.iterations());
}
// As many calls as the frame benchmark makes frames: 5 s of the first stage's autopilot.
BENCHMARK(BM_FirstStageCallback)->Iterations(5000)->Repetitions(5);

}  // namespace
