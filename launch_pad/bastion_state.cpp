// Scenario state of the pad: the lines "UMB", "TOWER" and "TIMR".
#include "bastion.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <strings.h>

namespace {

// Reals are taken as read up to this magnitude, which keeps every saved line within its 256-character
// buffer; the pad behaves alike for any timer above the self-deletion time and any position past an end.
constexpr double kMaxValue = 1.0e9;

// Reads the blank-separated values after a key in order, the way "%d%lf..." would, and stops at the
// first value that does not read, so a short line leaves the remaining fields as they were. Every value
// is bounded: integers to the int range, reals to +-kMaxValue, and a real that is not finite counts as
// unreadable (a NaN timer would never run out, a NaN arm never stop).
class ValueReader {
public:
    explicit ValueReader(const char *text) : cursor_(text) {}

    bool Int(int &out) {
        char *end = nullptr;
        const long value = std::strtol(cursor_, &end, 10);
        if (end == cursor_) return false;
        cursor_ = end;
        out = value < INT_MIN ? INT_MIN : value > INT_MAX ? INT_MAX : static_cast<int>(value);
        return true;
    }

    bool Real(double &out) {
        char *end = nullptr;
        const double value = std::strtod(cursor_, &end);
        if (end == cursor_ || !std::isfinite(value)) return false;
        cursor_ = end;
        out = value < -kMaxValue ? -kMaxValue : value > kMaxValue ? kMaxValue : value;
        return true;
    }

private:
    const char *cursor_;
};

// Case-insensitive match of the key's length: longer keys that begin with it match as well.
template <size_t N>
bool HasKey(const char *line, const char (&key)[N], const char *&rest) {
    if (strncasecmp(line, key, N - 1) != 0) return false;
    rest = line + (N - 1);
    return true;
}

void ReadPair(const char *text, int &statusA, double &posA, int &statusB, double &posB) {
    ValueReader values(text);
    values.Int(statusA) && values.Real(posA) && values.Int(statusB) && values.Real(posB);
}

}  // namespace

void bastion::clbkSaveState(FILEHANDLE scn) {
    VESSEL2::clbkSaveState(scn);

    char text[256];
    std::snprintf(text, sizeof text, "%d %0.4f %d %0.4f", umbilicalStatusA, umbilicalPosA, umbilicalStatusB,
                  umbilicalPosB);
    oapiWriteScenario_string(scn, "UMB", text);
    std::snprintf(text, sizeof text, "%d %0.4f %d %0.4f", towerStatusA, towerPosA, towerStatusB, towerPosB);
    oapiWriteScenario_string(scn, "TOWER", text);
    std::snprintf(text, sizeof text, "%d %0.4f", launchTimerRunning, launchTimer);
    oapiWriteScenario_string(scn, "TIMR", text);
}

void bastion::clbkLoadStateEx(FILEHANDLE scn, void *status) {
    char *line = nullptr;
    while (oapiReadScenario_nextline(scn, line)) {
        const char *rest = nullptr;
        if (HasKey(line, "UMB", rest)) {
            ReadPair(rest, umbilicalStatusA, umbilicalPosA, umbilicalStatusB, umbilicalPosB);
        } else if (HasKey(line, "TOWER", rest)) {
            ReadPair(rest, towerStatusA, towerPosA, towerStatusB, towerPosB);
        } else if (HasKey(line, "TIMR", rest)) {
            ValueReader values(rest);
            values.Int(launchTimerRunning) && values.Real(launchTimer);
        } else {
            ParseScenarioLineEx(line, status);
        }
    }
    // The animation ids exist: the host runs clbkSetClassCaps before this.
    ShowArmsAndTowers();
}

void bastion::clbkPostCreation() {}
