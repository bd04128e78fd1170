// Scenario files read back as they were saved: a scenario that loads is saved, the saved text loaded
// into a new world and saved again, and the two saved texts must be the same. Modules and the host
// rely on this for load, save, load chains (no value drifts, no line is lost or split).
#include <cstdio>
#include <string>

#include "fuzz_support.h"

namespace {

// The saved text of the scenario in the given file, or false when it does not load.
bool SavedText(const std::string &path, std::string &text) {
    vhost::HostWorld world(fuzz::Settings());
    std::string error;
    if (!world.LoadScenario(path, error)) return false;
    text = world.ScenarioText();
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string first, second;
    {
        fuzz::ScratchFile file("Scenarios", ".scn", data, size);
        if (!SavedText(file.Path(), first)) return 0;
    }
    fuzz::ScratchFile saved("Scenarios", ".scn", reinterpret_cast<const uint8_t *>(first.data()), first.size());
    if (!SavedText(saved.Path(), second)) {
        std::fprintf(stderr, "a saved scenario does not load:\n%s", first.c_str());
        __builtin_trap();
    }
    if (first != second) {
        std::fprintf(stderr, "saved once:\n%s\nsaved again:\n%s", first.c_str(), second.c_str());
        __builtin_trap();
    }
    return 0;
}
