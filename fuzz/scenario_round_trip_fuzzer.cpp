// Scenario files read back as they were saved, in flight: a scenario that loads flies a few frames with
// keys to its focus vessel (separations, spin-up, autopilot) and is saved; the saved text is loaded into
// a new world and saved again, twice. Modules and the host rely on this for load, save, load chains: no
// value drifts, no line is lost or split, every tank and thruster level comes back where it was.
//
// The first two saves may differ only in the last digit a value was saved with: a value saved with
// fewer digits than it holds is rounded once, and what the restore derives from it follows. One value
// is derived from the place itself: the restore raises a target inclination below the latitude to the
// latitude, so a vessel that flew towards a pole may come back with a higher one. An attached vessel's
// RPOS, RVEL, AROT and VROT are not read back: the load places it from its attachment, so only the
// second and third saves compare them. The third save must equal the second.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz_support.h"

namespace {

constexpr int kFrames = 10;
constexpr double kFrameLength = 0.5;  // s
// Keys a frame may bring, the first none: chosen per frame from a hash of the input.
const char *const kKeys[] = {"", "", "V", "N", "J", "G", "E", "SUBTRACT", "Shift+G", "B", "K"};
constexpr unsigned kKeyCount = sizeof kKeys / sizeof kKeys[0];

uint64_t Hash(const uint8_t *data, size_t size) {
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 1099511628211ull;
    return h;
}

// The scenario loaded into a new world, optionally flown, and saved; false with the loader's error
// when it does not load.
bool SavedText(const std::string &scenario, uint64_t keys, bool fly, std::string &saved, std::string &error) {
    fuzz::ScratchFile file("Scenarios", ".scn", reinterpret_cast<const uint8_t *>(scenario.data()),
                           scenario.size());
    vhost::HostWorld world(fuzz::Settings());
    if (!world.LoadScenario(file.Path(), error)) return false;
    for (int frame = 0; fly && frame < kFrames; ++frame) {
        DWORD key = 0;
        bool shift = false, ctrl = false;
        const char *name = kKeys[keys % kKeyCount];
        keys /= kKeyCount;
        if (*name && vhost::HostWorld::ParseKey(name, key, shift, ctrl)) world.SendKey(key, shift, ctrl);
        world.Step(kFrameLength);
    }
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

struct Word {
    std::string text;
    bool inclination;  // the first value of a vehicle's "SOPR" line
    bool placed;       // a value of an attached vessel's RPOS, RVEL, AROT or VROT line
};

std::vector<Word> Words(const std::string &text) {
    std::istringstream lines(text);
    std::vector<std::string> all;
    for (std::string line; std::getline(lines, line);) all.push_back(line);
    std::vector<Word> words;
    std::string w;
    bool attached = false;  // the vessel block being read holds an ATTACHED line
    for (size_t i = 0; i < all.size(); ++i) {
        std::istringstream in(all[i]);
        std::string key;
        in >> key;
        // A vessel block opens with "name:class" at the start of a line (a name may hold blanks).
        if (!all[i].empty() && all[i][0] != ' ' && all[i].find(':') != std::string::npos) {
            attached = false;
            for (size_t j = i + 1; j < all.size(); ++j) {
                std::istringstream next(all[j]);
                std::string k;
                next >> k;
                if (k == "END") break;
                if (k == "ATTACHED") attached = true;
            }
        }
        const bool placed = attached && (key == "RPOS" || key == "RVEL" || key == "AROT" || key == "VROT");
        bool first = true, sopr = false;
        for (std::istringstream again(all[i]); again >> w;) {
            words.push_back({w, sopr, placed && !first});
            sopr = first && w == "SOPR";
            first = false;
        }
    }
    return words;
}

bool SameUpToLastDigits(const std::string &a, const std::string &b) {
    const std::vector<Word> wa = Words(a), wb = Words(b);
    if (wa.size() != wb.size()) return false;
    for (size_t i = 0; i < wa.size(); ++i) {
        if (wa[i].text == wb[i].text || wa[i].placed) continue;
        double unit = 0;
        if (!LastDigitUnit(wa[i].text, unit)) return false;
        const double x = std::strtod(wa[i].text.c_str(), nullptr), y = std::strtod(wb[i].text.c_str(), nullptr);
        if (wa[i].inclination && std::fabs(y) >= std::fabs(x)) continue;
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
    const uint64_t keys = Hash(data, size);
    if (!SavedText(std::string(reinterpret_cast<const char *>(data), size), keys, true, first, error)) return 0;
    if (!SavedText(first, 0, false, second, error)) Fail("a saved scenario does not load", first, "loader: " + error);
    if (!SameUpToLastDigits(first, second)) Fail("a value changed beyond its last digit", first, second);
    if (!SavedText(second, 0, false, third, error)) Fail("a saved scenario does not load", second, "loader: " + error);
    if (second != third) Fail("a value changed in a second round", second, third);
    return 0;
}
