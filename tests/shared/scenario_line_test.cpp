// Saved value texts: reals in the line's fixed-point formats, read back to within their printed digits
// and saved again as the same text; no value can make a line too long for the host to read back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "scenario_values.h"

namespace {

TEST(ScenarioLine, RealsInTheirFixedPointFormats) {
    struct Case {
        double value;
        int decimals;
        const char *text;
    };
    // The writer's rule: a real takes exactly its line's decimals, rounded to the nearest (not cut
    // off), and is held within the bound. pi/2, 28.5 degrees in radians, a timer and an age that a
    // flight sums up frame by frame (a hair below and above a round value), and a negative value that
    // rounds away from zero. No case lies on a rounding tie: which way a tie goes is the C library's
    // business, not the rule's.
    const Case cases[] = {
        {0.5, 4, "0.5000"},
        {200000.0, 1, "200000.0"},
        {0.0, 2, "0.00"},
        {-10.0, 4, "-10.0000"},
        {7.0, 0, "7"},
        {1.5707963267948966, 4, "1.5708"},
        {0.49741883681838395, 4, "0.4974"},
        {120.09999999999745, 4, "120.1000"},
        {56.000000000000526, 4, "56.0000"},
        {-2.71828, 2, "-2.72"},
        // Beyond the bound a value is written as the bound it would be read back as.
        {1e300, 1, "1000000000.0"},
        {-5e9, 4, "-1000000000.0000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_STREQ(ScenarioLine().Real(c.value, c.decimals).Text(), c.text);
    }
    EXPECT_STREQ(ScenarioLine().Int(3).Real(0.25, 4).Int(-7).Real(0.1, 1).Text(), "3 0.2500 -7 0.1");
}

TEST(ScenarioLine, AnyValueReadsBackWithinItsDigitsSavesAgainAlikeAndTenFitTheLine) {
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-300, 300), decimals(0, 6);
    for (int i = 0; i < 20000; ++i) {
        double values[10];
        int places[10];
        ScenarioLine line;
        for (int k = 0; k < 10; ++k) {
            // Every third value near the bound's magnitude, where a double holds the fewest decimals.
            values[k] = std::ldexp(mantissa(rng), k % 3 == 0 ? exponent(rng) % 31 : exponent(rng));
            places[k] = decimals(rng);
            line.Real(values[k], places[k]);
        }
        ASSERT_LE(std::strlen(line.Text()), 249u) << line.Text();  // with a key of five, within 255
        double back[10] = {};
        ScenarioValues read(line.Text());
        for (double &b : back) read.Real(b);
        ScenarioLine again;
        for (int k = 0; k < 10; ++k) {
            // Half a unit of the last printed decimal, and what a double can hold of that.
            const double unit = std::pow(10.0, -places[k]);
            const double bounded = BoundScenarioReal(values[k]);
            ASSERT_LE(std::fabs(back[k] - bounded), unit / 2 + std::fabs(bounded) * 1e-15) << line.Text();
            again.Real(back[k], places[k]);
        }
        ASSERT_STREQ(again.Text(), line.Text());
    }
}

}  // namespace
