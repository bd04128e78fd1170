/*
 * Gives the fuzzers their host root, from VIREO_FUZZ_ROOT when set and the built-in root
 * otherwise, and writes each input under that root to a scratch file that its destructor removes.
 */
#include "fuzz_support.h"

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fuzz {

const std::string &HostRoot() {
    // Read once, on the first call: later changes to the environment are not seen.
    static const std::string root =
        std::getenv("VIREO_FUZZ_ROOT") ? std::getenv("VIREO_FUZZ_ROOT") : VIREO_HOST_ROOT;
    return root;
}

vhost::HostSettings Settings() {
    vhost::HostSettings s;
    s.root = HostRoot();
    return s;
}

ScratchFile::ScratchFile(const std::string &folder, const std::string &ext, const uint8_t *data,
                         size_t size) {
    static unsigned long count = 0;
    std::filesystem::create_directories(HostRoot() + "/" + folder + "/Fuzz");
    // The process id and the counter keep names apart; the name omits folder and extension, as the
    // class files' fuzzer passes it to CreateVessel.
    name_ = "Fuzz/f" + std::to_string(getpid()) + "_" + std::to_string(count++);
    path_ = HostRoot() + "/" + folder + "/" + name_ + ext;
    std::ofstream out(path_, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", path_.c_str());
        std::abort();
    }
}

ScratchFile::~ScratchFile() { std::remove(path_.c_str()); }

}  // namespace fuzz
