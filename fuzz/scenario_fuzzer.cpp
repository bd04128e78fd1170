// Scenario files, whole, through the host's loader with the real modules: the host's vessel lines and
// every module's own lines (the launch vehicle's FAIR, SRBS, ANMS, SOST, SOPR; the pad's UMB, TOWER,
// TIMR; the spent parts' ANMS). A loaded scenario flies a frame, its focus vessel gets the keys that
// start separations and sequences from whatever state the lines set, and it flies and is saved again.
#include <cstdio>
#include <string>

#include "fuzz_support.h"

namespace {

const DWORD kKeys[] = {OAPI_KEY_V, OAPI_KEY_G, OAPI_KEY_J, OAPI_KEY_N,
                       OAPI_KEY_J, OAPI_KEY_B, OAPI_KEY_K, OAPI_KEY_SUBTRACT};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzz::ScratchFile file("Scenarios", ".scn", data, size);
    // The platform plug-ins by the input's length, so that both sides of every sound and graphics-client
    // branch are met by inputs that differ in a byte.
    vhost::HostSettings settings = fuzz::Settings();
    settings.sound = size % 2 == 1;
    settings.graphicsClient = size % 4 >= 2;
    {
        vhost::HostWorld world(settings);
        std::string error;
        if (world.LoadScenario(file.Path(), error)) {
            world.Step(0.1);
            for (DWORD key : kKeys) world.SendKey(key);
            world.Step(0.1);
            world.Step(0.1);
            world.ScenarioText();
        }
    }
    // The sound plug-in's log would grow with every input.
    std::remove((fuzz::HostRoot() + "/SoundClient.log").c_str());
    return 0;
}
