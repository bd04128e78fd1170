// Scenario state of the pad: the lines "UMB", "TOWER" and "TIMR".
#include "bastion.h"

#include <cstddef>

#include "scenario_values.h"

namespace {

// The text after a key that has matched, so the line holds at least the key's characters.
template <size_t N>
bool HasKey(const char *line, const char (&key)[N], const char *&rest) {
    if (!IsScenarioKey(line, key)) return false;
    rest = line + (N - 1);
    return true;
}

// A line of two motions, a (position A) then b (position B): the status and position of each.
void WritePair(FILEHANDLE scn, const char *key, const int *statuses, const double *positions, int a, int b) {
    oapiWriteScenario_string(
        scn, key,
        ScenarioLine().Int(statuses[a]).Real(positions[a], 4).Int(statuses[b]).Real(positions[b], 4).Text());
}

void ReadPair(const char *text, int *statuses, double *positions, int a, int b) {
    ScenarioValues(text).Int(statuses[a]).Real(positions[a]).Int(statuses[b]).Real(positions[b]);
}

}  // namespace

void bastion::clbkSaveState(FILEHANDLE scn) {
    VESSEL2::clbkSaveState(scn);

    WritePair(scn, "UMB", statuses, positions, UMBILICAL_A, UMBILICAL_B);
    WritePair(scn, "TOWER", statuses, positions, TOWER_A, TOWER_B);
    oapiWriteScenario_string(scn, "TIMR", ScenarioLine().Int(launchTimerRunning).Real(launchTimer, 4).Text());
}

void bastion::clbkLoadStateEx(FILEHANDLE scn, void *status) {
    char *line = nullptr;
    while (oapiReadScenario_nextline(scn, line)) {
        const char *rest = nullptr;
        if (HasKey(line, "UMB", rest)) {
            ReadPair(rest, statuses, positions, UMBILICAL_A, UMBILICAL_B);
        } else if (HasKey(line, "TOWER", rest)) {
            ReadPair(rest, statuses, positions, TOWER_A, TOWER_B);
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
