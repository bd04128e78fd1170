// Scenario files, whole, through the host's loader with the real modules: the host's vessel lines and
// every module's own lines (the launch vehicle's FAIR, SRBS, ANMS, SOST, SOPR; the pad's UMB, TOWER,
// TIMR; the spent parts' ANMS). A loaded scenario flies one frame and is saved again, so the state the
// lines set is also used.
#include <string>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzz::ScratchFile file("Scenarios", ".scn", data, size);
    vhost::HostWorld world(fuzz::Settings());
    std::string error;
    if (world.LoadScenario(file.Path(), error)) {
        world.Step(0.1);
        world.ScenarioText();
    }
    return 0;
}
