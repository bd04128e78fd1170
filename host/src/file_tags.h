// The host's FILEHANDLE values point to one of these; the tag tells which kind a handle is, so a
// handle of the wrong kind is refused instead of misread.
#pragma once

#include <cstdint>

namespace vhost {

enum class FileKind : uint32_t { ClassFile = 0x43464731, ScenarioIn = 0x53434e31, ScenarioOut = 0x53434e32 };

struct FileTag {
    explicit FileTag(FileKind k) : kind(k) {}
    FileKind kind;
};

template <class T>
T *AsFile(void *h) {
    auto *tag = static_cast<FileTag *>(h);
    return tag && tag->kind == T::kKind ? static_cast<T *>(tag) : nullptr;
}

}  // namespace vhost
