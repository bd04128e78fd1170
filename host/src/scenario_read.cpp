// Reading scenarios: the file's sections and vessel blocks, then the vessels made from them.
#include <strings.h>

#include <cstring>
#include <sstream>

#include "attachments.h"
#include "lifecycle.h"
#include "placement.h"
#include "root_files.h"
#include "scenario.h"
#include "scenario_parts.h"
#include "text.h"

namespace vhost {

namespace {

struct ShipBlock {
    std::string name, className;
    int lineNo = 0;
    std::vector<std::string> lines;
    std::vector<int> lineNos;  // of each line
};

struct ScenarioDoc {
    std::string description;
    int mjdLine = 0;  // of the Date line, 0 without one
    double mjd = 0;
    int focusLine = 0;  // of the Ship line, 0 without one
    std::string focus;
    std::vector<ShipBlock> ships;
};

// A section marker ("END", "BEGIN_SHIPS", ...) in any case, alone on its line or before a comment.
bool IsMarker(const std::string &line, const char *marker) {
    const size_t n = std::strlen(marker);
    if (line.size() < n || strncasecmp(line.c_str(), marker, n) != 0) return false;
    const std::string rest = Trim(line.substr(n));
    return rest.empty() || rest[0] == ';';
}

// A line that begins a vessel block, "NAME:CLASS": its first word holds a colon (the host's and the
// modules' lines begin with a key and its blank).
bool BeginsVessel(const std::string &line) {
    const size_t colon = line.find(':');
    return !line.empty() && line[0] != ';' && colon != std::string::npos && colon > 0 &&
           colon < line.find_first_of(" \t");
}

// The sections of a scenario and the lines of each vessel block; false with the error (file and
// line) for a file that cannot be loaded as it is meant.
class DocumentReader {
public:
    DocumentReader(World &w, const std::string &path, ScenarioDoc &doc) : w_(w), path_(path), doc_(doc) {}

    bool Read(std::istream &in, std::string &error) {
        std::string raw;
        while (std::getline(in, raw)) {
            ++lineNo_;
            // A byte-order mark that an editor put before the first line.
            if (lineNo_ == 1 && raw.compare(0, 3, "\xEF\xBB\xBF") == 0) raw.erase(0, 3);
            if (!Line(raw, error)) return false;
        }
        return End(error);
    }

private:
    enum Section { NONE, DESC, ENV, FOCUS, SHIPS, SHIP };

    std::string Where(int line) const { return path_ + ":" + std::to_string(line); }
    std::string Where() const { return Where(lineNo_); }

    bool Line(const std::string &raw, std::string &error) {
        const std::string line = Trim(raw);
        if (section_ == DESC) {
            if (IsMarker(line, "END_DESC"))
                section_ = NONE;
            else
                doc_.description += raw.substr(0, 1000) + "\n";
            return true;
        }
        if (section_ == SHIP) return BlockLine(line, error);
        if (line.empty() || line[0] == ';') return true;
        if ((section_ == ENV || section_ == FOCUS) && line.find('\0') != std::string::npos) {
            error = Where() + ": the line holds a NUL byte";
            return false;
        }
        if (IsMarker(line, "BEGIN_DESC")) {
            section_ = DESC;
        } else if (IsMarker(line, "BEGIN_ENVIRONMENT")) {
            section_ = ENV;
        } else if (IsMarker(line, "BEGIN_FOCUS")) {
            section_ = FOCUS;
        } else if (IsMarker(line, "BEGIN_SHIPS")) {
            section_ = SHIPS;
            hasShips_ = true;
            shipsLine_ = lineNo_;
        } else if (IsMarker(line, "END_ENVIRONMENT") || IsMarker(line, "END_FOCUS") ||
                   IsMarker(line, "END_SHIPS")) {
            section_ = NONE;
        } else if (section_ == ENV) {
            return EnvironmentLine(line, error);
        } else if (section_ == FOCUS) {
            return FocusLine(line, error);
        } else if (section_ == SHIPS) {
            return VesselLine(line, error);
        } else if (BeginsVessel(line) && stray_.empty()) {
            // Dropped without a word, the vessel would be lost for good with the next save.
            stray_ = Where() + ": vessel \"" + Printable(Trim(line.substr(0, line.find(':')))) +
                     "\": its block lies outside BEGIN_SHIPS ... END_SHIPS";
        }
        return true;
    }

    // Takes the line once when it is the only one of its key; else the error names both lines.
    bool Once(int &firstLine, const char *key, std::string &error) const {
        if (firstLine != 0) {
            error =
                Where() + ": a second " + key + " line (the first is line " + std::to_string(firstLine) + ")";
            return false;
        }
        firstLine = lineNo_;
        return true;
    }

    bool EnvironmentLine(const std::string &line, std::string &error) {
        const std::vector<std::string> ws = Words(line);
        if (IsKey(ws[0], "System")) return true;  // the host has the one system
        if (!IsKey(ws[0], "Date")) {
            error = Where() + ": unknown line \"" + Printable(line.substr(0, 80)) +
                    "\" in the environment (expected Date MJD <days> or System <name>)";
            return false;
        }
        if (!Once(doc_.mjdLine, "Date", error)) return false;
        if (ws.size() != 3 || !IsKey(ws[1], "MJD") || !ParseDouble(ws[2], doc_.mjd)) {
            error = Where() + ": malformed date \"" + Printable(line.substr(0, 80)) + "\"";
            return false;
        }
        // Beyond these the date is not kept to the millisecond, nor the body's rotation computed from
        // it to a decimetre.
        if (doc_.mjd < kMinScenarioMjd || doc_.mjd > kMaxScenarioMjd) {
            error = Where() + ": date MJD " + Printable(ws[2]) +
                    " outside the dates the host computes with (MJD " + FormatShort(kMinScenarioMjd) +
                    " to " + FormatShort(kMaxScenarioMjd) + ")";
            return false;
        }
        return true;
    }

    bool FocusLine(const std::string &line, std::string &error) {
        const std::vector<std::string> ws = Words(line);
        if (ws.size() < 2 || !IsKey(ws[0], "Ship")) {
            error = Where() + ": unknown line \"" + Printable(line.substr(0, 80)) +
                    "\" in the focus (expected Ship <name>)";
            return false;
        }
        if (!Once(doc_.focusLine, "Ship", error)) return false;
        doc_.focus = Trim(line.substr(ws[0].size()));
        return true;
    }

    bool VesselLine(const std::string &line, std::string &error) {
        const size_t colon = line.find(':');
        if (colon == std::string::npos || colon == 0 || colon + 1 == line.size() ||
            line.size() > kMaxScenarioLine) {
            error = Where() + ": malformed vessel line \"" + line.substr(0, 80) + "\" (expected NAME:CLASS)";
            return false;
        }
        ShipBlock b;
        b.name = Trim(line.substr(0, colon));
        b.className = Trim(line.substr(colon + 1));
        b.lineNo = lineNo_;
        doc_.ships.push_back(b);
        section_ = SHIP;
        return true;
    }

    bool BlockLine(const std::string &line, std::string &error) {
        ShipBlock &b = doc_.ships.back();
        const std::string vessel = ": vessel \"" + Printable(b.name) + "\": ";
        if (IsMarker(line, "END")) {
            section_ = SHIPS;
        } else if (line.find('\0') != std::string::npos) {
            // The module would read the line only up to the NUL.
            error = Where() + vessel + "the line holds a NUL byte";
            return false;
        } else if (BeginsVessel(line)) {
            error = Where() + vessel + "the line \"" + Printable(line.substr(0, 80)) +
                    "\" begins a vessel, but the block of " + Printable(b.name) + " from line " +
                    std::to_string(b.lineNo) + " has no END";
            return false;
        } else if (line.size() > kMaxScenarioLine) {
            // The modules' lines are skipped, so that no module buffer is overrun by them; the host's
            // own would leave the vessel where the file does not put it.
            const std::string key = line.substr(0, line.find_first_of(" \t"));
            if (IsHostKey(key)) {
                error = Where() + vessel + Printable(key) + " line longer than " +
                        std::to_string(kMaxScenarioLine) + " characters";
                return false;
            }
            w_.WriteLog("scenario: " + Where() + ": line longer than " + std::to_string(kMaxScenarioLine) +
                        " characters skipped");
        } else if (!line.empty()) {
            b.lines.push_back(line);
            b.lineNos.push_back(lineNo_);
        }
        return true;
    }

    bool End(std::string &error) const {
        if (!hasShips_) {
            error = path_ + " is not a scenario: it has no BEGIN_SHIPS section";
            return false;
        }
        if (!stray_.empty()) {
            error = stray_;
            return false;
        }
        // A file cut short would otherwise load the vessels before the cut, and a save would lose the
        // others for good.
        if (section_ == SHIP) {
            const ShipBlock &b = doc_.ships.back();
            error = Where(b.lineNo) + ": vessel block of \"" + Printable(b.name) +
                    "\" has no END (the file ends at line " + std::to_string(lineNo_) + ")";
            return false;
        }
        if (section_ == SHIPS) {
            error = Where(shipsLine_) + ": BEGIN_SHIPS has no END_SHIPS (the file ends at line " +
                    std::to_string(lineNo_) + ")";
            return false;
        }
        return true;
    }

    World &w_;
    const std::string &path_;
    ScenarioDoc &doc_;
    Section section_ = NONE;
    bool hasShips_ = false;
    int shipsLine_ = 0;  // of the BEGIN_SHIPS line
    int lineNo_ = 0;
    std::string stray_;  // the error for the first vessel block outside the ships section
};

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
    if (reason.empty() && !Attach(w, *parent, *pp, child, *cp, false))
        reason = "the host refused the attachment";
    return reason;
}

}  // namespace

bool LoadScenario(World &w, const std::string &name, std::string &error) {
    const std::string path = ResolveScenario(w, name);
    std::string text, why;
    // A scenario named from the host root must not lead out of it.
    const std::string &root = w.settings.root;
    const bool fromRoot = !root.empty() && path.compare(0, root.size() + 1, root + "/") == 0;
    bool missing = path.empty();  // a name that would climb out of the host root's Scenarios/
    if (missing || !(fromRoot ? ReadRootFile(root, path, kMaxScenarioBytes, text, why, &missing) :
                                ReadRegularFile(path, kMaxScenarioBytes, text, why, &missing))) {
        error = missing ? ScenarioNotFound(w, name, path) : "cannot open scenario: " + why;
        return false;
    }
    std::istringstream in(text);
    ScenarioDoc doc;
    if (!DocumentReader(w, path, doc).Read(in, error)) return false;
    // Deletions requested by modules while the scenario loads wait until every vessel is complete.
    CallbackScope loading(w);
    w.description = doc.description;
    if (doc.mjdLine != 0) w.mjd0 = doc.mjd - w.simTime / 86400.0;

    std::vector<std::pair<Vessel *, HostLines>> made;
    // Refuses the scenario (`where` is the file, with the line where one is to blame): no vessel of
    // it stays.
    auto refuse = [&](const std::string &where, const std::string &reason) {
        error = where + ": " + reason;
        for (auto &m : made) RequestDeletion(w, *m.first);
        return false;
    };
    auto at = [&](int line) { return path + ":" + std::to_string(line); };
    for (const ShipBlock &b : doc.ships) {
        std::string err;
        Vessel *v = Instantiate(w, b.name, b.className, err);
        if (!v) return refuse(at(b.lineNo), err);
        ScenarioIn reader;
        reader.lines = b.lines;
        reader.lineNos = b.lineNos;
        HostLines host;
        host.reader = &reader;
        {
            CallbackScope scope(w);
            v->v2->clbkLoadStateEx(&reader, &host);
        }
        host.reader = nullptr;
        made.emplace_back(v, std::move(host));
        const HostLines &h = made.back().second;
        const std::string vessel = "vessel \"" + Printable(v->name) + "\": ";
        if (!h.refusal.empty())
            return refuse(at(h.refusalLine ? h.refusalLine : b.lineNo), vessel + h.refusal);
        // Left out, the vessel would start at the body's centre or on the ground at 0, 0.
        const std::string unplaced = MissingPlace(h);
        if (!unplaced.empty()) return refuse(at(b.lineNo), vessel + "its place is not given: " + unplaced);
        ApplyHostLines(w, *v, h);
    }
    Vessel *focus = doc.focus.empty() ? nullptr : w.FindByName(doc.focus);
    if (!doc.focus.empty() && !focus)
        return refuse(at(doc.focusLine), "no vessel named \"" + Printable(doc.focus) + "\" for the focus");
    // Attachments in file order; one that cannot be made refuses the scenario. Their events follow
    // the creation of every vessel.
    for (auto &m : made) {
        const HostLines &h = m.second;
        if (!h.hasAttached) continue;
        Vessel &child = *m.first;
        const std::string reason = AttachFromScenario(w, child, h);
        if (!reason.empty())
            return refuse(path, "vessel \"" + child.name + "\" cannot be attached to \"" +
                                    Printable(h.parentName) + "\": " + reason);
    }
    PlaceAll(w);
    for (auto &m : made) w.Log("created", m.first, DescribeStatus(*m.first));
    for (auto &m : made)
        if (m.first->parentPoint()) w.Log("attached", m.first, AttachedTo(*m.first));
    for (auto &m : made)
        if (!m.first->dying) FinishCreation(w, *m.first);
    if (focus) w.focus = focus->id;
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
