// Reading the host's files: only regular files of a bounded size, so a device or a FIFO given as a
// class file or scenario is refused instead of read without end; and files of the host root only
// where their path, links followed, stays inside the root.
#pragma once

#include <cstddef>
#include <string>

namespace vhost {

constexpr size_t kMaxClassFileBytes = size_t(1) << 20;  // 1 MiB
constexpr size_t kMaxScenarioBytes = size_t(64) << 20;  // 64 MiB
constexpr size_t kMaxMeshBytes = size_t(64) << 20;      // 64 MiB

// The real path of `path` (links followed) when it lies inside the real path of `root`; otherwise
// false with the reason in `error` (`missing` tells a path that does not exist).
bool ResolveInsideRoot(const std::string &root, const std::string &path, std::string &resolved,
                       std::string &error, bool *missing = nullptr);

// The whole content of a regular file of at most maxBytes. False with the reason in `error` (the
// path included); `missing` tells a file that does not exist from one that cannot be used.
bool ReadRegularFile(const std::string &path, size_t maxBytes, std::string &text, std::string &error,
                     bool *missing = nullptr);

// Both: a file of the host root.
bool ReadRootFile(const std::string &root, const std::string &path, size_t maxBytes, std::string &text,
                  std::string &error, bool *missing = nullptr);

}  // namespace vhost
