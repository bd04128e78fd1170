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

struct KeyEntry {
    double time;  // s
    DWORD key;
    bool shift, ctrl;
    std::string name;
};

struct TypeEntry {
    double time;  // s
    std::string text;
};

struct Options {
    std::string root;  // host root; empty: the build's
    std::string scenario = "Default";
    double dt = 0.1;             // s per frame
    double until = 600.0;        // s of simulation time
    std::vector<KeyEntry> keys;  // in time order
    std::vector<TypeEntry> types;
    std::string focus;
    bool sound = false;
    bool graphicsClient = false;
    double timeAccel = 1.0;
    std::string dump, save, record;
    bool help = false;
};

// False with an error text for an unknown option, a missing, malformed (numbers are decimal) or
// out-of-range value, a malformed script entry, a key or answer timed after --until, or a run outside
// the bounds above.
bool ParseOptions(int argc, char **argv, Options &opt, std::string &error);
const char *Usage();

}  // namespace flight
