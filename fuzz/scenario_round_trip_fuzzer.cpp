// Scenario files read back as they were saved: a scenario that loads is saved, and the saved text
// loaded into a new world and saved again, twice. The second save may differ from the first only in
// the last digit a value was saved with (a value saved with fewer digits than it holds is rounded
// once, and what depends on it follows), the third must equal the second. Modules and the host rely
// on this for load, save, load chains: no value drifts, no line is lost or split.
//
// Thruster levels are left out: the host sets them by index before clbkPostCreation, and a restore that
// deletes thrusters (a launch vehicle restored in a later stage) shifts the indices they were saved
// with. Only the attitude thrusters' levels are lost so, and their autopilot sets them every frame.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz_support.h"

namespace {

// The saved text of a scenario text, or false with the loader's error when it does not load.
bool SavedText(const std::string &scenario, std::string &saved, std::string &error) {
    fuzz::ScratchFile file("Scenarios", ".scn", reinterpret_cast<const uint8_t *>(scenario.data()),
                           scenario.size());
    vhost::HostWorld world(fuzz::Settings());
    if (!world.LoadScenario(file.Path(), error)) return false;
    saved = world.ScenarioText();
    return true;
}

// One unit in the last digit of a number as written ("175750.5": 0.1, "6.2e-05": 1e-06); false when
// the word is not a number.
bool LastDigitUnit(const std::string &word, double &unit) {
    char *end = nullptr;
    std::strtod(word.c_str(), &end);
    if (word.empty() || end != word.c_str() + word.size()) return false;
    const size_t e = word.find_first_of("eE");
    const std::string mantissa = word.substr(0, e);
    const size_t dot = mantissa.find('.');
    const int decimals = dot == std::string::npos ? 0 : static_cast<int>(mantissa.size() - dot - 1);
    const int exponent = e == std::string::npos ? 0 : std::atoi(word.c_str() + e + 1);
    unit = std::pow(10.0, exponent - decimals);
    return true;
}

// The words of a saved text without its thruster-level lines.
std::vector<std::string> Words(const std::string &text) {
    std::istringstream lines(text);
    std::vector<std::string> words;
    std::string line, w;
    while (std::getline(lines, line)) {
        std::istringstream in(line);
        if (!(in >> w) || w == "THLEVEL") continue;
        do words.push_back(w);
        while (in >> w);
    }
    return words;
}

bool SameUpToLastDigits(const std::string &a, const std::string &b) {
    const std::vector<std::string> wa = Words(a), wb = Words(b);
    if (wa.size() != wb.size()) return false;
    for (size_t i = 0; i < wa.size(); ++i) {
        if (wa[i] == wb[i]) continue;
        double unit = 0;
        if (!LastDigitUnit(wa[i], unit)) return false;
        const double x = std::strtod(wa[i].c_str(), nullptr), y = std::strtod(wb[i].c_str(), nullptr);
        if (!(std::fabs(x - y) <= unit * 1.000001)) return false;
    }
    return true;
}

[[noreturn]] void Fail(const char *what, const std::string &a, const std::string &b) {
    std::fprintf(stderr, "%s\n--- saved before:\n%s\n--- saved after:\n%s", what, a.c_str(), b.c_str());
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string first, second, third, error;
    if (!SavedText(std::string(reinterpret_cast<const char *>(data), size), first, error)) return 0;
    if (!SavedText(first, second, error)) Fail("a saved scenario does not load", first, "loader: " + error);
    if (!SameUpToLastDigits(first, second)) Fail("a value changed beyond its last digit", first, second);
    if (!SavedText(second, third, error)) Fail("a saved scenario does not load", second, "loader: " + error);
    if (Words(second) != Words(third)) Fail("a value changed in a second round", second, third);
    return 0;
}
