// Mesh files: the group count the host reads from their "GROUPS <n>" line.
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // Mesh handles live for the whole process: one world serves every input.
    static vhost::HostWorld world(fuzz::Settings());
    fuzz::ScratchFile file("Meshes", ".msh", data, size);
    MESHHANDLE mesh = oapiLoadMeshGlobal(file.Name().c_str());
    if (!mesh) __builtin_trap();  // the file exists, so the mesh does
    oapiMeshGroupCount(mesh);
    return 0;
}
