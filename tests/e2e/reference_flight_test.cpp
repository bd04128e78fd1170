// Results pinned across commits: every build flies its reference flight in the runner, and the record
// stays within the stated tolerances of the one kept in reference/. scripts/regen-reference writes new
// references when a change moves the flights on purpose, and says why in reference/regenerated.log.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "flight_process.h"
#include "record_compare.h"
#include "temp_dir.h"

namespace {

// Eight columns carry tolerances. vessel and landed have none, so they must match as text.
const char kHeader[] =
    "time (s),vessel,altitude (m),longitude (deg),latitude (deg),speed (m/s),groundspeed (m/s),"
    "vertical_speed (m/s),mass (kg),main_level (0..1),landed (0/1)\n";
const char kRow1[] = "1.000,Vireo9,38.563,-80.60585960,28.60829999,407.865,0.000,0.000,161102.000,0.0000,1\n";
const char kRow2[] =
    "2.000,Vireo9,1200.000,-80.60000000,28.60000000,500.000,100.000,50.000,150000.000,1.0000,0\n";

// same says whether CompareRecord must return "" for this record against the reference.
struct CompareCase {
    const char *what;
    std::string record;
    bool same;
};

TEST(ReferenceRecord, DiffersBeyondTheTolerancesOnly) {
    const std::string reference = std::string(kHeader) + kRow1 + kRow2;
    const std::string row2 = kRow2;
    // Replaces only the first occurrence of `from` in row 2. Each `from` is chosen so that its
    // first match falls in the intended field.
    auto with = [&](const std::string &from, const std::string &to) {
        std::string r = row2;
        r.replace(r.find(from), from.size(), to);
        return std::string(kHeader) + kRow1 + r;
    };
    // "more rows between" inserts kRow1 with its time changed to 1.100, which the search skips. "a
    // row out of time" puts row 2 first, so the record row at time 1 is found after it and time 2
    // can no longer be reached. "a field missing" drops the landed field, leaving ten fields.
    const CompareCase cases[] = {
        {"itself", reference, true},
        {"more rows between", std::string(kHeader) + kRow1 + "1.100" + (kRow1 + 5) + kRow2, true},
        {"altitude 0.9 m off", with("1200.000", "1200.900"), true},
        {"altitude 1.1 m off", with("1200.000", "1198.900"), false},
        {"longitude 0.9e-5 deg off", with("-80.60000000", "-80.60000900"), true},
        {"longitude 1.1e-5 deg off", with("-80.60000000", "-80.60001100"), false},
        {"latitude 1.1e-5 deg off", with("28.60000000", "28.60001100"), false},
        {"speed 0.009 m/s off", with("500.000", "500.009"), true},
        {"speed 0.011 m/s off", with("500.000", "500.011"), false},
        {"groundspeed 0.011 m/s off", with("100.000", "99.989"), false},
        {"vertical speed 0.011 m/s off", with(",50.000", ",50.011"), false},
        {"mass 0.09 kg off", with("150000.000", "150000.090"), true},
        {"mass 0.11 kg off", with("150000.000", "149999.890"), false},
        {"main level 0.0011 off", with("1.0000", "0.9989"), false},
        {"another vessel", with("Vireo9", "Vireo_SRB_1"), false},
        {"landed", with(",0\n", ",1\n"), false},
        {"a number that is not", with("500.000", "nan"), false},
        {"a field missing", with(",0\n", "\n"), false},
        {"ends early", std::string(kHeader) + kRow1, false},
        {"a row out of time", std::string(kHeader) + kRow2 + kRow1, false},
        {"another header", std::string("time (s),vessel\n") + kRow1 + kRow2, false},
        {"empty", "", false},
    };
    for (const CompareCase &c : cases) {
        const std::string diff = e2e::CompareRecord(reference, c.record);
        // The message carries the diff, so a wrong verdict shows which difference was found.
        EXPECT_EQ(diff.empty(), c.same) << c.what << ": " << diff;
    }
}

// Splits the comma list in VIREO_REFERENCE_BUILDS. Empty items are dropped, so a trailing comma
// adds no build and an empty list adds none at all.
std::vector<std::string> Builds() {
    std::vector<std::string> builds;
    std::istringstream in(VIREO_REFERENCE_BUILDS);
    std::string b;
    while (std::getline(in, b, ','))
        if (!b.empty()) builds.push_back(b);
    return builds;
}

class ReferenceFlight : public ::testing::TestWithParam<std::string> {};

TEST_P(ReferenceFlight, StaysWithinTheToleranceOfItsReference) {
    const std::string build = GetParam();
    const std::string refDir = VIREO_REFERENCE_DIR;
    // ReadFile returns empty for a missing file, so the assertion below catches both a missing
    // reference and an empty one.
    const std::string reference = e2e::ReadFile(refDir + "/" + build + ".csv");
    ASSERT_FALSE(reference.empty()) << "no reference record for " << build << " (scripts/regen-reference)";

    vtest::TempDir dir("e2e_flight");
    std::vector<std::string> args;
    std::istringstream options(e2e::ReadFile(refDir + "/flight.options"));
    // The options file is split on whitespace into separate arguments, with no quoting.
    for (std::string a; options >> a;) args.push_back(a);
    // The record path and the scenario come after the options. The scenario is the last argument.
    args.insert(args.end(), {"--record", dir.File("record.csv"), "Scenarios/Reference/" + build});
    // The timeline file holds the runner's stdout and stderr, and it is shown when the run fails.
    ASSERT_EQ(e2e::RunFlight(args, dir.File("timeline")), 0) << e2e::ReadFile(dir.File("timeline"));
    EXPECT_EQ(e2e::CompareRecord(reference, e2e::ReadFile(dir.File("record.csv"))), "") << build;
}

// Each build name becomes the test name, so build names may contain only characters gtest allows
// in parameter names: letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Builds, ReferenceFlight, ::testing::ValuesIn(Builds()),
                         [](const ::testing::TestParamInfo<std::string> &param) { return param.param; });

}  // namespace
