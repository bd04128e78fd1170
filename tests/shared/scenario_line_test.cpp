// Saved value texts: every value reads back as exactly the value written, round values keep their
// familiar form, and no value can make a line too long for the host to read back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "scenario_values.h"

namespace {

TEST(ScenarioLine, RealsKeepTheirDecimalsWhenExactAndFullDigitsOtherwise) {
    struct Case {
        double value;
        int decimals;
        const char *text;
    };
    // The long texts are the shortest decimal forms that read back exactly (as Python's repr writes
    // them): pi/2, 28.5 degrees in radians, 1/3.
    const Case cases[] = {
        {0.5, 4, "0.5000"},
        {200000.0, 1, "200000.0"},
        {0.0, 2, "0.00"},
        {-10.0, 4, "-10.0000"},
        {12.345, 2, "12.345"},
        {1.5707963267948966, 4, "1.5707963267948966"},
        {0.49741883681838395, 4, "0.49741883681838395"},
        {1.0 / 3.0, 4, "0.3333333333333333"},
        {1e300, 1, "1e+300"},
        {-1e-300, 4, "-1e-300"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_STREQ(ScenarioLine().Real(c.value, c.decimals).Text(), c.text);
    }
    EXPECT_STREQ(ScenarioLine().Int(3).Real(0.25, 4).Int(-7).Real(0.1, 1).Text(), "3 0.2500 -7 0.1");
}

TEST(ScenarioLine, AnyValueReadsBackExactlyAndTenFitTheLine) {
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-300, 300), decimals(0, 6);
    for (int i = 0; i < 20000; ++i) {
        double values[10];
        ScenarioLine line;
        for (double &v : values) {
            v = std::ldexp(mantissa(rng), exponent(rng));
            line.Real(v, decimals(rng));
        }
        ASSERT_LE(std::strlen(line.Text()), 249u) << line.Text();  // with a key of five, within 255
        double back[10] = {};
        ScenarioValues read(line.Text());
        for (double &b : back) read.Real(b);
        for (int k = 0; k < 10; ++k) {
            // The reader holds reals within +-kMaxScenarioReal, so beyond it only the bound comes back.
            ASSERT_EQ(back[k], BoundScenarioReal(values[k])) << line.Text();
        }
    }
}

}  // namespace
