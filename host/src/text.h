// Text helpers of the host's files: strict number parsing, trimming, bounded copies, and number
// formats that read back exactly.
#pragma once

#include <cstddef>
#include <string>

namespace vhost {

std::string Trim(const std::string &s);
// The part before a ';' comment.
std::string StripComment(const std::string &s);
// Copies at most size-1 characters and a terminating zero.
void CopyTruncated(const std::string &s, char *out, size_t size);

// The whole text (surrounding blanks allowed) must be the number; finite values only, and values
// below the smallest normal double as the nearest subnormal or zero.
bool ParseDouble(const std::string &s, double &d);
bool ParseInt(const std::string &s, int &i);
// Exactly n numbers separated by blanks.
bool ParseDoubles(const std::string &s, double *out, int n);

// The text with control characters (NUL included) shown as \xNN, for messages.
std::string Printable(const std::string &s);

// Edits that turn one name into the other, without regard to case: a letter inserted, removed or
// changed, or two neighbours swapped ("Defualt" is one from "Default"). For the names nearest to one
// that was not found.
size_t EditDistance(const std::string &x, const std::string &y);

// Shortest form that reads back to the same double (scenario files).
std::string FormatShort(double d);
// Like printf, into a string (log lines; at most 511 characters).
std::string Format(const char *fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace vhost
