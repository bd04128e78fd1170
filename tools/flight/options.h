// Command line of the flight runner.
#pragma once

#include <string>
#include <vector>

#include "Orbitersdk.h"

namespace flight {

// Bounds of a run, so that every run the runner accepts finishes and keeps a finite clock and date:
// at most kMaxFrames frames, and neither --until nor one frame (dt * time acceleration) longer than
// kMaxSimTime.
constexpr double kMaxFrames = 1e8;
constexpr double kMaxSimTime = 1e10;  // s, about 317 years

// A key (--key) or an answer to the open input box (--type).
struct ScriptEntry {
    double time;  // s
    bool isKey;
    DWORD key;  // a key's code and modifiers
    bool shift, ctrl;
    std::string text;  // a key's name as given, or the answer
    std::string Given() const { return std::string(isKey ? "--key " : "--type ") + Time() + ":" + text; }
    std::string Time() const;  // the time as given, with the digits that tell it apart
};

struct Options {
    std::string root;  // host root; empty: the build's
    std::string scenario = "Default";
    double dt = 0.1;                  // s per frame
    double until = 600.0;             // s of simulation time
    std::vector<ScriptEntry> script;  // in time order, entries of one time in the order given
    std::string focus;
    bool sound = false;
    bool graphicsClient = false;
    double timeAccel = 1.0;
    std::string dump, save, record;
    bool help = false;
};

// A number as %g writes it, with more digits where six do not tell it from its neighbours.
std::string NumberText(double d);

// False with an error text for an unknown option, a missing, empty, malformed (numbers are decimal) or
// out-of-range value, a malformed script entry or an unknown key, a key or answer timed after --until,
// or a run outside the bounds above.
bool ParseOptions(int argc, char **argv, Options &opt, std::string &error);
std::string Usage();

}  // namespace flight
