// flight: runs a scenario headless on the stand-in host and prints a timeline of host events.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include "HostWorld.h"
#include "options.h"

namespace {

constexpr double kBodyRadius = 6371010.0;  // m, the host's reference body

void PrintEvents(const vhost::HostWorld &w, size_t &printed) {
    const std::vector<vhost::Event> &events = w.Events();
    for (; printed < events.size(); ++printed) {
        const vhost::Event &e = events[printed];
        const char *sep = e.vessel.empty() || e.text.empty() ? "" : ": ";
        std::printf("%10.3f  %-9s %s%s%s\n", e.time, e.kind.c_str(), e.vessel.c_str(), sep, e.text.c_str());
    }
}

void RecordRow(std::ofstream &csv, const vhost::HostWorld &w) {
    VESSEL *v = oapiGetVesselInterface(w.Focus());
    if (!v) return;
    double lng = 0, lat = 0, rad = 0;
    v->GetEquPos(lng, lat, rad);
    VECTOR3 rel, hor;
    v->GetRelativeVel(v->GetSurfaceRef(), rel);
    v->GetHorizonAirspeedVector(hor);
    char row[512];
    std::snprintf(row, sizeof row, "%.3f,%s,%.3f,%.8f,%.8f,%.3f,%.3f,%.3f,%.3f,%.4f,%d\n", w.SimTime(), v->GetName(),
                  v->GetAltitude(), lng * DEG, lat * DEG, length(rel), v->GetGroundspeed(), hor.y, v->GetMass(),
                  v->GetThrusterGroupLevel(THGROUP_MAIN), v->GetFlightStatus() & 1);
    csv << row;
}

void PrintOrbits() {
    for (DWORD i = 0; i < oapiGetVesselCount(); ++i) {
        VESSEL *v = oapiGetVesselInterface(oapiGetVesselByIndex(static_cast<int>(i)));
        if (!v || (v->GetFlightStatus() & 1)) continue;
        ELEMENTS el;
        ORBITPARAM prm;
        if (!v->GetElements(v->GetSurfaceRef(), el, &prm, 0, FRAME_EQU) || el.e >= 1.0) continue;
        if (prm.PeD <= kBodyRadius) continue;  // not in orbit: the orbit meets the ground
        std::printf("orbit %s: apoapsis %.3f km, periapsis %.3f km, inclination %.3f deg\n", v->GetName(),
                    (prm.ApD - kBodyRadius) / 1000.0, (prm.PeD - kBodyRadius) / 1000.0, el.i * DEG);
    }
}

}  // namespace

int main(int argc, char **argv) {
    flight::Options opt;
    std::string error;
    if (!flight::ParseOptions(argc, argv, opt, error)) {
        std::fprintf(stderr, "flight: error: %s (see flight --help)\n", error.c_str());
        return 2;
    }
    if (opt.help) {
        std::fputs(flight::Usage(), stdout);
        return 0;
    }
    vhost::HostSettings settings;
    settings.root = opt.root.empty() ? VIREO_HOST_ROOT : opt.root;
    settings.sound = opt.sound;
    settings.graphicsClient = opt.graphicsClient;
    settings.timeAccel = opt.timeAccel;
    vhost::HostWorld world(settings);
    size_t printed = 0;
    if (!world.LoadScenario(opt.scenario, error)) {
        PrintEvents(world, printed);
        std::fprintf(stderr, "flight: error: %s\n", error.c_str());
        return 1;
    }
    if (!opt.focus.empty() && !world.SetFocus(opt.focus)) {
        std::fprintf(stderr, "flight: error: no vessel named \"%s\" for --focus\n", opt.focus.c_str());
        return 1;
    }
    std::ofstream csv;
    if (!opt.record.empty()) {
        csv.open(opt.record, std::ios::trunc);
        if (!csv) {
            std::fprintf(stderr, "flight: error: cannot write %s\n", opt.record.c_str());
            return 1;
        }
        csv << "time,vessel,altitude,longitude,latitude,speed,groundspeed,vertical_speed,mass,main_level,landed\n";
    }
    PrintEvents(world, printed);

    size_t nextKey = 0, nextType = 0;
    auto runScript = [&](double upTo) {
        // Keys and answers that are due, in time order; keys first at equal times.
        while (nextKey < opt.keys.size() && opt.keys[nextKey].time <= upTo) {
            const flight::KeyEntry &k = opt.keys[nextKey++];
            if (world.Focus() == nullptr) std::fprintf(stderr, "flight: no focus vessel for key %s\n", k.name.c_str());
            world.SendKey(k.key, k.shift, k.ctrl);
        }
        while (nextType < opt.types.size() && opt.types[nextType].time <= upTo) {
            const flight::TypeEntry &t = opt.types[nextType++];
            if (!world.InputBoxOpen())
                std::fprintf(stderr, "flight: no input box open for --type %.3f:%s\n", t.time, t.text.c_str());
            else
                world.AnswerInputBox(t.text);
        }
    };
    while (world.SimTime() + 1e-9 < opt.until) {
        runScript(world.SimTime() + 1e-9);
        world.Step(opt.dt);
        PrintEvents(world, printed);
        if (csv.is_open()) RecordRow(csv, world);
    }
    runScript(opt.until + 1e-9);
    PrintEvents(world, printed);
    PrintOrbits();

    int rc = 0;
    if (!opt.dump.empty()) {
        std::ofstream out(opt.dump, std::ios::trunc);
        if (!out || !(out << world.ToJson())) {
            std::fprintf(stderr, "flight: error: cannot write %s\n", opt.dump.c_str());
            rc = 1;
        }
    }
    if (!opt.save.empty() && !world.SaveScenario(opt.save, error)) {
        std::fprintf(stderr, "flight: error: %s\n", error.c_str());
        rc = 1;
    }
    return rc;
}
