// Cost of the host's frame step with many free vessels: every vessel integrated under gravity, air,
// thrust and rotation. The items counted are vessel-steps.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "HostWorld.h"

namespace {

constexpr double kMu = 398600439968871.2;  // m^3/s^2
constexpr double kRadius = 6371010.0;      // m

void BM_HostStep(benchmark::State &state) {
    const int count = static_cast<int>(state.range(0));
    vhost::HostSettings settings;
    settings.root = VIREO_HOST_ROOT;
    vhost::HostWorld world(settings);
    for (int i = 0; i < count; ++i) {
        // Circular orbits from 200 km up, spread around the equator and in inclination.
        double r = kRadius + 200e3 + 1e3 * i, a = 0.1 * i, v = std::sqrt(kMu / r);
        VESSELSTATUS s{};
        s.rpos = _V(r * std::cos(a), 0, r * std::sin(a));
        s.rvel = _V(-v * std::sin(a) * std::cos(0.01 * i), v * std::sin(0.01 * i), v * std::cos(a));
        s.vrot = _V(0.01, 0.02, 0.03);
        OBJHANDLE h = world.CreateVessel("b" + std::to_string(i), "Physics/body", s);
        VESSEL *ves = oapiGetVesselInterface(h);
        // A small engine burning throughout, so propulsion is part of the cost.
        PROPELLANT_HANDLE tank = ves->CreatePropellantResource(1e6);
        THRUSTER_HANDLE th = ves->CreateThruster(_V(0, 0, -1), _V(0, 0, 1), 10.0, tank, 3000.0);
        ves->SetThrusterLevel(th, 0.5);
    }
    for (auto _ : state) world.Step(0.1);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_HostStep)->Arg(1)->Arg(10)->Arg(100);

}  // namespace
