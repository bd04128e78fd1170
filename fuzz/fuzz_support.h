// What the fuzz targets share: the build's host root, and fuzz input laid out as a file in it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "HostWorld.h"

namespace fuzz {

// The build directory, which is a host root (Modules/, Config/Vessels/, Meshes/, Scenarios/), or the
// copy of it that VIREO_FUZZ_ROOT names: long runs on a copy go on while the build lays out its own.
const std::string &HostRoot();

// Settings of a world on the build's host root.
vhost::HostSettings Settings();

// The input as a file <folder>/Fuzz/<stem><ext> below the host root, removed when the object goes.
// The stem carries the process id and a count, so parallel fuzz jobs and the host's caches of names
// (meshes live for the whole process) never meet.
class ScratchFile {
public:
    ScratchFile(const std::string &folder, const std::string &ext, const uint8_t *data, size_t size);
    ~ScratchFile();
    ScratchFile(const ScratchFile &) = delete;
    ScratchFile &operator=(const ScratchFile &) = delete;

    // "Fuzz/<stem>": the name below the folder (a class name below Config/Vessels, a mesh name below
    // Meshes).
    const std::string &Name() const { return name_; }
    const std::string &Path() const { return path_; }

private:
    std::string name_;
    std::string path_;
};

}  // namespace fuzz
