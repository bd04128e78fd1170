/*
 * Parsing and formatting helpers for the host's text files. The parsers trim the text and reject
 * any trailing characters, so "1.5x" fails; ParseDoubles hands each blank-separated token to
 * ParseDouble. FormatShort writes the fewest digits, from 15 up, that read back to the same
 * double. Utf8Text keeps valid UTF-8 and re-encodes every other byte as a two-byte sequence.
 */
#include "text.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

#include "HostWorld.h"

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
    // Example: "hello" into a buffer of size 4 copies n = 3 characters, "hel", then the zero.
    size_t n = s.size() < size - 1 ? s.size() : size - 1;
    std::memcpy(out, s.data(), n);
    out[n] = '\0';
}

bool ParseDouble(const std::string &s, double &d) {
    std::string t = Trim(s);
    if (t.empty()) return false;
    char *end = nullptr;
    // A value too large reads as infinite; one too small for a normal double reads as the nearest
    // subnormal or zero, which saves write back as they were.
    double v = std::strtod(t.c_str(), &end);
    if (end != t.c_str() + t.size() || !std::isfinite(v)) return false;
    d = v;
    return true;
}

bool ParseInt(const std::string &s, int &i) {
    std::string t = Trim(s);
    if (t.empty()) return false;
    errno = 0;
    char *end = nullptr;
    long v = std::strtol(t.c_str(), &end, 10);
    // strtol yields a long; where long is wider than int, 3000000000 passes the ERANGE test but
    // fails the int range check.
    if (end != t.c_str() + t.size() || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
    i = static_cast<int>(v);
    return true;
}

bool ParseDoubles(const std::string &s, double *out, int n) {
    std::istringstream in(s);
    std::string tok;
    int k = 0;
    while (in >> tok) {
        // A token beyond the n-th fails at once instead of writing past out[n-1]; fewer than n
        // tokens fail at the end.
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

size_t EditDistance(const std::string &x, const std::string &y) {
    auto lower = [](std::string s) {
        for (char &c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    const std::string a = lower(x), b = lower(y);
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        for (size_t j = 1; j <= b.size(); ++j) {
            // d[i][j] is the cost of turning the first i letters of a into the first j of b, by
            // deletion, insertion, or substitution that costs 1 only when the letters differ.
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] != b[j - 1])});
            // Swap of neighbours: "ab" against "ba" costs 2 by substitutions but d[0][0] + 1 = 1
            // here.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[a.size()][b.size()];
}

std::string FormatShort(double d) { return ShortestNumberText(d, 15); }

std::string Format(const char *fmt, ...) {
    char buf[512];
    va_list ap;
    va_start(ap, fmt);
    // NOLINTNEXTLINE(clang-analyzer-valist.Uninitialized): va_start has just set ap up.
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    return buf;
}

namespace {

// Length of the valid UTF-8 sequence at s[i] (shortest form, no surrogates, at most U+10FFFF); 0 when
// the bytes there are not one.
size_t Utf8Sequence(const std::string &s, size_t i) {
    const auto at = [&](size_t k) { return k < s.size() ? static_cast<unsigned char>(s[k]) : 0u; };
    const unsigned c = at(i);
    if (c < 0x80) return 1;
    size_t n;
    unsigned lo = 0x80, hi = 0xBF;  // range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        // E0 followed by 80..9F would be an overlong form, and ED followed by A0..BF would encode
        // a surrogate; F0 and F4 bound the second byte the same way.
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        // Lead bytes 0x80 to 0xC1 (continuation bytes and overlong two-byte starts) and 0xF5
        // upward start no valid sequence.
        return 0;
    }
    if (at(i + 1) < lo || at(i + 1) > hi) return 0;
    for (size_t k = 2; k < n; ++k)
        if (at(i + k) < 0x80 || at(i + k) > 0xBF) return 0;
    return n;
}

}  // namespace

std::string ShortestNumberText(double d, int fewestDigits) {
    char buf[40];
    // Example: 0.1 reads back at 15 digits and the loop stops; a value that needs more digits goes
    // on, up to 17, which is enough for any finite double.
    for (int digits = fewestDigits; digits <= 17; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, d);
        if (std::strtod(buf, nullptr) == d) break;
    }
    return buf;
}

std::string Utf8Text(const std::string &bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        const size_t n = Utf8Sequence(bytes, i);
        if (n > 0) {
            out.append(bytes, i, n);
            i += n;
        } else {
            const unsigned char c = static_cast<unsigned char>(bytes[i++]);
            // The byte's value is taken as the code point U+0000 to U+00FF and encoded as two
            // bytes: 0xE9 becomes 0xC3 0xA9.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

}  // namespace vhost
