#include "age_values.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

bool ReadScenarioReal(const char *&text, double &value) {
    char *end = nullptr;
    // An overflow reads as infinite and fails the bound; an underflow reads as (nearly) 0, as "%lf" has it.
    const double read = std::strtod(text, &end);
    if (end == text || !std::isfinite(read) || std::fabs(read) > kMaxScenarioReal) return false;
    value = read;
    text = end;
    return true;
}

bool ReadScenarioFlag(const char *&text, int &value) {
    char *end = nullptr;
    errno = 0;
    const long read = std::strtol(text, &end, 10);
    if (end == text || errno == ERANGE) return false;
    value = read != 0 ? 1 : 0;
    text = end;
    return true;
}
