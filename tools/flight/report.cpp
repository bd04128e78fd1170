/*
 * Prints the end-of-run summary: a header with the final time, the vessel count and the timeline's
 * error count, then one line per vessel. A vessel is landed, or it is classed by its elements
 * about its surface reference as escaping (eccentricity of 1 or more), orbit (periapsis beyond the
 * body's radius) or suborbital. It stays flying when the elements are not obtained. Orbit heights
 * are printed only for closed orbits.
 */
#include "report.h"

#include <cstdio>
#include <string>

#include "vessels.h"

namespace flight {

void PrintReport(const vhost::HostWorld &w, const Timeline &timeline) {
    const DWORD count = oapiGetVesselCount();
    const size_t errors = timeline.Errors();
    std::printf("end at %s s: %u vessel%s, %zu error%s\n", timeline.Time(w.SimTime()).c_str(),
                static_cast<unsigned>(count), count == 1 ? "" : "s", errors, errors == 1 ? "" : "s");
    for (DWORD i = 0; i < count; ++i) {
        VESSEL *v = oapiGetVesselInterface(oapiGetVesselByIndex(static_cast<int>(i)));
        // A vessel index with no interface is skipped, so fewer lines than the count may follow.
        if (!v) continue;
        std::string point;
        VESSEL *parent = Parent(*v, &point);
        ELEMENTS el{};
        ORBITPARAM prm{};
        const double radius = oapiGetSize(v->GetSurfaceRef());  // m
        const char *state = "flying";
        std::string orbit;
        if (Landed(*v)) {
            state = "landed";
        } else if (v->GetElements(v->GetSurfaceRef(), el, &prm, 0, FRAME_EQU)) {
            // PeD is a distance from the body's centre, so the radius is subtracted for heights. A
            // PeD of 6,571,000 m over a 6,371,000 m radius prints periapsis 200.000 km.
            state = el.e >= 1.0 ? "escaping" : prm.PeD > radius ? "orbit" : "suborbital";
            if (el.e < 1.0 && prm.PeD > radius)
                orbit = Format("apoapsis %.3f km, periapsis %.3f km, inclination %.3f deg, ",
                               (prm.ApD - radius) / 1000.0, (prm.PeD - radius) / 1000.0, el.i * DEG);
        }
        std::string line =
            std::string(state) + " " + U(v->GetName()) + ": " + orbit +
            Format("altitude %.3f km, ground speed %.1f m/s", v->GetAltitude() / 1000.0, v->GetGroundspeed());
        if (parent) line += ", attached to " + U(parent->GetName()) + (point.empty() ? "" : " at " + point);
        std::printf("%s\n", line.c_str());
    }
}

}  // namespace flight
