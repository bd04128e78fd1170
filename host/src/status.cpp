/*
 * Converts a vessel's host state to a VESSELSTATUS record and back. FillStatus zeroes the record
 * and copies position, velocity, rotation rate, attitude, the default tank's fill fraction and the
 * engine levels. ApplyStatus writes them back and places a landed vessel at its place for the
 * world's date. It then moves any attached children to follow. Main and retro share one signed
 * field: positive for main, negative for retro.
 */
#include "status.h"

#include <cstring>

#include "kinematics.h"
#include "placement.h"

namespace vhost {

namespace {

double Level(const Vessel &v, int type) {
    const Group *g = v.FindGroup(type);
    return g ? g->Level() : 0.0;
}

void SetLevel(Vessel &v, int type, double level) {
    if (Group *g = v.FindGroup(type)) g->SetLevel(v, level);
}

}  // namespace

void FillStatus(const World &, const Vessel &v, VESSELSTATUS &s) {
    std::memset(&s, 0, sizeof s);
    const VesselState &st = v.state;
    s.rpos = st.rpos;
    s.rvel = st.rvel;
    s.vrot = st.vrot;
    // Reuses the last angles given while the matrix is unchanged, so filling right after
    // ApplyStatus returns the same angles rather than ones recomputed from the matrix.
    s.arot = SameMatrix(st.R, st.arotR) ? st.arot : AnglesFromRotation(st.R);
    s.fuel = v.defaultTank && v.defaultTank->rec.maxMass > 0 ?
                 *v.defaultTank->mass / v.defaultTank->rec.maxMass :
                 0.0;
    // Example: main at 0.6 and retro at 0.2 give 0.4; ApplyStatus sends a negative value to retro
    // instead.
    s.eng_main = Level(v, THGROUP_MAIN) - Level(v, THGROUP_RETRO);
    s.eng_hovr = Level(v, THGROUP_HOVER);
    s.rbody = BodyHandle();
    s.status = st.status == FlightStatus::Landed ? 1 : 0;
    if (st.status == FlightStatus::Landed) s.vdata[0] = _V(st.longitude, st.latitude, st.heading);
}

void ApplyStatus(World &w, Vessel &v, const VESSELSTATUS &s) {
    VesselState &st = v.state;
    if (s.status == 1) {
        SetLandedPlace(v, s.vdata[0].x, s.vdata[0].y, s.vdata[0].z);
        PlaceLanded(v, w.Mjd());
    } else {
        st.status = FlightStatus::Free;
        st.rpos = s.rpos;
        st.rvel = s.rvel;
        st.vrot = s.vrot;
        st.arot = s.arot;
        st.arotDeg = s.arot * DEG;
        st.R = RotationFromAngles(s.arot);
        st.arotR = st.R;
    }
    if (v.defaultTank) *v.defaultTank->mass = v.defaultTank->rec.maxMass * Clamp01(s.fuel);
    if (s.eng_main >= 0) {
        SetLevel(v, THGROUP_MAIN, s.eng_main);
        SetLevel(v, THGROUP_RETRO, 0);
    } else {
        SetLevel(v, THGROUP_MAIN, 0);
        SetLevel(v, THGROUP_RETRO, -s.eng_main);
    }
    SetLevel(v, THGROUP_HOVER, s.eng_hovr);
    PlaceChildren(v);
}

}  // namespace vhost
