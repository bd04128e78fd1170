// Reading a vessel's own scenario lines. The host hands each line back beginning with its key; the
// values after it are read in order the way "%d" and "%lf" would, and the first value that does not
// read ends the line, so a short line leaves the remaining fields as they were. Every value is bounded
// to its field: integers saturate to the int range (an overflowing "%d" is undefined), reals must be
// finite (a NaN timer would never run out) and are held within +-kMaxScenarioReal, which keeps every
// saved line within its 256-character buffer.
#pragma once

constexpr double kMaxScenarioReal = 1.0e9;

// A finite value held within +-kMaxScenarioReal: what a field that is saved may hold, from a scenario
// line or any other input.
double BoundScenarioReal(double value);

// True when the line begins with the key, without regard to case; a longer key that begins with it
// matches too.
bool IsScenarioKey(const char *line, const char *key);

class ScenarioValues {
public:
    explicit ScenarioValues(const char *text) : text_(text) {}
    // Each reads the next value into its field, unless an earlier value did not read.
    ScenarioValues &Int(int &field);
    ScenarioValues &Real(double &field);

private:
    const char *text_;
    bool ok_ = true;
};
