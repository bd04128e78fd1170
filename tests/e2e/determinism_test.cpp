// The same flight in two runner processes at once gives the same world, record and timeline to the last
// byte: the default scenario from the pad to orbit, shed parts and their seeded behaviour included.
#include <gtest/gtest.h>

#include <string>

#include "flight_process.h"
#include "temp_dir.h"

namespace {

TEST(Determinism, TwoRunnersFlyingTheDefaultScenarioEndInTheSameWorld) {
    vtest::TempDir dir("e2e_flight");
    const char *const kOutputs[] = {"world.json", "record.csv", "timeline"};
    auto file = [&](int runner, const char *output) {
        return dir.File(std::to_string(runner) + "_" + output);
    };
    pid_t runners[2];
    for (int i = 0; i < 2; ++i) {
        runners[i] =
            e2e::StartFlight({"--dump", file(i, "world.json"), "--record", file(i, "record.csv"), "Default"},
                             file(i, "timeline"));
        ASSERT_GT(runners[i], 0);
    }
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(e2e::WaitFlight(runners[i]), 0) << e2e::ReadFile(file(i, "timeline"));
    for (const char *output : kOutputs) {
        const std::string first = e2e::ReadFile(file(0, output));
        ASSERT_GT(first.size(), 1000u) << output;
        EXPECT_TRUE(first == e2e::ReadFile(file(1, output))) << "the two runners' " << output << " differ";
    }
}

}  // namespace
