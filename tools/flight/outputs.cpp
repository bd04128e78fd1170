/*
 * Opens each run output early, so that a failure shows before the flight while a file that already
 * exists keeps its content until the first write. Open records the file's identity with fstat.
 * Apart and ApartFromTimeline compare that identity with another output's and with stdout's, so
 * they only mean something after Open. Write truncates a regular file once, on its first call, and
 * the destructor removes a file that Open created but nothing was written to.
 */
#include "outputs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace flight {

namespace {

// Two opened files are one when they are the same file, a character device (a terminal, /dev/null)
// apart: a file, a pipe or a socket.
bool Same(const struct stat &a, const struct stat &b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && !S_ISCHR(a.st_mode);
}

}  // namespace

OutputFile::~OutputFile() {
    if (file_ != nullptr) std::fclose(file_);
    if (made_ && !written_) unlink(path_.c_str());
}

bool OutputFile::Open(std::string &error) {
    // O_EXCL shows whether this call made the file; only then may the destructor unlink it. On
    // EEXIST the file is reopened without O_TRUNC, so its content stays.
    int fd = open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    made_ = fd >= 0;
    if (fd < 0 && errno == EEXIST) fd = open(path_.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd >= 0 && fstat(fd, &stat_) == 0) file_ = fdopen(fd, "w");
    if (file_ == nullptr) {
        if (fd >= 0) close(fd);
        return Failed(error);
    }
    return true;
}

bool OutputFile::Write(const std::string &text, std::string &error) {
    if (!written_) {
        written_ = true;
        // Truncating at the first write rather than at open is what leaves a failed run's file
        // untouched; a pipe or device is written as it is.
        if (S_ISREG(stat_.st_mode) && ftruncate(fileno(file_), 0) != 0) return Failed(error);
    }
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) return Failed(error);
    return true;
}

bool OutputFile::Close(std::string &error) {
    // Clearing file_ first keeps the destructor from closing the stream a second time, even when
    // fclose fails.
    FILE *f = std::exchange(file_, nullptr);
    if (std::fclose(f) != 0) return Failed(error);
    return true;
}

bool OutputFile::Apart(const OutputFile &other, std::string &error) const {
    if (!Same(stat_, other.stat_)) return true;
    error = other.option_ + " " + other.path_ + " and " + option_ + " " + path_ +
            " are one file: one output would overwrite the other";
    return false;
}

bool OutputFile::ApartFromTimeline(std::string &error) const {
    struct stat timeline {};
    if (fstat(STDOUT_FILENO, &timeline) != 0 || !Same(stat_, timeline)) return true;
    error = option_ + " " + path_ + " is the timeline's file (stdout): the two would mix";
    return false;
}

bool OutputFile::Failed(std::string &error) const {
    error = "cannot write " + path_ + ": " + std::strerror(errno);
    return false;
}

}  // namespace flight
