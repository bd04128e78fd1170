// Class configuration files: Config/Vessels/<class>.cfg in the host root, `key = value` lines. Keys
// compare without regard to case; booleans read TRUE or FALSE.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "file_tags.h"

namespace vhost {

struct ClassFile : FileTag {
    static constexpr FileKind kKind = FileKind::ClassFile;
    ClassFile() : FileTag(kKind) {}
    std::string path;
    std::vector<std::pair<std::string, std::string>> items;  // in file order
    const std::string *Find(const std::string &key) const;   // the first item of that key
};

// A class name is a relative path below Config/Vessels made of plain names (no "..", no absolute
// path), so a scenario cannot point the host at files elsewhere.
bool ValidClassName(const std::string &name);
// Null with an error text when the name is invalid or the file is missing or unreadable.
std::unique_ptr<ClassFile> LoadClassFile(const std::string &root, const std::string &className,
                                         std::string &error);

}  // namespace vhost
