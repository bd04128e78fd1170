// Class files: the host's items (Module, Mass, Size, MeshName) and those the modules read in their
// set-up (LargeFairing, Adaptor, ...). A vessel of the class is created on the ground and flies one
// frame.
#include <string>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzz::ScratchFile file("Config/Vessels", ".cfg", data, size);
    vhost::HostWorld world(fuzz::Settings());
    VESSELSTATUS status{};
    status.status = 1;
    status.vdata[0] = _V(-80.604 * RAD, 28.6083 * RAD, 0.0);
    if (world.CreateVessel("Fuzzed", file.Name(), status)) {
        world.Step(0.1);
        world.ScenarioText();
    }
    return 0;
}
