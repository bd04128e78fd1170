/*
 * Reads host files under two guards. ResolveInsideRoot follows links with realpath and refuses any
 * result that lies outside the real path of the root. ReadRegularFile opens without blocking,
 * refuses anything that is not a regular file or is over the size limit, then reads no more than
 * the size fstat reported. ReadRootFile runs both in turn and reads the resolved path, so the file
 * it reads is the one that was checked. Each function reports failure through `error`, and sets
 * `missing` only when errno is ENOENT.
 */
#include "root_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace vhost {

namespace {

bool RealPath(const std::string &path, std::string &out) {
    // With a null buffer, realpath allocates the result itself, so it has to be released with
    // free.
    char *p = realpath(path.c_str(), nullptr);
    if (!p) return false;
    out = p;
    std::free(p);
    return true;
}

}  // namespace

bool ResolveInsideRoot(const std::string &root, const std::string &path, std::string &resolved,
                       std::string &error, bool *missing) {
    if (missing) *missing = false;
    std::string realRoot;
    if (!RealPath(root, realRoot)) {
        error = "cannot find the host root " + root + ": " + std::strerror(errno);
        return false;
    }
    if (!RealPath(path, resolved)) {
        if (missing) *missing = errno == ENOENT;
        error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    // The slash keeps "/data/rootx" from passing as inside "/data/root". It also means the root
    // itself does not pass, because "/data/root" does not begin with "/data/root/". The root "/"
    // already ends in a slash; adding another would give "//", which nothing matches.
    const std::string prefix = realRoot == "/" ? realRoot : realRoot + "/";
    if (resolved.compare(0, prefix.size(), prefix) != 0) {
        error = path + " leads to " + resolved + ", outside the host root";
        return false;
    }
    return true;
}

bool ReadRegularFile(const std::string &path, size_t maxBytes, std::string &text, std::string &error,
                     bool *missing) {
    if (missing) *missing = false;
    // Non-blocking, so that opening a FIFO does not wait for a writer.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (missing) *missing = errno == ENOENT;
        error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat st;
    bool ok = fstat(fd, &st) == 0;
    if (!ok) {
        error = "cannot read " + path + ": " + std::strerror(errno);
    } else if (!S_ISREG(st.st_mode)) {
        error = path + " is not a regular file";
        ok = false;
    } else if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        // The shift rounds down to whole MiB, so a limit below 1 MiB is reported as 0 MiB.
        error = path + " is larger than " + std::to_string(maxBytes >> 20) + " MiB";
        ok = false;
    }
    // This runs only after open succeeds. A refusal from fstat, from the file type or from the
    // size therefore leaves `text` empty, while a failed open leaves it untouched.
    text.clear();
    if (ok) {
        text.resize(static_cast<size_t>(st.st_size));
        size_t got = 0;
        // A file that grows while it is read is cut at the size it had.
        while (got < text.size()) {
            ssize_t n = read(fd, &text[got], text.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                error = "cannot read " + path + ": " + std::strerror(errno);
                ok = false;
                break;
            }
            // End of file before the expected size means the file shrank, and the resize below
            // cuts `text` to the bytes actually read.
            if (n == 0) break;
            got += static_cast<size_t>(n);
        }
        // This also runs after a read error, so `text` keeps whatever was read before the failure.
        text.resize(got);
    }
    close(fd);
    return ok;
}

bool ReadRootFile(const std::string &root, const std::string &path, size_t maxBytes, std::string &text,
                  std::string &error, bool *missing) {
    std::string resolved;
    if (!ResolveInsideRoot(root, path, resolved, error, missing)) return false;
    return ReadRegularFile(resolved, maxBytes, text, error, missing);
}

}  // namespace vhost
