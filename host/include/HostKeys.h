// Key names as the flight runner's --key reads them and the timeline writes them: the host's key codes
// without their "OAPI_KEY_" ("V", "RETURN", "NUMPAD1"), in any case, with "Shift+" and/or "Ctrl+" in
// front. The modifier keys themselves, and Alt, have no name.
#pragma once

#include <string>
#include <vector>

#include "Orbitersdk.h"

namespace vhost {

struct KeyName {
    const char *name;
    DWORD code;
};

// Every key that has a name, in the order of their codes.
OAPIFUNC std::vector<KeyName> KeyNames();

// Reads "[Shift+][Ctrl+]NAME"; false with the reason when it names no key: `unknown key "Enter"` with
// the nearest names, or that keys take no Alt.
OAPIFUNC bool ReadKeyName(const std::string &text, DWORD &key, bool &shift, bool &ctrl, std::string &error);

}  // namespace vhost
