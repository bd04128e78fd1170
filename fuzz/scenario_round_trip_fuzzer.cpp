// Scenario files read back as they were saved, in flight: a scenario that loads flies a few frames with
// keys to its focus vessel (separations, spin-up, autopilot) and is saved; the saved text is loaded into
// a new world and saved again, twice. Modules and the host rely on this for load, save, load chains: no
// value drifts, no line is lost or split, every tank and thruster level comes back where it was, and an
// attached vessel comes back where its attachment holds it.
//
// Every save holds each value exactly, so the first two saves are the same text but for one value
// that the restore derives from the place itself: it raises a target inclination below the latitude
// to the latitude, so a vessel that flew towards a pole may come back with a higher one. The third
// save must equal the second.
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

struct Word {
    std::string text;
    bool inclination;  // the first value of a vehicle's "SOPR" line
};

std::vector<Word> Words(const std::string &text) {
    std::vector<Word> words;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        bool first = true, sopr = false;
        std::string w;
        for (std::istringstream in(line); in >> w;) {
            words.push_back({w, sopr});
            sopr = first && w == "SOPR";
            first = false;
        }
    }
    return words;
}

// The same words, but a target inclination may have been raised to the latitude.
bool SameButRaisedInclination(const std::string &a, const std::string &b) {
    const std::vector<Word> wa = Words(a), wb = Words(b);
    if (wa.size() != wb.size()) return false;
    for (size_t i = 0; i < wa.size(); ++i) {
        if (wa[i].text == wb[i].text) continue;
        if (!wa[i].inclination) return false;
        char *endA = nullptr, *endB = nullptr;
        const double x = std::strtod(wa[i].text.c_str(), &endA), y = std::strtod(wb[i].text.c_str(), &endB);
        if (*endA || *endB || !(std::fabs(y) >= std::fabs(x))) return false;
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
    if (!SavedText(std::string(reinterpret_cast<const char *>(data), size), keys, true, first, error))
        return 0;
    if (!SavedText(first, 0, false, second, error))
        Fail("a saved scenario does not load", first, "loader: " + error);
    if (!SameButRaisedInclination(first, second)) Fail("a value changed in the first round", first, second);
    if (!SavedText(second, 0, false, third, error))
        Fail("a saved scenario does not load", second, "loader: " + error);
    if (second != third) Fail("a value changed in a second round", second, third);
    return 0;
}
