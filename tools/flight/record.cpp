#include "record.h"

#include <cstdio>

#include "vessels.h"

namespace flight {

namespace {

// A CSV field as RFC 4180 writes one: in quotes when it holds a comma, a quote or a line break, its
// quotes doubled.
std::string CsvField(const std::string &text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

}  // namespace

const char *const kRecordHeader =
    "time (s),vessel,altitude (m),longitude (deg),latitude (deg),speed (m/s),groundspeed (m/s),"
    "vertical_speed (m/s),mass (kg),main_level (0..1),landed (0/1)\n";

std::string RecordRow(const vhost::HostWorld &w, const Timeline &timeline) {
    VESSEL *v = oapiGetVesselInterface(w.Focus());
    if (!v) return "";
    double lng = 0, lat = 0, rad = 0;
    v->GetEquPos(lng, lat, rad);
    VECTOR3 rel, hor;
    v->GetRelativeVel(v->GetSurfaceRef(), rel);
    v->GetHorizonAirspeedVector(hor);
    char fields[512];
    std::snprintf(fields, sizeof fields, "%.3f,%.8f,%.8f,%.3f,%.3f,%.3f,%.3f,%.4f,%d\n", v->GetAltitude(),
                  lng * DEG, lat * DEG, length(rel), v->GetGroundspeed(), hor.y, v->GetMass(),
                  v->GetThrusterGroupLevel(THGROUP_MAIN), Landed(*v) ? 1 : 0);
    return timeline.Time(w.SimTime()) + "," + CsvField(U(v->GetName())) + "," + fields;
}

}  // namespace flight
