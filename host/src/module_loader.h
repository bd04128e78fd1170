// Vessel modules: Modules/<name>.so of the host root, loaded once per process with local symbols and
// kept loaded (modules may hold module-wide objects for the whole run).
#pragma once

#include <string>

#include "Orbitersdk.h"

namespace vhost {

typedef VESSEL *(*OvcInitFunc)(OBJHANDLE, int);
typedef void (*OvcExitFunc)(VESSEL *);

struct ModuleLib {
    std::string name;
    std::string path;
    void *handle = nullptr;
    OvcInitFunc init = nullptr;
    OvcExitFunc exit = nullptr;
};

// A module name is a plain file name (no path), so a class file cannot make the host load code from
// elsewhere.
bool ValidModuleName(const std::string &name);
// Null with an error text when the name is invalid, the library is missing or lacks ovcInit/ovcExit.
ModuleLib *LoadModule(const std::string &root, const std::string &name, std::string &error);

}  // namespace vhost
