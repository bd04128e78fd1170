#include "text.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>


namespace vhost {

std::string Trim(const std::string &s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return std::string();
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

std::string StripComment(const std::string &s) {
    size_t p = s.find(';');
    return p == std::string::npos ? s : s.substr(0, p);
}

void CopyTruncated(const std::string &s, char *out, size_t size) {
    if (!out || size == 0) return;
    size_t n = s.size() < size - 1 ? s.size() : size - 1;
    std::memcpy(out, s.data(), n);
    out[n] = '\0';
}

bool ParseDouble(const std::string &s, double &d) {
    std::string t = Trim(s);
    if (t.empty()) return false;
    errno = 0;
    char *end = nullptr;
    double v = std::strtod(t.c_str(), &end);
    if (end != t.c_str() + t.size() || errno == ERANGE || !std::isfinite(v)) return false;
    d = v;
    return true;
}

bool ParseInt(const std::string &s, int &i) {
    std::string t = Trim(s);
    if (t.empty()) return false;
    errno = 0;
    char *end = nullptr;
    long v = std::strtol(t.c_str(), &end, 10);
    if (end != t.c_str() + t.size() || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
    i = static_cast<int>(v);
    return true;
}

bool ParseDoubles(const std::string &s, double *out, int n) {
    std::istringstream in(s);
    std::string tok;
    int k = 0;
    while (in >> tok) {
        if (k >= n || !ParseDouble(tok, out[k])) return false;
        ++k;
    }
    return k == n;
}

std::string Printable(const std::string &s) {
    std::string out;
    for (char c : s) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f)
            out += Format("\\x%02x", u);
        else
            out += c;
    }
    return out;
}

std::string FormatShort(double d) {
    char buf[40];
    for (int prec = 15; prec <= 17; ++prec) {
        std::snprintf(buf, sizeof buf, "%.*g", prec, d);
        if (std::strtod(buf, nullptr) == d) break;
    }
    return buf;
}

std::string Format17(double d) {
    if (!std::isfinite(d)) return "null";
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", d);
    return buf;
}

std::string Format(const char *fmt, ...) {
    char buf[512];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    return buf;
}

}  // namespace vhost
