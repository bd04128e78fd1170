/*
 * Keeps one process-wide registry of meshes read from the root's Meshes folder, guarded by a
 * single mutex. A handle is the address of its record, and records are never removed, so a handle
 * stays valid for the whole process. LoadMesh first looks for a record with the same file path and
 * returns it. Otherwise it reads the file, takes the group count from the first valid GROUPS line
 * and appends a new record. MeshName and MeshGroupCount turn a handle back into its record through
 * Resolve.
 */
#include "mesh_files.h"

#include <memory>
#include <mutex>
#include <sstream>
#include <vector>

#include "class_file.h"
#include "root_files.h"

namespace vhost {

namespace {

// path is the key that makes loading the same file twice return one handle; name is the text the
// caller passed.
struct MeshFile {
    std::string path;
    std::string name;
    // Stays 0 when the file has no usable GROUPS line.
    DWORD groups = 0;
};

std::mutex g_meshMutex;
std::vector<std::unique_ptr<MeshFile>> g_meshes;

// Compares the handle against each record's address before using it, so an unknown handle gives
// null instead of being dereferenced.
MeshFile *Resolve(MESHHANDLE h) {
    std::lock_guard<std::mutex> lock(g_meshMutex);
    for (const auto &m : g_meshes)
        if (reinterpret_cast<MESHHANDLE>(m.get()) == h) return m.get();
    return nullptr;
}

}  // namespace

MESHHANDLE LoadMesh(const std::string &root, const std::string &name, std::string *refusal) {
    // Names come from class files and scenarios: like class names they must stay below the root's folder.
    if (!ValidClassName(name)) return nullptr;
    std::string path = root + "/Meshes/" + name + ".msh";
    {
        std::lock_guard<std::mutex> lock(g_meshMutex);
        for (const auto &m : g_meshes)
            if (m->path == path) return reinterpret_cast<MESHHANDLE>(m.get());
    }
    std::string text, error;
    bool missing = false;
    if (!ReadRootFile(root, path, kMaxMeshBytes, text, error, &missing)) {
        // A file that simply does not exist leaves refusal empty; only other failures, such as a
        // path outside the root, report their reason.
        if (refusal && !missing) *refusal = error;
        return nullptr;
    }
    std::istringstream in(text);
    auto m = std::make_unique<MeshFile>();
    m->path = path;
    m->name = name;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        std::string key;
        long n = 0;
        // The scan stops at the first line that starts with GROUPS and has a non-negative number;
        // a GROUPS line with a negative or missing number is skipped and the search goes on.
        if (ls >> key && key == "GROUPS" && ls >> n && n >= 0) {
            m->groups = static_cast<DWORD>(n);
            break;
        }
    }
    std::lock_guard<std::mutex> lock(g_meshMutex);
    g_meshes.push_back(std::move(m));
    return reinterpret_cast<MESHHANDLE>(g_meshes.back().get());
}

std::string MeshName(MESHHANDLE h) {
    MeshFile *m = Resolve(h);
    return m ? m->name : std::string();
}

DWORD MeshGroupCount(MESHHANDLE h) {
    MeshFile *m = Resolve(h);
    return m ? m->groups : 0;
}

}  // namespace vhost
