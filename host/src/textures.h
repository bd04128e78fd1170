// Registered exhaust and particle textures: names only (nothing is drawn). Process-wide, so a module
// may keep the handle.
#pragma once

#include <string>

#include "Orbitersdk.h"

namespace vhost {

SURFHANDLE RegisterTexture(const char *name);
std::string TextureName(SURFHANDLE h);

}  // namespace vhost
