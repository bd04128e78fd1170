#include "placement.h"

#include "kinematics.h"

namespace vhost {

void PlaceLanded(Vessel &v, double mjd) {
    VesselState &s = v.state;
    double angle = BodyRotationAngle(mjd);
    double height = 0;
    const HullRecord &h = v.hull;
    MATRIX3 att = LandedAttitude(h.touchdown.data(), static_cast<int>(h.touchdown.size()), s.heading, height);
    s.rpos = PlacePosition(s.longitude, s.latitude, kBodyRadius + height, angle);
    s.rvel = SurfaceVelocity(s.rpos);
    s.R = mul(HorizonFrame(s.rpos), att);
    s.vrot = tmul(s.R, kBodyAngularVel);
}

void PlaceChildren(Vessel &v) {
    for (const auto &a : v.attachments) {
        if (a->rec.toParent || !a->other || !a->otherPoint) continue;
        Vessel &c = *a->other;
        const AttachmentRecord &cp = a->otherPoint->rec;
        Placement p = PlaceChild(v.state.rpos, v.state.rvel, v.state.R, v.state.vrot, a->rec.pos, a->rec.dir,
                                 a->rec.rot, cp.pos, cp.dir, cp.rot);
        c.state.status = FlightStatus::Free;
        c.state.rpos = p.rpos;
        c.state.rvel = p.rvel;
        c.state.R = p.R;
        c.state.vrot = p.vrot;
        PlaceChildren(c);
    }
}

void PlaceAll(World &w) {
    for (const auto &v : w.vessels) {
        if (v->parentPoint()) continue;
        if (v->state.status == FlightStatus::Landed) PlaceLanded(*v, w.Mjd());
        PlaceChildren(*v);
    }
}

void SetLandedPlace(Vessel &v, double lng, double lat, double heading) {
    VesselState &s = v.state;
    s.status = FlightStatus::Landed;
    s.longitude = lng;
    s.latitude = lat;
    s.heading = heading;
    s.longitudeDeg = lng * DEG;
    s.latitudeDeg = lat * DEG;
    s.headingDeg = heading * DEG;
}

}  // namespace vhost
