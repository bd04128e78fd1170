// Glue compiled into every vessel module: hands the module's handle to the host when the module is
// loaded, and exports the module's version and build date.
#include <dlfcn.h>

#include "Orbitersdk.h"

namespace {

// The date every module reports as its interface version.
constexpr const char *kModuleVersionDate = "Aug 28 2016";

__attribute__((constructor)) void OnModuleLoad() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&OnModuleLoad), &info) != 0) InitLib(info.dli_fbase);
}

}  // namespace

DLLCLBK int GetModuleVersion() {
    static const int version = Date2Int(kModuleVersionDate);
    return version;
}

DLLCLBK const char *ModuleDate() { return __DATE__; }
