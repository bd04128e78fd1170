// Whole flights with the real modules: the default scenario (the vehicle launched from the pad by its
// autopilot, boosters, core and fairing shed as vessels of their own) flown to orbit, and the cost of
// one frame of the vehicle climbing on its first stage. The items counted are frames.
#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>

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

}  // namespace
