/*
 * Sets the state of vessels that are moved only by what they rest on. A landed vessel takes its
 * place from longitude, latitude and heading, turned with the body to a date, and its attitude
 * from a pose cached on the vessel. An attached child is set from its parent's state at the shared
 * point, and its own children follow, parents first. A landed place is stored in degrees, with the
 * radians derived from them.
 */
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
    // The cache stays valid only while the heading, the point count and the first three touchdown
    // positions match bit for bit; any change recomputes the attitude and its height.
    bool same = pose.valid && SameBits(pose.heading, v.state.heading) && pose.points == points.size();
    for (size_t i = 0; same && i < n; ++i) same = SameBits(pose.p[i], points[i].pos);
    if (same) return pose;
    pose.attitude =
        LandedAttitude(points.data(), static_cast<int>(points.size()), v.state.heading, pose.height);
    pose.valid = true;
    pose.heading = v.state.heading;
    pose.points = points.size();
    for (size_t i = 0; i < n; ++i) pose.p[i] = points[i].pos;
    return pose;
}

}  // namespace

void PlaceLanded(VesselState &s, const Vessel &v, double mjd) {
    double angle = BodyRotationAngle(mjd);
    const Vessel::LandedPose &pose = PoseOf(v);
    // Radius is the body's plus the pose height; the angle turns the place with the body to mjd,
    // and the velocity is that of the turning surface there.
    s.rpos = PlacePosition(s.longitude, s.latitude, kBodyRadius + pose.height, angle);
    s.rvel = SurfaceVelocity(s.rpos);
    s.R = mul(HorizonFrame(s.rpos), pose.attitude);
    // The body's rotation expressed in vessel axes, so a landed vessel turns with the ground.
    s.vrot = tmul(s.R, kBodyAngularVel);
}

void PlaceLanded(Vessel &v, double mjd) { PlaceLanded(v.state, v, mjd); }

void PlaceOn(VesselState &child, const VesselState &parent, const Attachment &point) {
    const AttachmentRecord &cp = point.otherPoint->rec;
    Placement p = PlaceChild(parent.rpos, parent.rvel, parent.R, parent.vrot, point.rec.pos, point.rec.dir,
                             point.rec.rot, cp.pos, cp.dir, cp.rot);
    child.status = FlightStatus::Free;
    child.rpos = p.rpos;
    child.rvel = p.rvel;
    child.R = p.R;
    child.vrot = p.vrot;
}

void PlaceChildren(Vessel &v) {
    if (v.childCount == 0) return;
    for (const auto &a : v.attachments) {
        // Attachments that point to the parent, or have no vessel or point on the other side, are
        // skipped; the recursion sets each grandchild from the state its parent has just been
        // given.
        if (a->rec.toParent || !a->other || !a->otherPoint) continue;
        Vessel &c = *a->other;
        PlaceOn(c.state, v.state, *a);
        PlaceChildren(c);
    }
}

void PlaceAll(World &w) {
    for (const auto &v : w.vessels) {
        // Attached vessels are placed through their topmost parent.
        if (v->parentPoint()) continue;
        if (v->state.status == FlightStatus::Landed) PlaceLanded(*v, w.Mjd());
        PlaceChildren(*v);
    }
}

void SetLandedPlace(Vessel &v, double lng, double lat, double heading) {
    // Goes through degrees so that the radians match those a save and load would give.
    SetLandedPlaceDeg(v, lng * DEG, lat * DEG, heading * DEG);
}

void SetLandedPlaceDeg(Vessel &v, double lngDeg, double latDeg, double headingDeg) {
    VesselState &s = v.state;
    s.status = FlightStatus::Landed;
    s.longitudeDeg = lngDeg;
    s.latitudeDeg = latDeg;
    s.headingDeg = headingDeg;
    s.longitude = lngDeg * RAD;
    s.latitude = latDeg * RAD;
    s.heading = headingDeg * RAD;
}

}  // namespace vhost
