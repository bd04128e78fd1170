// Reading the values of a scenario line the way "%d" and "%lf" would, but bounded: a value that is
// not a number, not finite or beyond kMaxScenarioReal (1e9 s is some thirty years of age, 1e9 rev/s
// keeps every phase sum finite) does not parse, so it cannot leave a field in a state the
// vessel cannot step (a NaN age that never expires, an integer overflow, a phase that cannot wrap).
#pragma once

#include "scenario_values.h"  // IsScenarioKey, kMaxScenarioReal

// Each reads one value from text after optional blanks and moves text past it. On failure the value
// and text are left as they were and the result is false.
bool ReadScenarioReal(const char *&text, double &value);
// A flag: any integer; every value other than 0 reads as 1.
bool ReadScenarioFlag(const char *&text, int &value);
