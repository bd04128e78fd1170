/*
 * Implements the value reading and writing declared in the header. ScenarioValues moves a text
 * cursor forward by one value per call and sets a failure flag, after which every later call
 * returns at once. ScenarioLine appends each formatted word to its fixed buffer, with a blank
 * before every word but the first.
 */
#include "scenario_values.h"

#include <strings.h>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

double BoundScenarioReal(double v) {
    return v > kMaxScenarioReal ? kMaxScenarioReal : v < -kMaxScenarioReal ? -kMaxScenarioReal : v;
}

bool IsScenarioKey(const char *line, const char *key) {
    // Only strlen(key) characters are compared, so a line "FAIRX 1" matches the key "FAIR".
    return strncasecmp(line, key, std::strlen(key)) == 0;
}

ScenarioValues &ScenarioValues::Int(int &field) {
    if (!ok_) return *this;
    char *end = nullptr;
    const long v = std::strtol(text_, &end, 10);
    // No characters were consumed, so the field keeps its old value and ok_ stops every later Int
    // and Real on this line.
    if (end == text_) {
        ok_ = false;
        return *this;
    }
    // Where long is wider than int, "3000000000" gives INT_MAX here; where it is not, strtol has
    // already saturated to LONG_MAX.
    field = v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
    text_ = end;
    return *this;
}

ScenarioValues &ScenarioValues::Real(double &field) {
    if (!ok_) return *this;
    char *end = nullptr;
    const double v = std::strtod(text_, &end);
    // strtod accepts "inf" and "nan" as numbers, so they are rejected here like unreadable text.
    if (end == text_ || !std::isfinite(v)) {
        ok_ = false;
        return *this;
    }
    field = BoundScenarioReal(v);
    text_ = end;
    return *this;
}

ScenarioLine &ScenarioLine::Int(int value) {
    char word[16];
    std::snprintf(word, sizeof word, "%d", value);
    Append(word);
    return *this;
}

ScenarioLine &ScenarioLine::Real(double value, int decimals) {
    char word[32];
    std::snprintf(word, sizeof word, "%.*f", decimals, BoundScenarioReal(value));
    Append(word);
    return *this;
}

void ScenarioLine::Append(const char *word) {
    const int n = std::snprintf(text_ + length_, sizeof text_ - length_, length_ ? " %s" : "%s", word);
    // snprintf returns the untruncated length, so length_ is capped at the last byte; once the
    // buffer is full, later words add nothing.
    if (n > 0) length_ = std::min(length_ + static_cast<std::size_t>(n), sizeof text_ - 1);
}
