// Scenario files in the host's text format:
//
//   BEGIN_DESC ... END_DESC            free text, kept and written back
//   BEGIN_ENVIRONMENT                  Date MJD <days>
//   BEGIN_FOCUS                        Ship <name>
//   BEGIN_SHIPS                        per vessel "<name>:<class>", its lines, "END"; then END_SHIPS
//
// The host's own vessel lines (read by VESSEL::ParseScenarioLineEx, written by VESSEL2::clbkSaveState):
//   STATUS Landed Earth | STATUS Orbiting Earth
//   POS <longitude> <latitude>        deg, landed vessels; the latitude within -90..90
//   HEADING <heading>                 deg from north towards east, landed vessels
//   RPOS <x> <y> <z>                  m, relative to the body centre, global axes
//   RVEL <x> <y> <z>                  m/s, the same frame
//   AROT <a> <b> <c>                  deg, orientation angles (R = Rx(a) Ry(b) Rz(c))
//   VROT <x> <y> <z>                  rad/s, vessel frame
//   PRPLEVEL <tank>:<level> ...       tank and fill level 0..1
//   THLEVEL <thruster>:<level> ...    thruster and level 0..1; thrusters at level 0 are left out
//     A tank or thruster is named by the number of its creation on the vessel (0, 1, ...), which a
//     deletion does not change: a vessel that rebuilds its set-up on load finds each level on the
//     tank or thruster it was saved from. Pairs that do not fit one line go on to further lines of
//     the same key.
//   NAVMODE <mode> ...                active navigation modes
//   ATTACHED <own point>:<parent point>,<parent name>   indices of the points towards parents and
//                                                         towards children
// Section markers, the keys of the environment and focus, the host's keys and the words of STATUS
// compare without regard to case, as the modules match their own keys; blanks are spaces or tabs. A
// state line (STATUS to VROT) that cannot be honoured refuses the scenario with its file and line: a
// value missing, left over, not a number or not finite, a latitude outside -90..90, a body other than
// Earth, a position or velocity beyond its bound below. A malformed PRPLEVEL, THLEVEL or NAVMODE line is
// skipped with a log line. STATUS to VROT and ATTACHED come at most once a block. A vessel that is not
// ATTACHED gives its place: STATUS Landed with POS, or STATUS Orbiting with RPOS and RVEL.
// Every other line belongs to the module. Vessel lines longer than kMaxScenarioLine characters are
// skipped with a log line, so no module buffer can be overrun by them; one of the host's refuses the
// scenario.
#pragma once

#include <string>
#include <vector>

#include "file_tags.h"
#include "world.h"

namespace vhost {

constexpr size_t kMaxScenarioLine = 255;  // characters
// The values a scenario may give, so that nothing a step or a report computes from them overflows:
// the date (MJD, days), the distance from the body's centre (RPOS, m) and the speed (RVEL, m/s).
constexpr double kMinScenarioMjd = -1e7, kMaxScenarioMjd = 1e7;
constexpr double kMaxScenarioDistance = 1e80, kMaxScenarioSpeed = 1e40;

struct ScenarioIn : FileTag {
    static constexpr FileKind kKind = FileKind::ScenarioIn;
    ScenarioIn() : FileTag(kKind) {}
    std::vector<std::string> lines;
    std::vector<int> lineNos;  // the line of the file each came from
    size_t next = 0;
    std::string current;  // the line handed out last (the module may write into it)
};

struct ScenarioOut : FileTag {
    static constexpr FileKind kKind = FileKind::ScenarioOut;
    ScenarioOut() : FileTag(kKind) {}
    std::string text;
};

// The host's lines of one vessel, gathered while the module reads its lines. The pointer handed to
// clbkLoadStateEx and back to ParseScenarioLineEx.
struct HostLines {
    uint32_t tag = 0x484c4e53;
    bool hasStatus = false, landed = false;
    bool hasPos = false, hasHeading = false, hasRpos = false, hasRvel = false, hasArot = false,
         hasVrot = false;
    double lngDeg = 0, latDeg = 0, headingDeg = 0;
    VECTOR3 rpos{}, rvel{}, arotDeg{}, vrot{};
    std::vector<std::pair<int, double>> tankLevels, thrusterLevels;
    std::vector<int> navmodes;
    bool hasAttached = false, attachedMalformed = false;
    // The keys that a block gives once (the state keys and ATTACHED, in upper case) with their lines.
    std::vector<std::pair<std::string, int>> onceLines;
    int ownPoint = 0, parentPoint = 0;
    std::string parentName;
    // The first state line that cannot be honoured, with its line of the file (0 when unknown): the
    // scenario is refused with it.
    const ScenarioIn *reader = nullptr;
    std::string refusal;
    int refusalLine = 0;
};

// False for a line that is not one of the host's lines. Keys compare without regard to case. A state
// line (STATUS, POS, HEADING, RPOS, RVEL, AROT, VROT) whose values cannot be honoured sets the refusal;
// other bad values give a log line.
bool ParseHostLine(World &w, const char *line, HostLines &h);
// Why the lines do not give the vessel's place, or empty when they do: a vessel not attached needs
// STATUS, and POS when landed, RPOS and RVEL when orbiting.
std::string MissingPlace(const HostLines &h);
void ApplyHostLines(World &w, Vessel &v, const HostLines &h);
void WriteHostLines(World &w, const Vessel &v, ScenarioOut &out);

// The file a scenario's name stands for (".scn" may be left out): an absolute path as it is; a
// relative one from the current folder when a file is there, else from the host root's Scenarios/ (a
// name with folders from the host root itself when it is not there). From the host root a name with
// ".." is taken only while it stays below Scenarios/: empty for one that would leave it.
std::string ResolveScenario(const World &w, const std::string &name);
// Loads every vessel of the scenario of that name (callbacks in the host's order). False with an error
// text for a file that is nowhere (saying where it was looked for and which scenarios are there, the
// nearest name first), an unreadable file, one that is not a scenario (no BEGIN_SHIPS), an unknown
// class or module, a malformed structure, a state line or an ATTACHED line that cannot be honoured;
// no vessel stays then.
bool LoadScenario(World &w, const std::string &name, std::string &error);
std::string ScenarioText(World &w);
std::string VesselScenarioText(World &w, Vessel &v);  // its block of ScenarioText
bool SaveScenario(World &w, const std::string &path, std::string &error);

}  // namespace vhost
