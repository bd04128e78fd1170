#include "placement.h"

#include "kinematics.h"

namespace vhost {

namespace {

// The attitude in the horizon frame follows from the heading and the first three touchdown points
// alone; it is worked out again only when one of them changed.
const Vessel::LandedPose &PoseOf(const Vessel &v) {
    Vessel::LandedPose &pose = v.landedPose;
    const std::vector<TOUCHDOWNVTX> &points = v.hull.touchdown;
    const size_t n = points.size() < 3 ? points.size() : 3;
    bool same = pose.valid && SameBits(pose.heading, v.state.heading) && pose.points == points.size();
    for (size_t i = 0; same && i < n; ++i) same = SameBits(pose.p[i], points[i].pos);
    if (same) return pose;
    pose.attitude = LandedAttitude(points.data(), static_cast<int>(points.size()), v.state.heading, pose.height);
    pose.valid = true;
    pose.heading = v.state.heading;
    pose.points = points.size();
    for (size_t i = 0; i < n; ++i) pose.p[i] = points[i].pos;
    return pose;
}

}  // namespace

void PlaceLanded(Vessel &v, double mjd) {
    VesselState &s = v.state;
    double angle = BodyRotationAngle(mjd);
    const Vessel::LandedPose &pose = PoseOf(v);
    s.rpos = PlacePosition(s.longitude, s.latitude, kBodyRadius + pose.height, angle);
    s.rvel = SurfaceVelocity(s.rpos);
    s.R = mul(HorizonFrame(s.rpos), pose.attitude);
    s.vrot = tmul(s.R, kBodyAngularVel);
}

void PlaceChildren(Vessel &v) {
    if (v.childCount == 0) return;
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
