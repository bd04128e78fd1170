// Floodlights over a simulated day at the pad's site: on while the sun is below the pad's horizon, off
// while it is above, and forced off by the K toggle.
#include <gtest/gtest.h>

#include "pad_test_support.h"

using namespace pad_test;

namespace {

constexpr double kDay_s = 86400;
constexpr double kStep_s = 60;

// Sine of the sun's elevation over the pad's horizontal plane; the host's sun is the global origin.
double SunElevationSine() {
    VECTOR3 pad, body;
    oapiGetGlobalPos(oapiGetVesselByName(kPad), &pad);
    oapiGetGlobalPos(oapiGetGbodyByName("Earth"), &body);
    return dotp(unit(-pad), unit(pad - body));
}

bool AllAlike(const std::vector<bool> &lights) {
    for (bool on : lights)
        if (on != lights.front()) return false;
    return true;
}

}  // namespace

TEST(PadFloodlights, FollowTheSunOverADay) {
    auto w = MakeWorld();
    Load(*w, PadScene{});
    int switches = 0, nightSteps = 0, daySteps = 0;
    bool wasOn = false;
    for (double t = 0; t < kDay_s; t += kStep_s) {
        w->Step(kStep_s);
        const std::vector<bool> lights = LightsOn(w->View(kPad));
        ASSERT_EQ(lights.size(), 4u);
        ASSERT_TRUE(AllAlike(lights)) << "at " << t << " s";
        const double elevation = SunElevationSine();
        // Near the horizon the step's own motion decides; away from it the sun does.
        if (elevation < -0.01) {
            EXPECT_TRUE(lights[0]) << "night at " << t << " s";
            ++nightSteps;
        } else if (elevation > 0.01) {
            EXPECT_FALSE(lights[0]) << "day at " << t << " s";
            ++daySteps;
        }
        if (lights[0] != wasOn) ++switches;
        wasOn = lights[0];
    }
    EXPECT_GT(nightSteps, 300);
    EXPECT_GT(daySteps, 300);
    EXPECT_EQ(switches, 2);
}

TEST(PadFloodlights, KeyKForcesThemOffEveryStep) {
    auto w = MakeWorld();
    Load(*w, PadScene{});
    double t = 0;
    while (SunElevationSine() > -0.1) {  // on to the night
        w->Step(kStep_s);
        t += kStep_s;
        ASSERT_LT(t, kDay_s);
    }
    w->Step(kStep_s);
    EXPECT_EQ(LightsOn(w->View(kPad)), std::vector<bool>(4, true));

    EXPECT_EQ(w->SendKey(OAPI_KEY_K), 1);
    for (int i = 0; i < 10; ++i) {
        w->Step(kStep_s);
        EXPECT_EQ(LightsOn(w->View(kPad)), std::vector<bool>(4, false));
    }
    EXPECT_EQ(w->SendKey(OAPI_KEY_K), 1);
    w->Step(kStep_s);
    EXPECT_EQ(LightsOn(w->View(kPad)), std::vector<bool>(4, true));
}
