// The files a run writes (--record, --dump, --save).
#pragma once

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <utility>

namespace flight {

// A file the run writes. It is opened before the flight, so that a folder that does not exist or a file
// that may not be written stops the run before it starts, and what the file holds stays as it is until
// the first write. A file the opening made and nothing was written to goes again.
class OutputFile {
public:
    OutputFile(std::string option, std::string path) : option_(std::move(option)), path_(std::move(path)) {}
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;
    ~OutputFile();

    bool Given() const { return !path_.empty(); }
    bool Open(std::string &error);
    // The first write replaces what a regular file held; a device or a pipe is written as it is.
    bool Write(const std::string &text, std::string &error);
    // Writes what is buffered and closes: a full disk often shows only here.
    bool Close(std::string &error);

    // False, with the reason, when this open file is `other`'s or the timeline's (stdout): one would
    // overwrite or mix into the other. A device other than those (/dev/null) may serve several.
    bool Apart(const OutputFile &other, std::string &error) const;
    bool ApartFromTimeline(std::string &error) const;

private:
    bool Failed(std::string &error) const;

    std::string option_, path_;
    FILE *file_ = nullptr;
    struct stat stat_ {};
    bool made_ = false;     // the file did not exist before Open
    bool written_ = false;  // Write was called
};

}  // namespace flight
