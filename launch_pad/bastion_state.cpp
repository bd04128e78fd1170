// Scenario state of the pad: the lines "UMB", "TOWER" and "TIMR".
#include "bastion.h"

#include <cstddef>
#include <cstdio>

#include "scenario_values.h"

namespace {

constexpr size_t kLineLength = 256;  // characters of one saved value text

// The text after a key that has matched, so the line holds at least the key's characters.
template <size_t N>
bool HasKey(const char *line, const char (&key)[N], const char *&rest) {
    if (!IsScenarioKey(line, key)) return false;
    rest = line + (N - 1);
    return true;
}

void ReadPair(const char *text, int &statusA, double &posA, int &statusB, double &posB) {
    ScenarioValues(text).Int(statusA).Real(posA).Int(statusB).Real(posB);
}

}  // namespace

void bastion::clbkSaveState(FILEHANDLE scn) {
    VESSEL2::clbkSaveState(scn);

    char text[kLineLength];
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
            ScenarioValues(rest).Int(launchTimerRunning).Real(launchTimer);
        } else {
            ParseScenarioLineEx(line, status);
        }
    }
    // The animation ids exist: the host runs clbkSetClassCaps before this.
    ShowArmsAndTowers();
}

void bastion::clbkPostCreation() {}
