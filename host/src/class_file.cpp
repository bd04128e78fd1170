/*
 * Loads a vessel class file into key/value items kept in file order and serves the oapiReadItem_*
 * calls from them. LoadClassFile refuses class names that could leave the Config/Vessels directory
 * and any line whose value the host cannot use, so a returned file has passed those checks. The
 * read functions look items up by case-insensitive key, parse the text on each call, and write a
 * malformed value to the current world's log before returning false.
 */
#include "class_file.h"

#include <strings.h>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "Orbitersdk.h"
#include "root_files.h"
#include "text.h"
#include "world.h"

namespace vhost {

// The first matching item wins, so a later duplicate key is never seen.
const std::string *ClassFile::Find(const std::string &key) const {
    for (const auto &it : items)
        if (strcasecmp(it.first.c_str(), key.c_str()) == 0) return &it.second;
    return nullptr;
}

// For example, "a/" is refused: after the segment "a" the loop reaches start 2, equal to the size,
// and checks the empty last segment.
bool ValidClassName(const std::string &name) {
    if (name.empty() || name.size() > 200 || name.front() == '/') return false;
    size_t start = 0;
    // Using <= makes the loop check the segment after a final slash, even an empty one.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        std::string seg = name.substr(start, end - start);
        if (seg.empty() || seg == "." || seg == "..") return false;
        for (char c : seg)
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' ||
                  c == ' '))
                return false;
        start = end + 1;
    }
    return true;
}

namespace {

// A value the whole of which reads as a number too large for a double, infinity or not-a-number. One
// too small for a normal double is finite: it reads as the nearest subnormal or zero, as ParseDouble
// takes it.
bool NonFiniteNumber(const std::string &value) {
    if (value.empty()) return false;
    char *end = nullptr;
    double d = std::strtod(value.c_str(), &end);
    // Only a value that strtod reads to its very end counts; "1e999x" is not caught here.
    return end == value.c_str() + value.size() && !std::isfinite(d);
}

// The items the host itself reads from a class file, with the values they may take.
struct HostItem {
    const char *key;
    bool zeroAllowed;
    const char *meaning;
};
// Mass must be above zero, while Size may be zero; neither may be negative.
const HostItem kHostItems[] = {
    {"Mass", false, "a positive number (kg)"},
    {"Size", true, "a number not below 0 (m)"},
};

// The reason a line's value is impossible, or empty.
std::string Impossible(const std::string &key, const std::string &value) {
    // The finiteness check covers every key, not only the host items. Quoted values are cut to 64
    // characters in the message.
    if (NonFiniteNumber(value)) return key + " = " + value.substr(0, 64) + " is not a finite number";
    for (const HostItem &h : kHostItems) {
        if (strcasecmp(key.c_str(), h.key) != 0) continue;
        double d = 0;
        // For example, "Mass = 0" is refused because zero is not allowed for Mass, while "Size =
        // 0" passes.
        if (!ParseDouble(value, d) || d < 0 || (d == 0 && !h.zeroAllowed))
            return key + " must be " + h.meaning + ", not \"" + value.substr(0, 64) + "\"";
    }
    return std::string();
}

}  // namespace

std::unique_ptr<ClassFile> LoadClassFile(const std::string &root, const std::string &className,
                                         std::string &error) {
    if (!ValidClassName(className)) {
        error = "invalid vessel class name \"" + className + "\"";
        return nullptr;
    }
    auto f = std::make_unique<ClassFile>();
    f->path = root + "/Config/Vessels/" + className + ".cfg";
    std::string text, why;
    bool missing = false;
    // The missing flag tells a class that does not exist apart from a file that exists but cannot
    // be read.
    if (!ReadRootFile(root, f->path, kMaxClassFileBytes, text, why, &missing)) {
        error = (missing ? "unknown vessel class \"" : "unusable vessel class \"") + className + "\": " + why;
        return nullptr;
    }
    std::istringstream in(text);
    std::string line;
    // lineNo counts blank and comment lines too, so an error cites the line's real place in the
    // file.
    for (int lineNo = 1; std::getline(in, line); ++lineNo) {
        std::string item = Trim(StripComment(line));
        size_t eq = item.find('=');
        // A line without '=' is skipped without an error.
        if (item.empty() || eq == std::string::npos) continue;
        std::string key = Trim(item.substr(0, eq)), value = Trim(item.substr(eq + 1));
        std::string reason = Impossible(key, value);
        // The first impossible value ends the whole load, and no partly read file is returned.
        if (!reason.empty()) {
            error = f->path + ":" + std::to_string(lineNo) + ": " + reason;
            return nullptr;
        }
        f->items.emplace_back(std::move(key), std::move(value));
    }
    return f;
}

}  // namespace vhost

using namespace vhost;

namespace {

// Null when the item name is null or the handle yields no class file.
const std::string *Item(FILEHANDLE f, const char *item) {
    ClassFile *cf = AsFile<ClassFile>(f);
    return cf && item ? cf->Find(item) : nullptr;
}

// Nothing is logged when no world is current.
void BadValue(FILEHANDLE f, const char *item, const std::string &value) {
    if (World *w = CurrentWorld())
        w->WriteLog("malformed value \"" + value.substr(0, 64) + "\" of item " + item + " in " +
                    AsFile<ClassFile>(f)->path);
}

}  // namespace

bool oapiReadItem_string(FILEHANDLE f, const char *item, char *string) {
    const std::string *v = Item(f, item);
    if (!v || !string) return false;
    // The value is cut to fit 256 characters, so the caller's buffer must hold that many.
    CopyTruncated(*v, string, 256);
    return true;
}

bool oapiReadItem_float(FILEHANDLE f, const char *item, double &d) {
    const std::string *v = Item(f, item);
    if (!v) return false;
    if (!ParseDouble(*v, d)) {
        BadValue(f, item, *v);
        return false;
    }
    return true;
}

bool oapiReadItem_int(FILEHANDLE f, const char *item, int &i) {
    const std::string *v = Item(f, item);
    if (!v) return false;
    if (!ParseInt(*v, i)) {
        BadValue(f, item, *v);
        return false;
    }
    return true;
}

bool oapiReadItem_bool(FILEHANDLE f, const char *item, bool &b) {
    const std::string *v = Item(f, item);
    if (!v) return false;
    // Only TRUE or FALSE, in any case, are accepted; values such as 1 or yes are logged as
    // malformed.
    if (strcasecmp(v->c_str(), "TRUE") == 0) {
        b = true;
    } else if (strcasecmp(v->c_str(), "FALSE") == 0) {
        b = false;
    } else {
        BadValue(f, item, *v);
        return false;
    }
    return true;
}

bool oapiReadItem_vec(FILEHANDLE f, const char *item, VECTOR3 &vec) {
    const std::string *v = Item(f, item);
    if (!v) return false;
    double x[3];
    // Exactly three numbers are needed; on failure vec keeps its old value, since only the local
    // array was written.
    if (!ParseDoubles(*v, x, 3)) {
        BadValue(f, item, *v);
        return false;
    }
    vec = _V(x[0], x[1], x[2]);
    return true;
}
