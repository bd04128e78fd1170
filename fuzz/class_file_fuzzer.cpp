// Class files: the host's items (Module, Mass, Size, MeshName) and those the modules read in their
// set-up (LargeFairing, Adaptor, ...). A vessel of the class is created, on the ground or in orbit by
// the input's length, flies one frame and is saved.
#include <string>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzz::ScratchFile file("Config/Vessels", ".cfg", data, size);
    vhost::HostWorld world(fuzz::Settings());
    VESSELSTATUS status{};
    if (size % 2 == 0) {
        status.status = 1;
        status.vdata[0] = _V(-80.604 * RAD, 28.6083 * RAD, 0.0);  // longitude, latitude, heading
    } else {
        status.rpos = _V(6671010.0, 0.0, 0.0);  // m
        status.rvel = _V(0.0, 0.0, 7730.0);     // m/s
    }
    if (world.CreateVessel("Fuzzed", file.Name(), status)) {
        world.Step(0.1);
        world.ScenarioText();
    }
    return 0;
}
