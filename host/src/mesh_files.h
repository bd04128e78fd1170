// Meshes of the host root: a mesh exists when Meshes/<name>.msh exists; its group count comes from a
// line "GROUPS <n>" in it. Loaded meshes live for the whole process, so a module may keep the handle.
#pragma once

#include <string>

#include "Orbitersdk.h"

namespace vhost {

// Null when the name is not a relative path of plain names (as class names), or the file does not exist
// or cannot be read (or is not a regular file inside the host root: then the reason is in `refusal`).
MESHHANDLE LoadMesh(const std::string &root, const std::string &name, std::string *refusal = nullptr);
std::string MeshName(MESHHANDLE h);
DWORD MeshGroupCount(MESHHANDLE h);

}  // namespace vhost
