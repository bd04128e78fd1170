/*
 * Interns texture names: each distinct name gets one heap string whose address serves as its
 * handle, and lookups in both directions search the list under one mutex. Handles stay valid as
 * the vector grows because the strings themselves never move.
 */
#include "textures.h"

#include <memory>
#include <mutex>
#include <vector>

namespace vhost {

namespace {
std::mutex g_texMutex;
std::vector<std::unique_ptr<std::string>> g_textures;
}  // namespace

SURFHANDLE RegisterTexture(const char *name) {
    if (!name) return nullptr;
    std::lock_guard<std::mutex> lock(g_texMutex);
    for (const auto &t : g_textures)
        if (*t == name) return reinterpret_cast<SURFHANDLE>(t.get());
    g_textures.push_back(std::make_unique<std::string>(name));
    return reinterpret_cast<SURFHANDLE>(g_textures.back().get());
}

std::string TextureName(SURFHANDLE h) {
    std::lock_guard<std::mutex> lock(g_texMutex);
    for (const auto &t : g_textures)
        if (reinterpret_cast<SURFHANDLE>(t.get()) == h) return *t;
    return std::string();
}

}  // namespace vhost
