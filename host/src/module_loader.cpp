/*
 * Loads vessel module libraries from the root's Modules folder and keeps each one in a
 * process-wide list, so every library stays loaded for the rest of the process. The name is
 * checked first, then resolved to a path inside the root, which must be a regular file. The
 * resolved path is the key: a second request for the same file returns the record already made. A
 * library is kept only when it exports both ovcInit and ovcExit.
 */
#include "module_loader.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <memory>
#include <mutex>
#include <vector>

#include "root_files.h"

namespace vhost {

namespace {
std::mutex g_modMutex;
std::vector<std::unique_ptr<ModuleLib>> g_modules;
}  // namespace

// Rejects an empty name, one longer than 128 characters, "." and "..", and any name holding a
// forward or backward slash.
bool ValidModuleName(const std::string &name) {
    if (name.empty() || name.size() > 128 || name == "." || name == "..") return false;
    return name.find('/') == std::string::npos && name.find('\\') == std::string::npos;
}

ModuleLib *LoadModule(const std::string &root, const std::string &name, std::string &error) {
    if (!ValidModuleName(name)) {
        error = "invalid module name \"" + name + "\"";
        return nullptr;
    }
    // The library must be a regular file inside the host root, links followed: its code runs in the host.
    std::string path, why;
    struct stat st;
    if (!ResolveInsideRoot(root, root + "/Modules/" + name + ".so", path, why)) {
        error = "cannot load module " + name + ": " + why;
        return nullptr;
    }
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "cannot load module " + name + ": " + path + " is not a regular file";
        return nullptr;
    }
    // The lock is held across the search and dlopen, so two threads loading the same library
    // cannot both open it and add two records.
    std::lock_guard<std::mutex> lock(g_modMutex);
    for (const auto &m : g_modules)
        if (m->path == path) return m.get();
    // RTLD_NOW resolves every symbol at once, so a library with unresolved references fails here
    // rather than at its first call; RTLD_LOCAL keeps its symbols from serving libraries loaded
    // later.
    void *h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        const char *e = dlerror();
        error = "cannot load module " + name + ": " + (e ? e : path);
        return nullptr;
    }
    auto m = std::make_unique<ModuleLib>();
    m->name = name;
    m->path = path;
    m->handle = h;
    m->init = reinterpret_cast<OvcInitFunc>(dlsym(h, "ovcInit"));
    m->exit = reinterpret_cast<OvcExitFunc>(dlsym(h, "ovcExit"));
    if (!m->init || !m->exit) {
        error = "module " + name + " does not export ovcInit and ovcExit";
        // A library without both entry points is closed again and never added to the list.
        dlclose(h);
        return nullptr;
    }
    g_modules.push_back(std::move(m));
    return g_modules.back().get();
}

}  // namespace vhost
