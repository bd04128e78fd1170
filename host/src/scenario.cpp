#include "scenario.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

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
// limit.
void WritePairs(ScenarioOut &out, const std::string &key, const std::vector<std::string> &pairs) {
    std::string line;
    for (const std::string &p : pairs) {
        if (!line.empty() && 2 + line.size() + 1 + p.size() > kMaxScenarioLine) {
            out.text += "  " + line + "\n";
            line.clear();
        }
        line += (line.empty() ? key : std::string()) + " " + p;
    }
    if (!line.empty()) out.text += "  " + line + "\n";
}

template <class T>
T *BySerial(const RecordStore<T> &list, int serial) {
    for (T *p : list)
        if (p->serial == serial) return p;
    return nullptr;
}

}  // namespace

bool ParseHostLine(World &w, const char *line, HostLines &h) {
    std::string text = Trim(line ? line : "");
    size_t sp = text.find_first_of(" \t");
    std::string key = text.substr(0, sp);
    std::string rest = sp == std::string::npos ? std::string() : Trim(text.substr(sp));
    bool ok = true;
    if (key == "STATUS") {
        std::vector<std::string> ws = Words(rest);
        ok = !ws.empty() && (ws[0] == "Landed" || ws[0] == "Orbiting");
        if (ok) {
            h.hasStatus = true;
            h.landed = ws[0] == "Landed";
            if (ws.size() > 1 && ws[1] != "Earth")
                w.WriteLog("scenario: unknown body " + ws[1] + ", using Earth");
        }
    } else if (key == "POS") {
        double x[2];
        ok = ParseDoubles(rest, x, 2);
        if (ok) {
            h.hasPos = true;
            h.lngDeg = x[0];
            h.latDeg = x[1];
        }
    } else if (key == "HEADING") {
        ok = ParseDouble(rest, h.headingDeg);
        h.hasHeading = h.hasHeading || ok;
    } else if (key == "RPOS") {
        ok = Vec(rest, h.rpos);
        h.hasRpos = h.hasRpos || ok;
    } else if (key == "RVEL") {
        ok = Vec(rest, h.rvel);
        h.hasRvel = h.hasRvel || ok;
    } else if (key == "AROT") {
        ok = Vec(rest, h.arotDeg);
        h.hasArot = h.hasArot || ok;
    } else if (key == "VROT") {
        ok = Vec(rest, h.vrot);
        h.hasVrot = h.hasVrot || ok;
    } else if (key == "PRPLEVEL") {
        ok = Pairs(rest, h.tankLevels);
    } else if (key == "THLEVEL") {
        ok = Pairs(rest, h.thrusterLevels);
    } else if (key == "NAVMODE") {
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
    } else if (key == "ATTACHED") {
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

namespace {

// The attitude angles (deg) a save writes: as last given while the attitude is unchanged.
VECTOR3 SavedAngles(const VesselState &s) {
    return SameMatrix(s.R, s.arotR) ? s.arotDeg : AnglesFromRotation(s.R) * DEG;
}

// The state a load rebuilds from the saved lines: a landed vessel from its saved place at the saved
// date, a free one turned by its saved angles, an attached one placed on its parent as the parent is
// rebuilt. It can differ from the state in flight in the last digits.
VesselState ReloadedState(const World &w, const Vessel &v) {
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
        double level = t->rec.maxMass > 0 && std::isfinite(*t->mass) ? *t->mass / t->rec.maxMass : 0.0;
        if (t->loadedMass == *t->mass) level = t->loadedLevel;
        levels.push_back(std::to_string(t->serial) + ":" + FormatShort(level));
    }
    WritePairs(out, "PRPLEVEL", levels);
    levels.clear();
    for (const auto &t : v.thrusters)
        if (t->rec.level != 0 && std::isfinite(t->rec.level))
            levels.push_back(std::to_string(t->serial) + ":" + FormatShort(t->rec.level));
    WritePairs(out, "THLEVEL", levels);
    std::string nav;
    for (int m = 1; m < 32; ++m)
        if (v.navmodes & (1u << m)) nav += (nav.empty() ? "" : " ") + std::to_string(m);
    if (!nav.empty()) line("NAVMODE", nav);
}

namespace {

struct ShipBlock {
    std::string name, className;
    int lineNo = 0;
    std::vector<std::string> lines;
};

struct ScenarioDoc {
    std::string description;
    bool hasMjd = false;
    double mjd = 0;
    std::string focus;
    std::vector<ShipBlock> ships;
};

bool ParseDocument(World &w, std::istream &in, const std::string &path, ScenarioDoc &doc,
                   std::string &error) {
    enum { NONE, DESC, ENV, FOCUS, SHIPS, SHIP } section = NONE;
    bool hasShips = false;
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        std::string line = Trim(raw);
        std::string where = path + ":" + std::to_string(lineNo);
        if (section == DESC) {
            if (line == "END_DESC")
                section = NONE;
            else
                doc.description += raw.substr(0, 1000) + "\n";
            continue;
        }
        if (section == SHIP) {
            if (line == "END") {
                section = SHIPS;
            } else if (line.size() > kMaxScenarioLine) {
                w.WriteLog("scenario: " + where + ": line longer than " + std::to_string(kMaxScenarioLine) +
                           " characters skipped");
            } else if (!line.empty()) {
                doc.ships.back().lines.push_back(line);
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
        } else if (line == "END_ENVIRONMENT" || line == "END_FOCUS" || line == "END_SHIPS") {
            section = NONE;
        } else if (section == ENV) {
            std::vector<std::string> ws = Words(line);
            if (ws.size() >= 2 && ws[0] == "Date" && ws[1] == "MJD") {
                if (ws.size() != 3 || !ParseDouble(ws[2], doc.mjd)) {
                    error = where + ": malformed date \"" + line.substr(0, 80) + "\"";
                    return false;
                }
                doc.hasMjd = true;
            }
        } else if (section == FOCUS) {
            if (line.compare(0, 5, "Ship ") == 0) doc.focus = Trim(line.substr(5));
        } else if (section == SHIPS) {
            size_t colon = line.find(':');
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
    if (section == SHIP) {
        error = path + ": vessel block of \"" + doc.ships.back().name + "\" has no END";
        return false;
    }
    return true;
}

}  // namespace

namespace {

// Makes the attachment of a vessel's ATTACHED line; the reason when it cannot be made.
std::string AttachFromScenario(World &w, Vessel &child, const HostLines &h) {
    if (h.attachedMalformed)
        return "its ATTACHED line is malformed (expected OWN:PARENT,NAME, points from 0)";
    Vessel *parent = w.FindByName(h.parentName);
    if (!parent) return "no vessel of that name";
    if (parent == &child) return "a vessel cannot be attached to itself";
    Attachment *pp = FindAttachment(parent, parent->iface->GetAttachmentHandle(false, h.parentPoint));
    if (!pp)
        return parent->name + " has no point " + std::to_string(h.parentPoint) + " for children (it has " +
               std::to_string(parent->iface->AttachmentCount(false)) + ")";
    Attachment *cp = FindAttachment(&child, child.iface->GetAttachmentHandle(true, h.ownPoint));
    if (!cp)
        return child.name + " has no point " + std::to_string(h.ownPoint) + " towards a parent (it has " +
               std::to_string(child.iface->AttachmentCount(true)) + ")";
    std::string reason = AttachRefusal(*parent, *pp, child, *cp);
    if (reason.empty() && !Attach(w, *parent, *pp, child, *cp)) reason = "the host refused the attachment";
    return reason;
}

}  // namespace

bool LoadScenario(World &w, const std::string &path, std::string &error) {
    std::string text, why;
    // A scenario named from the host root must not lead out of it.
    const std::string &root = w.settings.root;
    const bool fromRoot = !root.empty() && path.compare(0, root.size() + 1, root + "/") == 0;
    if (!(fromRoot ? ReadRootFile(root, path, kMaxScenarioBytes, text, why) :
                     ReadRegularFile(path, kMaxScenarioBytes, text, why))) {
        error = "cannot open scenario " + path + ": " + why;
        return false;
    }
    std::istringstream in(text);
    ScenarioDoc doc;
    if (!ParseDocument(w, in, path, doc, error)) return false;
    // Deletions requested by modules while the scenario loads wait until every vessel is complete.
    CallbackScope loading(w);
    w.description = doc.description;
    if (doc.hasMjd) w.mjd0 = doc.mjd - w.simTime / 86400.0;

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
        HostLines host;
        {
            CallbackScope scope(w);
            v->v2->clbkLoadStateEx(&reader, &host);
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
    PlaceAll(w);
    for (auto &m : made) w.Log("created", m.first, DescribeStatus(*m.first));
    for (auto &m : made)
        if (!m.first->dying) FinishCreation(w, *m.first);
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
    if (Vessel *f = w.Find(reinterpret_cast<OBJHANDLE>(w.focus)))
        text += "BEGIN_FOCUS\n  Ship " + f->name + "\nEND_FOCUS\n\n";
    text += "BEGIN_SHIPS\n";
    for (size_t i = 0; i < w.vessels.size(); ++i) {
        Vessel &v = *w.vessels[i];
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
    return v.name + ":" + v.className + "\n" + out.text + "END\n";
}

bool SaveScenario(World &w, const std::string &path, std::string &error) {
    std::string text = ScenarioText(w);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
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
    if (!in || in->next >= in->lines.size()) return false;
    in->current = in->lines[in->next++];
    line = &in->current[0];
    return true;
}

namespace {

// Item and value go on one line: line breaks inside them would start lines of their own.
std::string OneLine(const char *s) {
    std::string t = s ? s : "";
    for (char &c : t)
        if (c == '\n' || c == '\r') c = ' ';
    return t;
}

void WriteItem(FILEHANDLE scn, const char *item, const std::string &value) {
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
