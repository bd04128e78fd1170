/*
 * Loads and saves scenarios. LoadScenario resolves a name to a path and reads it with a size
 * limit, plus root confinement when the path lies under the host root. ParseDocument then splits
 * the text into a description, a date, a focus and one block per vessel. Each vessel is
 * instantiated and its block is handed to clbkLoadStateEx through a ScenarioIn. The host's own
 * lines are collected into HostLines while its reader is set, then applied; attachments, placement
 * and finishing follow once every vessel exists. Saving goes the other way: ScenarioText wraps
 * each live vessel's clbkSaveState output, which reaches ScenarioOut through the
 * oapiWriteScenario_* functions, and WriteHostLines writes the host lines so that a reload
 * reproduces the saved state.
 */
#include "scenario.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <tuple>

#include "attachments.h"
#include "kinematics.h"
#include "lifecycle.h"
#include "physics/step.h"
#include "placement.h"
#include "root_files.h"
#include "text.h"

namespace vhost {

namespace {

std::vector<std::string> Words(const std::string &s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

// Assigns `v` only on success; a bad line leaves the previous value in place.
bool Vec(const std::string &rest, VECTOR3 &v) {
    double x[3];
    if (!ParseDoubles(rest, x, 3)) return false;
    v = _V(x[0], x[1], x[2]);
    return true;
}

// "<index>:<value> ..." pairs, added to those of earlier lines of the same key; a malformed line adds
// none.
bool Pairs(const std::string &rest, std::vector<std::pair<int, double>> &out) {
    // Pairs are collected separately so that a malformed line adds nothing to `out`. For example,
    // "3:0.5 x" returns false and leaves `out` unchanged. Negative indexes are refused. Duplicate
    // indexes are all kept, and ApplyHostLines applies them in order, so the last one wins.
    std::vector<std::pair<int, double>> read;
    for (const std::string &w : Words(rest)) {
        size_t c = w.find(':');
        int i = 0;
        double d = 0;
        if (c == std::string::npos || !ParseInt(w.substr(0, c), i) || i < 0 ||
            !ParseDouble(w.substr(c + 1), d))
            return false;
        read.emplace_back(i, d);
    }
    out.insert(out.end(), read.begin(), read.end());
    return true;
}

// Lines of "<index>:<value>" pairs under one key, as many as keep each, indented, within the line
// limit.
void WritePairs(ScenarioOut &out, const std::string &key, const std::vector<std::string> &pairs) {
    std::string line;
    for (const std::string &p : pairs) {
        // The length counts the two-space indent, the joining space and the new pair. A pair that
        // is too long by itself still goes out, alone, because the check needs a non-empty line
        // first.
        if (!line.empty() && 2 + line.size() + 1 + p.size() > kMaxScenarioLine) {
            out.text += "  " + line + "\n";
            line.clear();
        }
        // The key starts each output line, so every line reads "KEY a:b c:d" and is read back
        // through Pairs.
        line += (line.empty() ? key : std::string()) + " " + p;
    }
    if (!line.empty()) out.text += "  " + line + "\n";
}

template <class T>
T *BySerial(const RecordStore<T> &list, int serial) {
    // Returns the first match by serial, or null; every caller skips a pair whose serial matches
    // nothing.
    for (T *p : list)
        if (p->serial == serial) return p;
    return nullptr;
}

}  // namespace

namespace {

// Keys match without regard to case, so "status" and "STATUS" are the same key.
bool IsKey(const std::string &key, const char *name) { return strcasecmp(key.c_str(), name) == 0; }

// Why the values of a state line cannot be honoured, or empty; sets the line's fields when they can.
std::string StateLineProblem(const std::string &key, const std::string &rest, HostLines &h) {
    if (IsKey(key, "STATUS")) {
        const std::vector<std::string> ws = Words(rest);
        // One or two words: the flight status, optionally followed by the body.
        if (ws.empty() || ws.size() > 2 || !(IsKey(ws[0], "Landed") || IsKey(ws[0], "Orbiting")))
            return "Landed or Orbiting and the body expected";
        if (ws.size() == 2 && !IsKey(ws[1], "Earth"))
            return "no body " + Printable(ws[1]) + " (Earth is the only one)";
        h.hasStatus = true;
        h.landed = IsKey(ws[0], "Landed");
    } else if (IsKey(key, "POS")) {
        double x[2];
        if (!ParseDoubles(rest, x, 2)) return "longitude and latitude expected, two finite numbers (deg)";
        // Only latitude has a range check; longitude is taken as given.
        if (x[1] < -90 || x[1] > 90) return "latitude " + FormatShort(x[1]) + " outside -90..90";
        h.hasPos = true;
        h.lngDeg = x[0];
        h.latDeg = x[1];
    } else if (IsKey(key, "HEADING")) {
        if (!ParseDouble(rest, h.headingDeg)) return "one finite number expected (deg)";
        h.hasHeading = true;
    } else {
        struct VecLine {
            const char *key;
            bool HostLines::*has;
            VECTOR3 HostLines::*value;
        };
        static const VecLine kVecLines[] = {{"RPOS", &HostLines::hasRpos, &HostLines::rpos},
                                            {"RVEL", &HostLines::hasRvel, &HostLines::rvel},
                                            {"AROT", &HostLines::hasArot, &HostLines::arotDeg},
                                            {"VROT", &HostLines::hasVrot, &HostLines::vrot}};
        // Each entry binds a key to the flag and vector it sets through member pointers. Vec
        // writes the vector only when all three numbers parse, and the flag is set only after
        // that.
        for (const VecLine &l : kVecLines) {
            if (!IsKey(key, l.key)) continue;
            if (!Vec(rest, h.*l.value)) return "three finite numbers expected";
            h.*l.has = true;
            return std::string();
        }
    }
    return std::string();
}

bool IsStateKey(const std::string &key) {
    for (const char *k : {"STATUS", "POS", "HEADING", "RPOS", "RVEL", "AROT", "VROT"})
        if (IsKey(key, k)) return true;
    return false;
}

}  // namespace

// Returns false only for a key the host does not own. State keys always return true, and a
// malformed one does not stop the load here: it records a refusal, and only the first refusal is
// kept. Malformed PRPLEVEL, THLEVEL, NAVMODE and ATTACHED lines are logged and ignored instead.
bool ParseHostLine(World &w, const char *line, HostLines &h) {
    std::string text = Trim(line ? line : "");
    size_t sp = text.find_first_of(" \t");
    std::string key = text.substr(0, sp);
    std::string rest = sp == std::string::npos ? std::string() : Trim(text.substr(sp));
    if (IsStateKey(key)) {
        // A state line read wrongly would leave the vessel somewhere it never was (at the body's
        // centre, or on the ground at 0, 0) with nothing to show for it.
        const std::string problem = StateLineProblem(key, rest, h);
        if (!problem.empty() && h.refusal.empty()) {
            h.refusal = "malformed line \"" + Printable(text.substr(0, 80)) + "\": " + problem;
            const ScenarioIn *in = h.reader;
            // oapiReadScenario_nextline has already advanced `next` past the line being handled,
            // so that line's number sits at next - 1. The value is 0 when no reader is set.
            h.refusalLine =
                in && in->next > 0 && in->next <= in->lineNos.size() ? in->lineNos[in->next - 1] : 0;
        }
        return true;
    }
    bool ok = true;
    if (IsKey(key, "PRPLEVEL")) {
        ok = Pairs(rest, h.tankLevels);
    } else if (IsKey(key, "THLEVEL")) {
        ok = Pairs(rest, h.thrusterLevels);
    } else if (IsKey(key, "NAVMODE")) {
        // Each NAVMODE line replaces the modes of earlier ones. The range 1..31 keeps the 1u << m
        // in ApplyHostLines inside 32 bits.
        h.navmodes.clear();
        for (const std::string &m : Words(rest)) {
            int n = 0;
            if (!ParseInt(m, n) || n < 1 || n > 31) {
                ok = false;
                h.navmodes.clear();  // a line ignored sets no mode, not even those before the fault
                break;
            }
            h.navmodes.push_back(n);
        }
    } else if (IsKey(key, "ATTACHED")) {
        size_t colon = rest.find(':'), comma = rest.find(',');
        ok = colon != std::string::npos && comma != std::string::npos && colon < comma &&
             ParseInt(rest.substr(0, colon), h.ownPoint) &&
             ParseInt(rest.substr(colon + 1, comma - colon - 1), h.parentPoint) && h.ownPoint >= 0 &&
             h.parentPoint >= 0;
        // This flag is set even for a malformed line, so that the attachment step can refuse the
        // scenario with the reason instead of silently leaving the vessel free.
        h.hasAttached = true;
        h.attachedMalformed = !ok;
        if (ok) h.parentName = Trim(rest.substr(comma + 1));
    } else {
        return false;
    }
    if (!ok) w.WriteLog("scenario: malformed line \"" + text.substr(0, 80) + "\" ignored");
    return true;
}

void ApplyHostLines(World &w, Vessel &v, const HostLines &h) {
    VesselState &s = v.state;
    // A vessel is landed only when its STATUS said Landed. Every other vessel becomes Free and
    // takes just the vectors its lines gave.
    if (h.hasStatus && h.landed) {
        SetLandedPlaceDeg(v, h.lngDeg, h.latDeg, h.headingDeg);
        PlaceLanded(v, w.Mjd());
    } else {
        s.status = FlightStatus::Free;
        if (h.hasRpos) s.rpos = h.rpos;
        if (h.hasRvel) s.rvel = h.rvel;
        if (h.hasVrot) s.vrot = h.vrot;
        if (h.hasArot) {
            s.arotDeg = h.arotDeg;
            s.arot = h.arotDeg * RAD;
            s.R = RotationFromAngles(s.arot);
            // This keeps the matrix built from the given angles, so that SavedAngles can later
            // tell the attitude is unchanged and write back the exact degrees that were read.
            s.arotR = s.R;
        }
    }
    for (const auto &p : h.tankLevels) {
        Tank *t = BySerial(v.tanks, p.first);
        if (!t) continue;
        *t->mass = t->rec.maxMass * Clamp01(p.second);
        t->loadedLevel = p.second;
        t->loadedMass = *t->mass;
    }
    for (const auto &p : h.thrusterLevels)
        if (Thruster *t = BySerial(v.thrusters, p.first)) {
            SetLevelOf(v, *t, Clamp01(p.second));
            NoteThrusterValue(v, t->rec.level);
        }
    // Modes are OR-ed into those the vessel already has; none is cleared.
    for (int m : h.navmodes) v.navmodes |= 1u << m;
}

namespace {

// The attitude angles (deg) a save writes: as last given while the attitude is unchanged.
VECTOR3 SavedAngles(const VesselState &s) {
    // Returning the given degrees while the matrix is unchanged avoids the drift a round trip
    // through the matrix would add to each save.
    return SameMatrix(s.R, s.arotR) ? s.arotDeg : AnglesFromRotation(s.R) * DEG;
}

// The state a load rebuilds from the saved lines: a landed vessel from its saved place at the saved
// date, a free one turned by its saved angles, an attached one placed on its parent as the parent is
// rebuilt. It can differ from the state in flight in the last digits.
VesselState ReloadedState(const World &w, const Vessel &v) {
    // For an attached vessel this recurses up the chain of parents, so each vessel is placed on
    // its parent's rebuilt state rather than on the one in flight.
    VesselState s = FiniteState(v);  // a save never holds nan or inf
    if (const Attachment *own = v.parentPoint()) {
        PlaceOn(s, ReloadedState(w, *own->other), *own->otherPoint);
    } else if (s.status == FlightStatus::Landed) {
        PlaceLanded(s, v, w.Mjd());
    } else {
        s.R = RotationFromAngles(SavedAngles(s) * RAD);
    }
    return s;
}

}  // namespace

void WriteHostLines(World &w, const Vessel &v, ScenarioOut &out) {
    // An attached vessel is saved where the load will place it, so the next save is the same.
    const VesselState s = v.parentPoint() ? ReloadedState(w, v) : FiniteState(v);
    auto line = [&out](const std::string &key, const std::string &value) {
        out.text += "  " + key + " " + value + "\n";
    };
    auto vec = [](const VECTOR3 &x) {
        return FormatShort(x.x) + " " + FormatShort(x.y) + " " + FormatShort(x.z);
    };
    if (s.status == FlightStatus::Landed) {
        line("STATUS", "Landed Earth");
        line("POS", FormatShort(s.longitudeDeg) + " " + FormatShort(s.latitudeDeg));
        line("HEADING", FormatShort(s.headingDeg));
    } else {
        line("STATUS", "Orbiting Earth");
        line("RPOS", vec(s.rpos));
        line("RVEL", vec(s.rvel));
        line("AROT", vec(SavedAngles(s)));
        line("VROT", vec(s.vrot));
    }
    if (Attachment *pp = v.parentPoint())
        line("ATTACHED", std::to_string(pp->rec.index) + ":" + std::to_string(pp->otherPoint->rec.index) +
                             "," + pp->other->name);
    std::vector<std::string> levels;
    for (const auto &t : v.tanks) {
        // A tank with no capacity, or with a mass that is not finite, is written as level 0.
        double level = t->rec.maxMass > 0 && std::isfinite(*t->mass) ? *t->mass / t->rec.maxMass : 0.0;
        // This is an exact comparison: any change to the mass since the load drops the level as it
        // was written.
        if (t->loadedMass == *t->mass) level = t->loadedLevel;
        levels.push_back(std::to_string(t->serial) + ":" + FormatShort(level));
    }
    WritePairs(out, "PRPLEVEL", levels);
    levels.clear();
    // Thrusters at zero, or at a level that is not finite, are left out; a load then leaves them
    // as the vessel sets them.
    for (const auto &t : v.thrusters)
        if (t->rec.level != 0 && std::isfinite(t->rec.level))
            levels.push_back(std::to_string(t->serial) + ":" + FormatShort(t->rec.level));
    WritePairs(out, "THLEVEL", levels);
    std::string nav;
    // Bits 1..31 are written, the same range ParseHostLine accepts; bit 0 is never saved.
    for (int m = 1; m < 32; ++m)
        if (v.navmodes & (1u << m)) nav += (nav.empty() ? "" : " ") + std::to_string(m);
    if (!nav.empty()) line("NAVMODE", nav);
}

namespace {

// A vessel block: `lineNo` is the line of its NAME:CLASS header, and `lines` holds the trimmed,
// non-empty lines up to its END.
struct ShipBlock {
    std::string name, className;
    int lineNo = 0;
    std::vector<std::string> lines;
    std::vector<int> lineNos;  // of each line
};

struct ScenarioDoc {
    std::string description;
    bool hasMjd = false;
    double mjd = 0;
    std::string focus;
    std::vector<ShipBlock> ships;
};

// A line-based state machine. Section markers are matched case-sensitively after trimming. Any
// END_ENVIRONMENT, END_FOCUS or END_SHIPS line closes whichever section is open. A malformed date
// or vessel header fails the whole parse, and other lines the parser does not know are skipped.
bool ParseDocument(World &w, std::istream &in, const std::string &path, ScenarioDoc &doc,
                   std::string &error) {
    enum { NONE, DESC, ENV, FOCUS, SHIPS, SHIP } section = NONE;
    bool hasShips = false;
    int shipsLine = 0;  // of the BEGIN_SHIPS line
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        std::string line = Trim(raw);
        std::string where = path + ":" + std::to_string(lineNo);
        // The description keeps raw, untrimmed lines, each cut to 1000 characters, and takes ';'
        // lines as text rather than comments.
        if (section == DESC) {
            if (line == "END_DESC")
                section = NONE;
            else
                doc.description += raw.substr(0, 1000) + "\n";
            continue;
        }
        // Inside a vessel block, ';' lines are kept and passed to the vessel like any other line;
        // only blank lines are dropped, and over-long lines are logged and skipped.
        if (section == SHIP) {
            if (line == "END") {
                section = SHIPS;
            } else if (line.size() > kMaxScenarioLine) {
                w.WriteLog("scenario: " + where + ": line longer than " + std::to_string(kMaxScenarioLine) +
                           " characters skipped");
            } else if (!line.empty()) {
                doc.ships.back().lines.push_back(line);
                doc.ships.back().lineNos.push_back(lineNo);
            }
            continue;
        }
        if (line.empty() || line[0] == ';') continue;
        if (line == "BEGIN_DESC") {
            section = DESC;
        } else if (line == "BEGIN_ENVIRONMENT") {
            section = ENV;
        } else if (line == "BEGIN_FOCUS") {
            section = FOCUS;
        } else if (line == "BEGIN_SHIPS") {
            section = SHIPS;
            hasShips = true;
            shipsLine = lineNo;
        } else if (line == "END_ENVIRONMENT" || line == "END_FOCUS" || line == "END_SHIPS") {
            section = NONE;
        } else if (section == ENV) {
            std::vector<std::string> ws = Words(line);
            // Only "Date MJD" followed by exactly one number is read; other environment lines are
            // ignored.
            if (ws.size() >= 2 && ws[0] == "Date" && ws[1] == "MJD") {
                if (ws.size() != 3 || !ParseDouble(ws[2], doc.mjd)) {
                    error = where + ": malformed date \"" + line.substr(0, 80) + "\"";
                    return false;
                }
                doc.hasMjd = true;
            }
        } else if (section == FOCUS) {
            // When several "Ship" lines appear, the last one sets the focus.
            if (line.compare(0, 5, "Ship ") == 0) doc.focus = Trim(line.substr(5));
        } else if (section == SHIPS) {
            size_t colon = line.find(':');
            // The checks run on the trimmed line, so a colon at position 0 means an empty name.
            // Nothing after the colon means an empty class.
            if (colon == std::string::npos || colon == 0 || colon + 1 == line.size() ||
                line.size() > kMaxScenarioLine) {
                error =
                    where + ": malformed vessel line \"" + line.substr(0, 80) + "\" (expected NAME:CLASS)";
                return false;
            }
            ShipBlock b;
            b.name = Trim(line.substr(0, colon));
            b.className = Trim(line.substr(colon + 1));
            b.lineNo = lineNo;
            doc.ships.push_back(b);
            section = SHIP;
        }
    }
    if (!hasShips) {
        error = path + " is not a scenario: it has no BEGIN_SHIPS section";
        return false;
    }
    // A file cut short would otherwise load the vessels before the cut, and a save would lose the others
    // for good.
    if (section == SHIP) {
        const ShipBlock &b = doc.ships.back();
        error = path + ":" + std::to_string(b.lineNo) + ": vessel block of \"" + Printable(b.name) +
                "\" has no END (the file ends at line " + std::to_string(lineNo) + ")";
        return false;
    }
    if (section == SHIPS) {
        error = path + ":" + std::to_string(shipsLine) +
                ": BEGIN_SHIPS has no END_SHIPS (the file ends at line " + std::to_string(lineNo) + ")";
        return false;
    }
    return true;
}

}  // namespace

namespace {

// Makes the attachment of a vessel's ATTACHED line; the reason when it cannot be made.
std::string AttachFromScenario(World &w, Vessel &child, const HostLines &h) {
    // Checks run in this order: malformed line, parent name, self-attachment, parent point, child
    // point, then AttachRefusal and Attach. The first failure is the reason given.
    if (h.attachedMalformed)
        return "its ATTACHED line is malformed (expected OWN:PARENT,NAME, points from 0)";
    Vessel *parent = w.FindByName(h.parentName);
    if (!parent) return "no vessel of that name";
    if (parent == &child) return "a vessel cannot be attached to itself";
    // The parent's point is looked up among those for children (false), and the child's among
    // those towards a parent (true).
    Attachment *pp = FindAttachment(parent, parent->iface->GetAttachmentHandle(false, h.parentPoint));
    if (!pp)
        return parent->name + " has no point " + std::to_string(h.parentPoint) + " for children (it has " +
               std::to_string(parent->iface->AttachmentCount(false)) + ")";
    Attachment *cp = FindAttachment(&child, child.iface->GetAttachmentHandle(true, h.ownPoint));
    if (!cp)
        return child.name + " has no point " + std::to_string(h.ownPoint) + " towards a parent (it has " +
               std::to_string(child.iface->AttachmentCount(true)) + ")";
    std::string reason = AttachRefusal(*parent, *pp, child, *cp);
    // AttachRefusal can pass and Attach still fail; that failure gets a reason of its own.
    if (reason.empty() && !Attach(w, *parent, *pp, child, *cp)) reason = "the host refused the attachment";
    return reason;
}

}  // namespace

namespace {

namespace fs = std::filesystem;

bool HasExtension(const std::string &name) {
    // Case-sensitive, so "x.SCN" counts as having no extension and gets ".scn" added.
    return name.size() >= 4 && name.compare(name.size() - 4, 4, ".scn") == 0;
}

bool IsFileThere(const std::string &path) {
    std::error_code ec;
    // Any error from the filesystem counts as not there.
    return fs::exists(path, ec) && !fs::is_directory(path, ec);
}

std::string Lower(std::string s) {
    for (char &c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Edits that turn one name into the other, without regard to case: a letter inserted, removed or
// changed, or two neighbours swapped ("Defualt" is one from "Default").
size_t EditDistance(const std::string &x, const std::string &y) {
    const std::string a = Lower(x), b = Lower(y);
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        for (size_t j = 1; j <= b.size(); ++j) {
            // These are the costs of deleting, inserting and substituting one letter.
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] != b[j - 1])});
            // A swap of two neighbouring letters costs one instead of two substitutions, as long
            // as neither letter is edited again.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[a.size()][b.size()];
}

// The scenarios of the current folder and of the host root's Scenarios/, by the names that find them
// (one in a folder below Scenarios/ with "Scenarios/" before it), the nearest to `asked` first: by the
// scenario's own name, then the whole name.
std::vector<std::string> ScenarioNames(const std::string &root, const std::string &asked) {
    std::vector<std::string> names;
    std::error_code ec;
    // The current folder is searched without recursion, and its scenarios are listed by stem
    // alone.
    for (fs::directory_iterator it(".", ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".scn" && it->is_regular_file(ec))
            names.push_back(it->path().stem().string());
    const fs::path dir = fs::path(root) / "Scenarios";
    for (fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        if (it->path().extension() != ".scn" || !it->is_regular_file(ec)) continue;
        fs::path rel = it->path().lexically_relative(dir).replace_extension();
        // Only a file in a folder below Scenarios/ gets the "Scenarios/" prefix; one directly
        // inside it is listed by its bare stem, just as ResolveScenario finds it.
        names.push_back(rel.has_parent_path() ? (fs::path("Scenarios") / rel).string() : rel.string());
    }
    const std::string bare = HasExtension(asked) ? asked.substr(0, asked.size() - 4) : asked;
    const std::string stem = fs::path(bare).filename().string();
    // The rank is a tuple: distance between the file names, then distance between the whole names,
    // then the name itself. Because ties end on the name, equal names end up side by side, and
    // std::unique can drop the duplicate when the same stem appears in the current folder and in
    // Scenarios/.
    auto rank = [&](const std::string &name) {
        return std::make_tuple(EditDistance(stem, fs::path(name).filename().string()),
                               EditDistance(bare, name), name);
    };
    std::sort(names.begin(), names.end(),
              [&](const std::string &a, const std::string &b) { return rank(a) < rank(b); });
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

// A scenario that is nowhere: where the host looked, once each, and what it found there.
std::string NotFound(const World &w, const std::string &asked, const std::string &path) {
    // An absolute path was looked up in one place only, so there is nothing to list.
    if (!asked.empty() && asked[0] == '/') return "cannot open scenario " + path + ": no such file";
    std::error_code ec;
    const std::string cwd = fs::current_path(ec).string();
    const std::string &root = w.settings.root;
    std::string text =
        "no scenario \"" + Printable(asked) + "\" in the current folder (" + cwd + ") or in " +
        (asked.find('/') == std::string::npos ? root + "/Scenarios" : "the host root (" + root + ")");
    const std::vector<std::string> names = ScenarioNames(root, asked);
    if (names.empty()) return text + "; there are no scenarios there";
    constexpr size_t kListed = 10;
    text += "; the scenarios there, nearest first: ";
    for (size_t i = 0; i < names.size() && i < kListed; ++i) text += (i ? ", " : "") + Printable(names[i]);
    if (names.size() > kListed) text += " (and " + std::to_string(names.size() - kListed) + " more)";
    return text;
}

}  // namespace

std::string ResolveScenario(const World &w, const std::string &name) {
    // For example, with name "Demo": an absolute path is returned as-is with the extension.
    // Otherwise "Demo", then "Demo.scn", is tried from the current folder. Failing both, the
    // result is root/Scenarios/Demo.scn, while "Scenarios/Tests/X" would become
    // root/Scenarios/Tests/X.scn.
    const std::string withExtension = HasExtension(name) ? name : name + ".scn";
    if (!name.empty() && name[0] == '/') return withExtension;
    for (const std::string &p : {name, withExtension}) {
        std::error_code ec;
        if (!p.empty() && IsFileThere(p)) {
            // Without "..": a file the user names from here may lie outside the host root, and the
            // host takes no path that climbs out of a folder.
            const fs::path abs = fs::absolute(p, ec).lexically_normal();
            if (!ec) return abs.string();
        }
    }
    const std::string &root = w.settings.root;
    return root + (name.find('/') == std::string::npos ? "/Scenarios/" : "/") + withExtension;
}

bool LoadScenario(World &w, const std::string &name, std::string &error) {
    const std::string path = ResolveScenario(w, name);
    std::string text, why;
    // A scenario named from the host root must not lead out of it.
    const std::string &root = w.settings.root;
    // The test is on the text of the path, and only a path that begins with the root and a slash
    // is checked for leading outside the root.
    const bool fromRoot = !root.empty() && path.compare(0, root.size() + 1, root + "/") == 0;
    bool missing = false;
    if (!(fromRoot ? ReadRootFile(root, path, kMaxScenarioBytes, text, why, &missing) :
                     ReadRegularFile(path, kMaxScenarioBytes, text, why, &missing))) {
        // Only a file that does not exist gets the search report; any other failure passes on the
        // reader's reason.
        error = missing ? NotFound(w, name, path) : "cannot open scenario: " + why;
        return false;
    }
    std::istringstream in(text);
    ScenarioDoc doc;
    if (!ParseDocument(w, in, path, doc, error)) return false;
    // Deletions requested by modules while the scenario loads wait until every vessel is complete.
    CallbackScope loading(w);
    w.description = doc.description;
    // mjd0 is set so that Mjd() at the present simTime gives the saved value. For example, after
    // 43200 s of simulation, mjd0 is the saved value minus 0.5 days.
    if (doc.hasMjd) w.mjd0 = doc.mjd - w.simTime / 86400.0;

    // The HostLines are kept past the loop because a parent may come later in the file than its
    // child.
    std::vector<std::pair<Vessel *, HostLines>> made;
    for (const ShipBlock &b : doc.ships) {
        std::string err;
        Vessel *v = Instantiate(w, b.name, b.className, err);
        if (!v) {
            error = path + ":" + std::to_string(b.lineNo) + ": " + err;
            for (auto &m : made) RequestDeletion(w, *m.first);
            return false;
        }
        ScenarioIn reader;
        reader.lines = b.lines;
        reader.lineNos = b.lineNos;
        HostLines host;
        // The reader is a local of this iteration, so the pointer is cleared once the callback
        // returns.
        host.reader = &reader;
        {
            CallbackScope scope(w);
            v->v2->clbkLoadStateEx(&reader, &host);
        }
        host.reader = nullptr;
        // A refusal drops this vessel together with every one made before it, so a bad state line
        // loads nothing at all.
        if (!host.refusal.empty()) {
            error = path + ":" + std::to_string(host.refusalLine ? host.refusalLine : b.lineNo) +
                    ": vessel \"" + Printable(v->name) + "\": " + host.refusal;
            RequestDeletion(w, *v);
            for (auto &m : made) RequestDeletion(w, *m.first);
            return false;
        }
        ApplyHostLines(w, *v, host);
        made.emplace_back(v, std::move(host));
    }
    // Attachments in file order; one that cannot be made refuses the scenario.
    for (auto &m : made) {
        const HostLines &h = m.second;
        if (!h.hasAttached) continue;
        Vessel &child = *m.first;
        std::string reason = AttachFromScenario(w, child, h);
        if (!reason.empty()) {
            error = path + ": vessel \"" + child.name + "\" cannot be attached to \"" +
                    Printable(h.parentName) + "\": " + reason;
            for (auto &n : made) RequestDeletion(w, *n.first);
            return false;
        }
    }
    // Placement comes after every attachment has been made, so that children are placed on their
    // parents.
    PlaceAll(w);
    for (auto &m : made) w.Log("created", m.first, DescribeStatus(*m.first));
    for (auto &m : made)
        if (!m.first->dying) FinishCreation(w, *m.first);
    // A focus name that matches no vessel is only logged; the load still succeeds.
    if (!doc.focus.empty()) {
        if (Vessel *f = w.FindByName(doc.focus))
            w.focus = f->id;
        else
            w.WriteLog("scenario: focus vessel \"" + doc.focus + "\" not found");
    }
    return true;
}

std::string ScenarioText(World &w) {
    std::string text = "BEGIN_DESC\n" + w.description + "END_DESC\n\n";
    text += "BEGIN_ENVIRONMENT\n  System Sol\n  Date MJD " + FormatShort(w.Mjd()) + "\nEND_ENVIRONMENT\n\n";
    // The focus section is written only when the focus handle still finds a vessel.
    if (Vessel *f = w.Find(reinterpret_cast<OBJHANDLE>(w.focus)))
        text += "BEGIN_FOCUS\n  Ship " + f->name + "\nEND_FOCUS\n\n";
    text += "BEGIN_SHIPS\n";
    for (size_t i = 0; i < w.vessels.size(); ++i) {
        Vessel &v = *w.vessels[i];
        // Vessels marked dying are left out of the save.
        if (!v.dying) text += VesselScenarioText(w, v);
    }
    text += "END_SHIPS\n";
    return text;
}

std::string VesselScenarioText(World &w, Vessel &v) {
    ScenarioOut out;
    {
        CallbackScope scope(w);
        v.v2->clbkSaveState(&out);
    }
    // The block has the same NAME:CLASS ... END shape that ParseDocument reads.
    return v.name + ":" + v.className + "\n" + out.text + "END\n";
}

bool SaveScenario(World &w, const std::string &path, std::string &error) {
    std::string text = ScenarioText(w);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // A failure to open, to write or to flush is reported as the same error.
    if (!out || !(out << text) || !out.flush()) {
        error = "cannot write scenario " + path;
        return false;
    }
    return true;
}

}  // namespace vhost

using namespace vhost;

bool oapiReadScenario_nextline(FILEHANDLE scn, char *&line) {
    ScenarioIn *in = AsFile<ScenarioIn>(scn);
    // Returns false at the end of the block, and also when AsFile gives null.
    if (!in || in->next >= in->lines.size()) return false;
    in->current = in->lines[in->next++];
    // `line` points into `current`, a copy, so the caller may alter it without touching `lines`.
    // It stays valid only until the next call.
    line = &in->current[0];
    return true;
}

namespace {

// Item and value go on one line: line breaks inside them would start lines of their own.
std::string OneLine(const char *s) {
    // A null item or value is written as empty.
    std::string t = s ? s : "";
    for (char &c : t)
        if (c == '\n' || c == '\r') c = ' ';
    return t;
}

void WriteItem(FILEHANDLE scn, const char *item, const std::string &value) {
    // Nothing is written when the handle is not a ScenarioOut. The two-space indent matches the
    // host's own lines; ParseDocument trims it away on load.
    if (ScenarioOut *out = AsFile<ScenarioOut>(scn))
        out->text += "  " + OneLine(item) + " " + OneLine(value.c_str()) + "\n";
}

}  // namespace

void oapiWriteScenario_string(FILEHANDLE scn, const char *item, const char *string) {
    WriteItem(scn, item, string ? string : "");
}

void oapiWriteScenario_int(FILEHANDLE scn, const char *item, int i) {
    WriteItem(scn, item, std::to_string(i));
}

void oapiWriteScenario_float(FILEHANDLE scn, const char *item, double d) {
    WriteItem(scn, item, FormatShort(d));
}

void oapiWriteScenario_vec(FILEHANDLE scn, const char *item, const VECTOR3 &vec) {
    WriteItem(scn, item, FormatShort(vec.x) + " " + FormatShort(vec.y) + " " + FormatShort(vec.z));
}
