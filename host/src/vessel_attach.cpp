// VESSEL: attachment points, airfoils, animations and lights.
#include "attachments.h"
#include "placement.h"
#include "vessel_access.h"

using namespace vhost;

// Returns null without a host record. The new index is the count of points of the same kind before
// this one is added, so parent-side and child-side points are numbered separately from 0. The
// handle is the Attachment's own address, which stays fixed because the list holds unique_ptrs.
ATTACHMENTHANDLE VESSEL::CreateAttachment(bool toparent, const VECTOR3 &pos, const VECTOR3 &dir,
                                          const VECTOR3 &rot, const char *id, bool loose) {
    Vessel *v = Rec(this);
    if (!v) return nullptr;
    auto a = std::make_unique<Attachment>();
    a->owner = v;
    a->rec.toParent = toparent;
    a->rec.pos = pos;
    a->rec.dir = dir;
    a->rec.rot = rot;
    a->rec.id = id ? id : "";
    a->rec.loose = loose;
    a->rec.index = static_cast<int>(AttachmentCount(toparent));
    v->attachments.push_back(std::move(a));
    return reinterpret_cast<ATTACHMENTHANDLE>(v->attachments.back().get());
}

bool VESSEL::DelAttachment(ATTACHMENTHANDLE attachment) {
    Vessel *v = Rec(this);
    Attachment *a = FindAttachment(v, attachment);
    World *w = CurrentWorld();
    if (!a || !w) return false;
    // A parent-side point is linked to the parent's point, so Detach gets the parent and that
    // point; a child-side point is detached with this vessel as the parent. The release speed is
    // 0.
    if (a->other) {
        if (a->rec.toParent)
            Detach(*w, *a->other, *a->otherPoint, 0.0);
        else
            Detach(*w, *v, *a, 0.0);
    }
    // Kept before the erase, which destroys the Attachment that a points to.
    bool toParent = a->rec.toParent;
    for (auto it = v->attachments.begin(); it != v->attachments.end(); ++it) {
        if (it->get() == a) {
            v->attachments.erase(it);
            break;
        }
    }
    // Renumbers the remaining points of the same kind in list order so indices stay 0..n-1 without
    // gaps; removing child point 1 of 0, 1, 2 leaves 0, 1.
    int index = 0;
    for (auto &p : v->attachments)
        if (p->rec.toParent == toParent) p->rec.index = index++;
    return true;
}

void VESSEL::SetAttachmentParams(ATTACHMENTHANDLE attachment, const VECTOR3 &pos, const VECTOR3 &dir,
                                 const VECTOR3 &rot) {
    Vessel *v = Rec(this);
    Attachment *a = FindAttachment(v, attachment);
    if (!a) return;
    a->rec.pos = pos;
    a->rec.dir = dir;
    a->rec.rot = rot;
    // An attached child moves with the point at once, not only at the next step.
    if (a->other && !a->rec.toParent) PlaceChildren(*v);
}

void VESSEL::GetAttachmentParams(ATTACHMENTHANDLE attachment, VECTOR3 &pos, VECTOR3 &dir,
                                 VECTOR3 &rot) const {
    Attachment *a = FindAttachment(Rec(this), attachment);
    // An unknown handle gives zero vectors rather than leaving the outputs unset.
    pos = a ? a->rec.pos : _V(0, 0, 0);
    dir = a ? a->rec.dir : _V(0, 0, 0);
    rot = a ? a->rec.rot : _V(0, 0, 0);
}

const char *VESSEL::GetAttachmentId(ATTACHMENTHANDLE attachment) const {
    Attachment *a = FindAttachment(Rec(this), attachment);
    return a ? a->rec.id.c_str() : nullptr;
}

OBJHANDLE VESSEL::GetAttachmentStatus(ATTACHMENTHANDLE attachment) const {
    Attachment *a = FindAttachment(Rec(this), attachment);
    return a ? World::HandleOf(a->other) : nullptr;
}

DWORD VESSEL::AttachmentCount(bool toparent) const {
    Vessel *v = Rec(this);
    DWORD n = 0;
    if (v)
        for (const auto &a : v->attachments)
            if (a->rec.toParent == toparent) ++n;
    return n;
}

DWORD VESSEL::GetAttachmentIndex(ATTACHMENTHANDLE attachment) const {
    Attachment *a = FindAttachment(Rec(this), attachment);
    // An unknown handle gives DWORD(-1), the largest DWORD value.
    return a ? static_cast<DWORD>(a->rec.index) : static_cast<DWORD>(-1);
}

ATTACHMENTHANDLE VESSEL::GetAttachmentHandle(bool toparent, DWORD i) const {
    Vessel *v = Rec(this);
    if (!v) return nullptr;
    DWORD n = 0;
    for (const auto &a : v->attachments) {
        if (a->rec.toParent != toparent) continue;
        // i counts only points of the requested kind in list order, which matches rec.index as
        // assigned at creation and renumbered on deletion.
        if (n++ == i) return reinterpret_cast<ATTACHMENTHANDLE>(a.get());
    }
    return nullptr;
}

bool VESSEL::AttachChild(OBJHANDLE child, ATTACHMENTHANDLE attachment, ATTACHMENTHANDLE child_attachment) {
    World *w = CurrentWorld();
    Vessel *v = Rec(this);
    Vessel *c = w ? w->Find(child) : nullptr;
    Attachment *a = FindAttachment(v, attachment);
    Attachment *ca = FindAttachment(c, child_attachment);
    // All handles must resolve, the child's point on the child vessel; whether the link can be
    // made is left to Attach.
    if (!w || !a || !ca) return false;
    return Attach(*w, *v, *a, *c, *ca);
}

bool VESSEL::DetachChild(ATTACHMENTHANDLE attachment, double vel) {
    World *w = CurrentWorld();
    Vessel *v = Rec(this);
    Attachment *a = FindAttachment(v, attachment);
    return a && Detach(*w, *v, *a, vel);
}

void VESSEL::CreateAirfoil(AIRFOIL_ORIENTATION align, const VECTOR3 &ref, AirfoilCoeffFunc cf, double c,
                           double S, double A) {
    Vessel *v = Rec(this);
    if (!v) return;
    // Stored by value with the coefficient function as given; no handle is returned, and
    // ClearAirfoilDefinitions drops all of them at once.
    Airfoil f;
    f.rec.orientation = align;
    f.rec.ref = ref;
    f.rec.chord = c;
    f.rec.area = S;
    f.rec.aspect = A;
    f.coeff = cf;
    v->airfoils.push_back(f);
}

void VESSEL::ClearAirfoilDefinitions() {
    if (Vessel *v = Rec(this)) v->airfoils.clear();
}

UINT VESSEL::CreateAnimation(double initial_state) {
    Vessel *v = Rec(this);
    if (!v) return static_cast<UINT>(-1);
    auto a = std::make_unique<Animation>();
    // An animation's id is its position in the list, so ids run 0, 1, 2 in creation order and
    // index v->animations directly in the other calls; failure returns UINT(-1).
    a->rec.id = static_cast<UINT>(v->animations.size());
    a->rec.initialState = initial_state;
    a->rec.state = initial_state;
    v->animations.push_back(std::move(a));
    return v->animations.back()->rec.id;
}

ANIMATIONCOMPONENT_HANDLE VESSEL::AddAnimationComponent(UINT anim, double state0, double state1,
                                                        MGROUP_TRANSFORM *trans,
                                                        ANIMATIONCOMPONENT_HANDLE parent) {
    Vessel *v = Rec(this);
    // An anim id beyond the list or a null transform returns null; the transform is kept by
    // pointer, not copied.
    if (!v || anim >= v->animations.size() || !trans) return nullptr;
    auto c = std::make_unique<AnimationComponent>();
    c->transform = trans;
    AnimationComponentRecord &r = c->rec;
    r.state0 = state0;
    r.state1 = state1;
    r.type = trans->Type();
    r.mesh = trans->mesh;
    if (trans->grp) r.groups.assign(trans->grp, trans->grp + trans->ngrp);
    // Only whether a parent component was given is recorded, not which one.
    r.hasParent = parent != nullptr;
    // Kind-specific values go into shared slots: a rotation stores ref, axis and angle; a
    // translation its shift in axis; a scale its ref and its factors in axis. Other kinds keep
    // only the common fields.
    switch (trans->Type()) {
    case MGROUP_TRANSFORM::ROTATE: {
        auto *t = static_cast<MGROUP_ROTATE *>(trans);
        r.ref = t->ref;
        r.axis = t->axis;
        r.angle = t->angle;
        break;
    }
    case MGROUP_TRANSFORM::TRANSLATE: r.axis = static_cast<MGROUP_TRANSLATE *>(trans)->shift; break;
    case MGROUP_TRANSFORM::SCALE: {
        auto *t = static_cast<MGROUP_SCALE *>(trans);
        r.ref = t->ref;
        r.axis = t->scale;
        break;
    }
    default: break;
    }
    Animation &a = *v->animations[anim];
    a.components.push_back(std::move(c));
    return reinterpret_cast<ANIMATIONCOMPONENT_HANDLE>(a.components.back().get());
}

bool VESSEL::SetAnimation(UINT anim, double state) {
    Vessel *v = Rec(this);
    if (!v || anim >= v->animations.size()) return false;
    // The state is stored as given, with no clamping and no change to mesh groups here.
    v->animations[anim]->rec.state = state;
    return true;
}

double VESSEL::GetAnimation(UINT anim) const {
    Vessel *v = Rec(this);
    return v && anim < v->animations.size() ? v->animations[anim]->rec.state : 0.0;
}

LightEmitter *VESSEL::AddPointLight(const VECTOR3 &pos, double range, double att0, double att1, double att2,
                                    COLOUR4 diffuse, COLOUR4 specular, COLOUR4 ambient) {
    Vessel *v = Rec(this);
    if (!v) return nullptr;
    // The vessel's list owns the light; the returned pointer stays valid while the list keeps it,
    // since each light is a separate heap object.
    v->lights.push_back(
        std::make_unique<PointLight>(pos, range, att0, att1, att2, diffuse, specular, ambient));
    return v->lights.back().get();
}

LightEmitter *VESSEL::AddSpotLight(const VECTOR3 &pos, const VECTOR3 &dir, double range, double att0,
                                   double att1, double att2, double umbra, double penumbra, COLOUR4 diffuse,
                                   COLOUR4 specular, COLOUR4 ambient) {
    Vessel *v = Rec(this);
    if (!v) return nullptr;
    v->lights.push_back(std::make_unique<SpotLight>(pos, dir, range, att0, att1, att2, umbra, penumbra,
                                                    diffuse, specular, ambient));
    return v->lights.back().get();
}

DWORD VESSEL::LightEmitterCount() const {
    Vessel *v = Rec(this);
    return v ? static_cast<DWORD>(v->lights.size()) : 0;
}

LightEmitter *VESSEL::GetLightEmitter(DWORD i) const {
    Vessel *v = Rec(this);
    // i follows creation order, point and spot lights alike.
    return v && i < v->lights.size() ? v->lights[i].get() : nullptr;
}
