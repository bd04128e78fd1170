/*
 * Joins and parts vessels by linking two attachment points to each other and keeping each vessel's
 * parent link and its parent's child count in step. AttachRefusal holds every rule a join must
 * pass, and Attach links nothing until it returns empty. Detach and DetachAll undo exactly the
 * fields Attach sets, and both call PlaceChildren so a child's placement follows its parent.
 */
#include "attachments.h"

#include "placement.h"

namespace vhost {

// A handle is the address of an Attachment object, so a linear scan of the vessel's points finds
// it; a null vessel, a null handle or no match gives null.
Attachment *FindAttachment(Vessel *v, ATTACHMENTHANDLE h) {
    if (!v || !h) return nullptr;
    for (const auto &a : v->attachments)
        if (reinterpret_cast<ATTACHMENTHANDLE>(a.get()) == h) return a.get();
    return nullptr;
}

std::string AttachRefusal(const Vessel &parent, const Attachment &point, const Vessel &child,
                          const Attachment &childPoint) {
    if (&parent == &child) return "a vessel cannot be attached to itself";
    if (point.rec.toParent || !childPoint.rec.toParent)
        return "the points do not lead from a parent to a child";
    if (point.other)
        return "point " + std::to_string(point.rec.index) + " of " + parent.name + " holds " +
               point.other->name;
    if (childPoint.other || child.parentPoint()) return child.name + " is attached to a parent already";
    // Climbs from the parent through each parent link; meeting the child means the child is an
    // ancestor of the parent. For example, if A holds B and B is to hold A, the climb starts at B,
    // reaches A and refuses.
    for (const Vessel *up = &parent; up;) {
        if (up == &child) return "attaching it to " + parent.name + " would close a loop";
        Attachment *pp = up->parentPoint();
        up = pp ? pp->other : nullptr;
    }
    return std::string();
}

bool Attach(World &w, Vessel &parent, Attachment &point, Vessel &child, Attachment &childPoint, bool log) {
    if (!AttachRefusal(parent, point, child, childPoint).empty()) return false;
    point.other = &child;
    point.otherPoint = &childPoint;
    childPoint.other = &parent;
    childPoint.otherPoint = &point;
    child.parentLink = &childPoint;
    ++parent.childCount;
    child.state.status = FlightStatus::Free;
    PlaceChildren(parent);
    if (log) w.Log("attached", &child, AttachedTo(child));
    return true;
}

std::string AttachedTo(const Vessel &child) {
    const Attachment *own = child.parentPoint();
    return own ? "to " + own->other->name + " at " + own->otherPoint->rec.id : std::string();
}

bool Detach(World &w, Vessel &parent, Attachment &point, double vel) {
    if (point.rec.toParent || !point.other) return false;
    Vessel &child = *point.other;
    // Placement runs while the child is still linked, so the child leaves from where its parent
    // put it.
    PlaceChildren(parent);
    child.parentLink = nullptr;
    --parent.childCount;
    point.otherPoint->other = nullptr;
    point.otherPoint->otherPoint = nullptr;
    point.other = nullptr;
    point.otherPoint = nullptr;
    // A zero-length direction is left as it is rather than given to unit(), so it adds no
    // velocity.
    VECTOR3 dir = length(point.rec.dir) > 0 ? unit(point.rec.dir) : point.rec.dir;
    // The point's direction is in the parent's frame; the parent's rotation R turns it into the
    // global frame.
    child.state.rvel += mul(parent.state.R, dir) * vel;
    child.state.status = FlightStatus::Free;
    w.Log("detached", &child, "from " + parent.name + " at " + point.rec.id);
    return true;
}

void DetachAll(World &w, Vessel &v) {
    // The vessel is parted from its parent first, through the parent's own point; then each
    // occupied parent-side point is parted.
    if (Attachment *pp = v.parentPoint()) Detach(w, *pp->other, *pp->otherPoint, 0.0);
    for (const auto &a : v.attachments)
        if (!a->rec.toParent && a->other) Detach(w, v, *a, 0.0);
}

}  // namespace vhost
