// flight: runs a scenario headless on the stand-in host and prints a timeline of host events.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "HostWorld.h"
#include "options.h"

namespace {

// Everything the runner writes is UTF-8; names and texts come from modules and files as bytes.
std::string U(const std::string &bytes) { return vhost::Utf8Text(bytes); }

// An error is one line, whatever the texts it quotes hold.
void Error(std::string text) {
    for (char &c : text)
        if (c == '\n' || c == '\r') c = ' ';
    std::fprintf(stderr, "flight: error: %s\n", U(text).c_str());
}

void PrintEvents(const vhost::HostWorld &w, size_t &printed) {
    const vhost::EventLog &events = w.Events();
    for (; printed < events.size(); ++printed) {
        const vhost::Event &e = events[printed];
        const char *sep = e.vessel.empty() || e.text.empty() ? "" : ": ";
        std::printf("%10.3f  %-9s %s%s%s\n", e.time, U(e.kind).c_str(), U(e.vessel).c_str(), sep,
                    U(e.text).c_str());
    }
}

// A scenario file that exists from the current directory (".scn" may be left out) is that file;
// otherwise the host looks the name up under its root.
std::string ScenarioPath(const std::string &arg) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (const std::string &p : {arg, arg + ".scn"}) {
        const fs::path path(p);
        if (fs::exists(path, ec) && !fs::is_directory(path, ec)) {
            const fs::path abs = fs::absolute(path, ec);
            if (!ec) return abs.string();
        }
    }
    return arg;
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
    std::snprintf(row, sizeof row, "%.3f,%s,%.3f,%.8f,%.8f,%.3f,%.3f,%.3f,%.3f,%.4f,%d\n", w.SimTime(),
                  U(v->GetName()).c_str(), v->GetAltitude(), lng * DEG, lat * DEG, length(rel),
                  v->GetGroundspeed(), hor.y, v->GetMass(), v->GetThrusterGroupLevel(THGROUP_MAIN),
                  v->GetFlightStatus() & 1);
    csv << row;
}

void PrintOrbits() {
    for (DWORD i = 0; i < oapiGetVesselCount(); ++i) {
        VESSEL *v = oapiGetVesselInterface(oapiGetVesselByIndex(static_cast<int>(i)));
        if (!v || (v->GetFlightStatus() & 1)) continue;
        ELEMENTS el;
        ORBITPARAM prm;
        if (!v->GetElements(v->GetSurfaceRef(), el, &prm, 0, FRAME_EQU) || el.e >= 1.0) continue;
        const double radius = oapiGetSize(v->GetSurfaceRef());  // m
        if (prm.PeD <= radius) continue;                        // not in orbit: the orbit meets the ground
        std::printf("orbit %s: apoapsis %.3f km, periapsis %.3f km, inclination %.3f deg\n",
                    U(v->GetName()).c_str(), (prm.ApD - radius) / 1000.0, (prm.PeD - radius) / 1000.0,
                    el.i * DEG);
    }
}

}  // namespace

int main(int argc, char **argv) {
    // The timeline shows as it happens, also through a pipe or into a file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    flight::Options opt;
    std::string error;
    if (!flight::ParseOptions(argc, argv, opt, error)) {
        Error(error + " (see flight --help)");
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
    if (!world.LoadScenario(ScenarioPath(opt.scenario), error)) {
        PrintEvents(world, printed);
        Error(error);
        return 1;
    }
    if (!opt.focus.empty() && !world.SetFocus(opt.focus)) {
        Error("no vessel named \"" + opt.focus + "\" for --focus");
        return 1;
    }
    std::ofstream csv;
    if (!opt.record.empty()) {
        csv.open(opt.record, std::ios::trunc);
        if (!csv) {
            Error("cannot write " + opt.record);
            return 1;
        }
        csv << "time,vessel,altitude,longitude,latitude,speed,groundspeed,vertical_speed,mass,main_level,"
               "landed\n";
    }
    PrintEvents(world, printed);

    size_t nextKey = 0, nextType = 0;
    auto runScript = [&](double upTo) {
        // Keys and answers that are due, in time order; keys first at equal times.
        while (nextKey < opt.keys.size() && opt.keys[nextKey].time <= upTo) {
            const flight::KeyEntry &k = opt.keys[nextKey++];
            if (world.Focus() == nullptr)
                std::fprintf(stderr, "flight: no focus vessel for key %s\n", U(k.name).c_str());
            world.SendKey(k.key, k.shift, k.ctrl);
        }
        while (nextType < opt.types.size() && opt.types[nextType].time <= upTo) {
            const flight::TypeEntry &t = opt.types[nextType++];
            if (!world.InputBoxOpen())
                std::fprintf(stderr, "flight: no input box open for --type %.3f:%s\n", t.time,
                             U(t.text).c_str());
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
            Error("cannot write " + opt.dump);
            rc = 1;
        }
    }
    if (!opt.save.empty() && !world.SaveScenario(opt.save, error)) {
        Error(error);
        rc = 1;
    }
    return rc;
}
