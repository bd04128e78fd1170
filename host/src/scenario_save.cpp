// Writing scenarios: the host's lines of each vessel, the whole file, and the module API's writers.
#include <cmath>
#include <fstream>

#include "kinematics.h"
#include "lifecycle.h"
#include "physics/step.h"
#include "placement.h"
#include "scenario.h"
#include "text.h"

namespace vhost {

namespace {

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
