// Reading the host's own lines of a vessel block (handed over by the module through
// ParseScenarioLineEx) and setting the vessel's state from them.
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "kinematics.h"
#include "physics/step.h"
#include "placement.h"
#include "scenario.h"
#include "scenario_parts.h"
#include "text.h"

namespace vhost {

std::vector<std::string> Words(const std::string &s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

bool IsKey(const std::string &key, const char *name) { return strcasecmp(key.c_str(), name) == 0; }

namespace {

bool Vec(const std::string &rest, VECTOR3 &v) {
    double x[3];
    if (!ParseDoubles(rest, x, 3)) return false;
    v = _V(x[0], x[1], x[2]);
    return true;
}

// "<index>:<value> ..." pairs, added to those of earlier lines of the same key; a malformed line adds
// none.
bool Pairs(const std::string &rest, std::vector<std::pair<int, double>> &out) {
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

template <class T>
T *BySerial(const RecordStore<T> &list, int serial) {
    for (T *p : list)
        if (p->serial == serial) return p;
    return nullptr;
}

// Why the values of a state line cannot be honoured, or empty; sets the line's fields when they can.
std::string StateLineProblem(const std::string &key, const std::string &rest, HostLines &h) {
    if (IsKey(key, "STATUS")) {
        const std::vector<std::string> ws = Words(rest);
        if (ws.empty() || ws.size() > 2 || !(IsKey(ws[0], "Landed") || IsKey(ws[0], "Orbiting")))
            return "Landed or Orbiting and the body expected";
        if (ws.size() == 2 && !IsKey(ws[1], "Earth"))
            return "no body " + Printable(ws[1]) + " (Earth is the only one)";
        h.hasStatus = true;
        h.landed = IsKey(ws[0], "Landed");
    } else if (IsKey(key, "POS")) {
        double x[2];
        if (!ParseDoubles(rest, x, 2)) return "longitude and latitude expected, two finite numbers (deg)";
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
        for (const VecLine &l : kVecLines) {
            if (!IsKey(key, l.key)) continue;
            if (!Vec(rest, h.*l.value)) return "three finite numbers expected";
            const VECTOR3 &x = h.*l.value;
            const double size = std::hypot(x.x, std::hypot(x.y, x.z));  // no overflow on the way
            if (l.value == &HostLines::rpos && size > kMaxScenarioDistance)
                return "more than " + Format("%g", kMaxScenarioDistance) + " m from the body's centre";
            if (l.value == &HostLines::rvel && size > kMaxScenarioSpeed)
                return "a speed of more than " + Format("%g", kMaxScenarioSpeed) + " m/s";
            h.*l.has = true;
            return std::string();
        }
    }
    return std::string();
}

const char *const kStateKeys[] = {"STATUS", "POS", "HEADING", "RPOS", "RVEL", "AROT", "VROT"};

// The key as the list gives it, or null when it is none of them.
template <size_t N>
const char *FindKey(const std::string &key, const char *const (&keys)[N]) {
    for (const char *k : keys)
        if (IsKey(key, k)) return k;
    return nullptr;
}

// The line of the file that the module handed over last; 0 when unknown.
int CurrentLine(const HostLines &h) {
    const ScenarioIn *in = h.reader;
    return in && in->next > 0 && in->next <= in->lineNos.size() ? in->lineNos[in->next - 1] : 0;
}

// The first reason to refuse the scenario is the one given.
void Refuse(HostLines &h, const std::string &reason) {
    if (!h.refusal.empty()) return;
    h.refusal = reason;
    h.refusalLine = CurrentLine(h);
}

}  // namespace

bool IsHostKey(const std::string &key) {
    static const char *const kOtherKeys[] = {"PRPLEVEL", "THLEVEL", "NAVMODE", "ATTACHED"};
    return FindKey(key, kStateKeys) || FindKey(key, kOtherKeys);
}

bool ParseHostLine(World &w, const char *line, HostLines &h) {
    std::string text = Trim(line ? line : "");
    size_t sp = text.find_first_of(" \t");
    std::string key = text.substr(0, sp);
    std::string rest = sp == std::string::npos ? std::string() : Trim(text.substr(sp));
    // A save writes each of these once: a second one is a fault of the file, not a correction.
    static const char *const kOnceKeys[] = {"STATUS", "POS",  "HEADING", "RPOS",
                                            "RVEL",   "AROT", "VROT",    "ATTACHED"};
    if (const char *once = FindKey(key, kOnceKeys)) {
        auto first = std::find_if(h.onceLines.begin(), h.onceLines.end(),
                                  [once](const auto &seen) { return seen.first == once; });
        if (first != h.onceLines.end())
            Refuse(h, "a second " + first->first + " line (the first is line " +
                          std::to_string(first->second) + ")");
        else
            h.onceLines.emplace_back(once, CurrentLine(h));
    }
    if (FindKey(key, kStateKeys)) {
        // A state line read wrongly would leave the vessel somewhere it never was (at the body's
        // centre, or on the ground at 0, 0) with nothing to show for it.
        const std::string problem = StateLineProblem(key, rest, h);
        if (!problem.empty())
            Refuse(h, "malformed line \"" + Printable(text.substr(0, 80)) + "\": " + problem);
        return true;
    }
    bool ok = true;
    if (IsKey(key, "PRPLEVEL")) {
        ok = Pairs(rest, h.tankLevels);
    } else if (IsKey(key, "THLEVEL")) {
        ok = Pairs(rest, h.thrusterLevels);
    } else if (IsKey(key, "NAVMODE")) {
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
        h.hasAttached = true;
        h.attachedMalformed = !ok;
        if (ok) h.parentName = Trim(rest.substr(comma + 1));
    } else {
        return false;
    }
    if (!ok) w.WriteLog("scenario: malformed line \"" + text.substr(0, 80) + "\" ignored");
    return true;
}

std::string MissingPlace(const HostLines &h) {
    if (h.hasAttached) return std::string();  // placed on its parent
    if (!h.hasStatus) return "no STATUS line";
    if (h.landed) return h.hasPos ? std::string() : "STATUS Landed without POS";
    if (h.hasRpos && h.hasRvel) return std::string();
    if (!h.hasRpos && !h.hasRvel) return "STATUS Orbiting without RPOS and RVEL";
    return std::string("STATUS Orbiting without ") + (h.hasRpos ? "RVEL" : "RPOS");
}

void ApplyHostLines(World &w, Vessel &v, const HostLines &h) {
    VesselState &s = v.state;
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
    for (int m : h.navmodes) v.navmodes |= 1u << m;
}

}  // namespace vhost
