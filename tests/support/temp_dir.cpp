/*
 * Makes a folder with a unique name through mkdtemp, writes files into it, and removes it with
 * everything inside when the object is destroyed. A function-local static gives one such folder
 * per process.
 */
#include "temp_dir.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace vtest {

namespace fs = std::filesystem;

TempDir::TempDir(const std::string &prefix) {
    const std::string pattern = (fs::temp_directory_path() / (prefix + "_XXXXXX")).string();
    // mkdtemp replaces the Xs in place, so it needs a writable buffer ending in NUL.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data())) throw std::runtime_error("cannot make a temporary folder " + pattern);
    path_ = name.data();
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing.
    fs::remove_all(path_, ec);
}

std::string TempDir::Write(const std::string &name, const std::string &text) const {
    const fs::path path = File(name);
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    // The stream is checked after close, so a failed flush also counts.
    if (!out) throw std::runtime_error("cannot write " + path.string());
    return path.string();
}

const TempDir &ProcessTempDir() {
    // Made on the first call and destroyed at process exit.
    static const TempDir dir("vireo_test");
    return dir;
}

void LinkTree(const std::string &from, const std::string &to) {
    fs::create_directories(fs::path(to).parent_path());
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::create_hard_links);
}

}  // namespace vtest
