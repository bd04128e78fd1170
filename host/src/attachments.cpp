#include "attachments.h"

#include "placement.h"

namespace vhost {

Attachment *FindAttachment(Vessel *v, ATTACHMENTHANDLE h) {
    if (!v || !h) return nullptr;
    for (const auto &a : v->attachments)
        if (reinterpret_cast<ATTACHMENTHANDLE>(a.get()) == h) return a.get();
    return nullptr;
}

bool Attach(World &w, Vessel &parent, Attachment &point, Vessel &child, Attachment &childPoint) {
    if (&parent == &child || point.rec.toParent || !childPoint.rec.toParent) return false;
    if (point.other || childPoint.other || child.parentPoint()) return false;
    for (Vessel *up = &parent; up;) {
        if (up == &child) return false;
        Attachment *pp = up->parentPoint();
        up = pp ? pp->other : nullptr;
    }
    point.other = &child;
    point.otherPoint = &childPoint;
    childPoint.other = &parent;
    childPoint.otherPoint = &point;
    child.state.status = 0;
    PlaceChildren(parent);
    w.Log("attached", &child, "to " + parent.name + " at " + point.rec.id);
    return true;
}

bool Detach(World &w, Vessel &parent, Attachment &point, double vel) {
    if (point.rec.toParent || !point.other) return false;
    Vessel &child = *point.other;
    PlaceChildren(parent);
    point.otherPoint->other = nullptr;
    point.otherPoint->otherPoint = nullptr;
    point.other = nullptr;
    point.otherPoint = nullptr;
    VECTOR3 dir = length(point.rec.dir) > 0 ? unit(point.rec.dir) : point.rec.dir;
    child.state.rvel += mul(parent.state.R, dir) * vel;
    child.state.status = 0;
    w.Log("detached", &child, "from " + parent.name + " at " + point.rec.id);
    return true;
}

void DetachAll(World &w, Vessel &v) {
    if (Attachment *pp = v.parentPoint()) Detach(w, *pp->other, *pp->otherPoint, 0.0);
    for (const auto &a : v.attachments)
        if (!a->rec.toParent && a->other) Detach(w, v, *a, 0.0);
}

}  // namespace vhost
