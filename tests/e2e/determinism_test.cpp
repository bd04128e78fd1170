// The same flight twice gives the same world to the last bit: the default scenario from the pad to
// orbit, shed parts and their random-free and seeded behaviour included.
#include <gtest/gtest.h>

#include <string>

#include "HostWorld.h"

namespace {

constexpr double kDt = 0.1;        // s, frame
constexpr double kUntil = 600.0;   // s, the upper stage has cut off by then

// The world's whole state (every vessel's record and the event log) after the flight.
std::string FlyDefault() {
    vhost::HostSettings settings;
    settings.root = VIREO_HOST_ROOT;
    vhost::HostWorld world(settings);
    std::string error;
    EXPECT_TRUE(world.LoadScenario("Scenarios/Default.scn", error)) << error;
    world.RunUntil(kUntil, kDt);
    return world.ToJson();
}

TEST(Determinism, TwoFlightsOfTheDefaultScenarioEndInTheSameWorld) {
    const std::string first = FlyDefault();
    const std::string second = FlyDefault();
    ASSERT_GT(first.size(), 1000u);
    EXPECT_TRUE(first == second) << "the two flights differ";
}

}  // namespace
