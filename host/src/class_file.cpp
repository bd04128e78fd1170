#include "class_file.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <strings.h>

#include "Orbitersdk.h"
#include "text.h"
#include "world.h"

namespace vhost {

const std::string *ClassFile::Find(const std::string &key) const {
    for (const auto &it : items)
        if (strcasecmp(it.first.c_str(), key.c_str()) == 0) return &it.second;
    return nullptr;
}

bool ValidClassName(const std::string &name) {
    if (name.empty() || name.size() > 200 || name.front() == '/') return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        std::string seg = name.substr(start, end - start);
        if (seg.empty() || seg == "." || seg == "..") return false;
        for (char c : seg)
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' || c == ' '))
                return false;
        start = end + 1;
    }
    return true;
}

std::unique_ptr<ClassFile> LoadClassFile(const std::string &root, const std::string &className, std::string &error) {
    if (!ValidClassName(className)) {
        error = "invalid vessel class name \"" + className + "\"";
        return nullptr;
    }
    auto f = std::make_unique<ClassFile>();
    f->path = root + "/Config/Vessels/" + className + ".cfg";
    std::ifstream in(f->path);
    if (!in) {
        error = "unknown vessel class \"" + className + "\": cannot read " + f->path;
        return nullptr;
    }
    std::string line;
    while (std::getline(in, line)) {
        std::string text = Trim(StripComment(line));
        if (text.empty()) continue;
        size_t eq = text.find('=');
        if (eq == std::string::npos) continue;
        f->items.emplace_back(Trim(text.substr(0, eq)), Trim(text.substr(eq + 1)));
    }
    if (in.bad()) {
        error = "cannot read " + f->path;
        return nullptr;
    }
    return f;
}

}  // namespace vhost

using namespace vhost;

namespace {

const std::string *Item(FILEHANDLE f, const char *item) {
    ClassFile *cf = AsFile<ClassFile>(f);
    return cf && item ? cf->Find(item) : nullptr;
}

void BadValue(FILEHANDLE f, const char *item, const std::string &value) {
    if (World *w = CurrentWorld())
        w->WriteLog("malformed value \"" + value.substr(0, 64) + "\" of item " + item + " in " +
                    AsFile<ClassFile>(f)->path);
}

}  // namespace

bool oapiReadItem_string(FILEHANDLE f, const char *item, char *string) {
    const std::string *v = Item(f, item);
    if (!v || !string) return false;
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
    if (!ParseDoubles(*v, x, 3)) {
        BadValue(f, item, *v);
        return false;
    }
    vec = _V(x[0], x[1], x[2]);
    return true;
}
