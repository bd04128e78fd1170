// Heap allocations per frame after set-up, with the real modules: every build of the launch vehicle
// flown from the launch complex to orbit by its autopilot, shedding its parts as vessels of their own
// (the pad, the vehicle and every spent part take their frames), without and with the sound plug-in
// and the graphics client. Every operator new of the process (host and modules) is counted.
//
// Frames in which vessels come or go or the event log grows are set apart: a new vessel and a logged
// event need memory of their own. Every other frame should allocate nothing: "steady_allocs" is the
// count over all of them and should read 0.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "HostWorld.h"

namespace {

std::atomic<unsigned long> g_allocations{0};

void *Allocate(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void *p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void *AllocateAligned(std::size_t size, std::align_val_t align) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    const std::size_t a = static_cast<std::size_t>(align);
    if (void *p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}

}  // namespace

void *operator new(std::size_t size) { return Allocate(size); }
void *operator new[](std::size_t size) { return Allocate(size); }
void *operator new(std::size_t size, const std::nothrow_t &) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void *operator new[](std::size_t size, const std::nothrow_t &tag) noexcept { return operator new(size, tag); }
void *operator new(std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void *operator new[](std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void operator delete(void *p) noexcept { std::free(p); }
void operator delete[](void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }
void operator delete[](void *p, std::size_t) noexcept { std::free(p); }
void operator delete(void *p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void *p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void *p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void *p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

constexpr double kFrame_s = 0.1;
constexpr double kFlight_s = 900.0;  // every build has cut off its last stage by then
constexpr int kSetUpFrames = 2;      // creation ends with the first frame

std::vector<std::string> Builds() {
    std::vector<std::string> builds;
    std::stringstream list(VIREO_LAUNCH_VEHICLE_BUILDS);
    for (std::string b; std::getline(list, b, ',');) builds.push_back(b);
    return builds;
}

// The vehicle of a build on position A of the pad, launch autopilot armed; a file of its own.
std::string WriteScenario(const std::string &build) {
    const std::string path = "/tmp/alloc_bench_" + std::to_string(getpid()) + "_" + build + ".scn";
    std::ofstream out(path);
    out << "BEGIN_ENVIRONMENT\n  System Sol\n  Date MJD 60000.5\nEND_ENVIRONMENT\n\n"
           "BEGIN_FOCUS\n  Ship LV\nEND_FOCUS\n\nBEGIN_SHIPS\n"
           "Bastion:bastion\n  STATUS Landed Earth\n  POS -80.604 28.6083\n  HEADING 0\nEND\n"
           "LV:"
        << build
        << "\n  STATUS Orbiting Earth\n  RPOS 0 0 0\n  RVEL 0 0 0\n"
           "  ATTACHED 0:0,Bastion\n  SOST 0 1 0 0 0\nEND\nEND_SHIPS\n";
    if (!out) throw std::runtime_error("cannot write " + path);
    return path;
}

// Args: index of the build, platform plug-ins (0 none, 1 sound and graphics client).
void BM_AllocationsPerFrame(benchmark::State &state) {
    const std::string build = Builds().at(static_cast<size_t>(state.range(0)));
    const std::string scenario = WriteScenario(build);
    state.SetLabel(build + (state.range(1) ? " sound+graphics" : ""));
    unsigned long steadyAllocs = 0, steadyFrames = 0, eventFrames = 0, vesselsSeen = 0;
    for (auto _ : state) {
        vhost::HostSettings settings;
        settings.root = VIREO_HOST_ROOT;
        settings.sound = settings.graphicsClient = state.range(1) != 0;
        vhost::HostWorld world(settings);
        std::string error;
        if (!world.LoadScenario(scenario, error)) throw std::runtime_error(error);
        for (int i = 0; i < kSetUpFrames; ++i) world.Step(kFrame_s);
        size_t vessels = world.Vessels().size();
        vesselsSeen += vessels;
        while (world.SimTime() < kFlight_s) {
            const size_t events = world.Events().size();
            const unsigned long before = g_allocations.load(std::memory_order_relaxed);
            world.Step(kFrame_s);
            const unsigned long allocs = g_allocations.load(std::memory_order_relaxed) - before;
            const size_t now = world.Vessels().size();  // allocates: after the count
            if (world.Events().size() != events || now != vessels) {
                ++eventFrames;
                vesselsSeen += now > vessels ? now - vessels : 0;
                vessels = now;
            } else {
                steadyAllocs += allocs;
                ++steadyFrames;
            }
        }
    }
    std::remove(scenario.c_str());
    const double runs = static_cast<double>(state.iterations());
    state.counters["steady_allocs"] = static_cast<double>(steadyAllocs);
    state.counters["steady_frames"] = steadyFrames / runs;
    state.counters["event_frames"] = eventFrames / runs;
    state.counters["vessels"] = vesselsSeen / runs;
}

void Arguments(benchmark::internal::Benchmark *b) {
    const int builds = static_cast<int>(Builds().size());
    for (int platform = 0; platform < 2; ++platform)
        for (int i = 0; i < builds; ++i) b->Args({i, platform});
}
BENCHMARK(BM_AllocationsPerFrame)->Apply(Arguments)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
