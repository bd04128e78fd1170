// Scenario files read back as they were saved, in flight: a scenario that loads flies a few frames with
// keys to its focus vessel (separations, spin-up, autopilot) and is saved; the saved text is loaded into
// a new world and saved again, twice. Modules and the host rely on this for load, save, load chains: no
// value drifts, no line is lost or split, every tank and thruster level comes back where it was, and an
// attached vessel comes back where its attachment holds it.
//
// Every save writes each value as its line's format prints it, and such a text, read back and saved
// again, gives the same text; so the first two saves are the same text but for two values that the restore
// derives from others: it raises a target inclination below the latitude to the latitude, so a vessel that
// flew towards a pole may come back with a higher one; and it works the cut-off altitude out from the perigee
// altitude as read back, which may land one printed digit (0.1 m) away from the one worked out from the
// perigee in flight. The third save must equal the second.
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

// Values of a vehicle's "SOPR" line that the restore derives.
enum class Derived { NONE, INCLINATION, CUTOFF };

struct Word {
    std::string text;
    Derived derived;
};

std::vector<Word> Words(const std::string &text) {
    std::vector<Word> words;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::string key, w;
        std::istringstream in(line);
        in >> key;
        words.push_back({key, Derived::NONE});
        for (int value = 1; in >> w; ++value) {
            Derived d = Derived::NONE;
            if (key == "SOPR" && value == 1) d = Derived::INCLINATION;
            if (key == "SOPR" && value == 4) d = Derived::CUTOFF;
            words.push_back({w, d});
        }
    }
    return words;
}

// The same words, but a target inclination may have been raised to the latitude and a cut-off
// altitude moved by one printed digit.
bool SameButDerivedValues(const std::string &a, const std::string &b) {
    const std::vector<Word> wa = Words(a), wb = Words(b);
    if (wa.size() != wb.size()) return false;
    for (size_t i = 0; i < wa.size(); ++i) {
        if (wa[i].text == wb[i].text) continue;
        if (wa[i].derived == Derived::NONE || wa[i].derived != wb[i].derived) return false;
        char *endA = nullptr, *endB = nullptr;
        const double x = std::strtod(wa[i].text.c_str(), &endA), y = std::strtod(wb[i].text.c_str(), &endB);
        if (*endA || *endB) return false;
        if (wa[i].derived == Derived::INCLINATION && !(std::fabs(y) >= std::fabs(x))) return false;
        if (wa[i].derived == Derived::CUTOFF && !(std::fabs(y - x) <= 0.1 + 1e-6)) return false;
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
    if (!SameButDerivedValues(first, second)) Fail("a value changed in the first round", first, second);
    if (!SavedText(second, 0, false, third, error))
        Fail("a saved scenario does not load", second, "loader: " + error);
    if (second != third) Fail("a value changed in a second round", second, third);
    return 0;
}
