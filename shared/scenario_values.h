// Reading a vessel's own scenario lines. The host hands each line back beginning with its key; the
// values after it are read in order the way "%d" and "%lf" would, and the first value that does not
// read ends the line, so a short line leaves the remaining fields as they were. Every value is bounded
// to its field: integers saturate to the int range (an overflowing "%d" is undefined), reals must be
// finite (a NaN timer would never run out) and are held within +-kMaxScenarioReal, which keeps every
// saved line within its 256-character buffer.
//
// Writing them: ScenarioLine forms a value text in the line's printf formats ("%d", "%0.4f" and the
// like). Such a text reads back to within its printed digits and, saved again, gives the same text.
#pragma once

#include <cstddef>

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
    // An enumeration saved as its number; a number without a name is kept as it came.
    template <typename E>
    ScenarioValues &Enum(E &field) {
        int number = static_cast<int>(field);
        Int(number);
        field = static_cast<E>(number);
        return *this;
    }

private:
    const char *text_;
    bool ok_ = true;
};

// A value text of blank-separated values, as "%d" and "%0.<decimals>f" write them. A real is written
// within +-kMaxScenarioReal, the bound it would be read back to anyway: beyond it a fixed-point text
// could outgrow the line. So a real takes at most 11 digits before the point, and a line of ten values
// with up to six decimals fits its buffer.
class ScenarioLine {
public:
    ScenarioLine &Int(int value);
    ScenarioLine &Real(double value, int decimals);
    const char *Text() const { return text_; }

private:
    void Append(const char *word);
    char text_[256] = {};
    std::size_t length_ = 0;
};
