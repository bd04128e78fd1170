// Reading scenarios: the file's sections and vessel blocks, then the vessels made from them.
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
    bool hasMjd = false;
    double mjd = 0;
    std::string focus;
    std::vector<ShipBlock> ships;
};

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

bool LoadScenario(World &w, const std::string &name, std::string &error) {
    const std::string path = ResolveScenario(w, name);
    std::string text, why;
    // A scenario named from the host root must not lead out of it.
    const std::string &root = w.settings.root;
    const bool fromRoot = !root.empty() && path.compare(0, root.size() + 1, root + "/") == 0;
    bool missing = false;
    if (!(fromRoot ? ReadRootFile(root, path, kMaxScenarioBytes, text, why, &missing) :
                     ReadRegularFile(path, kMaxScenarioBytes, text, why, &missing))) {
        error = missing ? ScenarioNotFound(w, name, path) : "cannot open scenario: " + why;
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
        reader.lineNos = b.lineNos;
        HostLines host;
        host.reader = &reader;
        {
            CallbackScope scope(w);
            v->v2->clbkLoadStateEx(&reader, &host);
        }
        host.reader = nullptr;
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

}  // namespace vhost

using namespace vhost;

bool oapiReadScenario_nextline(FILEHANDLE scn, char *&line) {
    ScenarioIn *in = AsFile<ScenarioIn>(scn);
    if (!in || in->next >= in->lines.size()) return false;
    in->current = in->lines[in->next++];
    line = &in->current[0];
    return true;
}
