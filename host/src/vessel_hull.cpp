// VESSEL: identity, hull values, camera settings and meshes.
#include <cstring>

#include "mesh_files.h"
#include "placement.h"
#include "vessel_access.h"

using namespace vhost;

OBJHANDLE VESSEL::GetHandle() const { return hook; }

char *VESSEL::GetName() const {
    static char empty[1] = {0};
    Vessel *v = Rec(this);
    return v ? v->name.data() : empty;
}

char *VESSEL::GetClassName() const {
    static char empty[1] = {0};
    Vessel *v = Rec(this);
    return v ? v->className.data() : empty;
}

void VESSEL::SetSize(double size) {
    if (Vessel *v = Rec(this)) v->hull.size = size;
}

double VESSEL::GetSize() const {
    Vessel *v = Rec(this);
    return v ? v->hull.size : 0.0;
}

void VESSEL::SetEmptyMass(double m) {
    if (Vessel *v = Rec(this)) v->hull.emptyMass = m;
}

double VESSEL::GetEmptyMass() const {
    Vessel *v = Rec(this);
    return v ? v->hull.emptyMass : 0.0;
}

void VESSEL::SetPMI(const VECTOR3 &pmi) {
    if (Vessel *v = Rec(this)) v->hull.pmi = pmi;
}

void VESSEL::GetPMI(VECTOR3 &pmi) const {
    Vessel *v = Rec(this);
    pmi = v ? v->hull.pmi : _V(0, 0, 0);
}

void VESSEL::SetCrossSections(const VECTOR3 &cs) {
    if (Vessel *v = Rec(this)) v->hull.crossSections = cs;
}

void VESSEL::GetCrossSections(VECTOR3 &cs) const {
    Vessel *v = Rec(this);
    cs = v ? v->hull.crossSections : _V(0, 0, 0);
}

void VESSEL::SetCW(double cw_z_pos, double cw_z_neg, double cw_x, double cw_y) {
    if (Vessel *v = Rec(this)) {
        v->hull.cwZPos = cw_z_pos;
        v->hull.cwZNeg = cw_z_neg;
        v->hull.cwX = cw_x;
        v->hull.cwY = cw_y;
    }
}

void VESSEL::SetRotDrag(const VECTOR3 &rd) {
    if (Vessel *v = Rec(this)) v->hull.rotDrag = rd;
}

void VESSEL::SetTouchdownPoints(const VECTOR3 &pt1, const VECTOR3 &pt2, const VECTOR3 &pt3) {
    TOUCHDOWNVTX pts[3] = {};
    const VECTOR3 *p[3] = {&pt1, &pt2, &pt3};
    for (int i = 0; i < 3; ++i) {
        pts[i].pos = *p[i];
        pts[i].stiffness = 0;
        pts[i].damping = 0;
        pts[i].mu = 3.0;  // host defaults of the three-point form
        pts[i].mu_lng = 0.2;
    }
    SetTouchdownPoints(pts, 3);
}

void VESSEL::SetTouchdownPoints(const TOUCHDOWNVTX *tdvtx, DWORD ntdvtx) {
    Vessel *v = Rec(this);
    if (!v || !tdvtx || ntdvtx < 3) return;
    v->hull.touchdown.assign(tdvtx, tdvtx + ntdvtx);
    v->NoteTouchdownPoints();
}

void VESSEL::SetVisibilityLimit(double vislimit, double spotlimit) {
    if (Vessel *v = Rec(this)) {
        v->hull.visLimit = vislimit;
        v->hull.spotLimit = spotlimit;
    }
}

void VESSEL::ShiftCG(const VECTOR3 &shift) {
    // The host moves everything the vessel defined by -shift, so the centre of gravity sits at the
    // origin again.
    Vessel *v = Rec(this);
    if (!v) return;
    v->hull.cgShift += shift;
    for (auto &m : v->meshes) m.offset -= shift;
    for (auto &t : v->thrusters) t->rec.pos -= shift;
    v->thrustersSuspect = true;
    for (auto &a : v->attachments) a->rec.pos -= shift;
    for (auto &p : v->hull.touchdown) p.pos -= shift;
    v->NoteTouchdownPoints();
    for (auto &f : v->airfoils) f.rec.ref -= shift;
    for (auto &e : v->exhausts) e->rec.pos -= shift;
    for (auto &s : v->streams) s->rec.pos -= shift;
    v->camera.offset -= shift;
    // An attached vessel sits where its point puts it on its parent's: with its points moved, it is
    // placed again at once, in flight and during its creation alike. A free vessel's reference moves
    // with its centre of gravity in flight; during its creation the position given or loaded from a
    // scenario already is the centre of gravity's, so a shift there only sets the geometry up (or every
    // save and load would move the vessel by it), and the children it carries follow its moved points.
    if (Attachment *up = v->parentPoint(); up && up->other) {
        PlaceChildren(*up->other);
    } else if (v->state.status == FlightStatus::Free && !v->inSetup) {
        v->state.rpos += mul(v->state.R, shift);
    } else {
        PlaceChildren(*v);
    }
}

void VESSEL::SetCameraOffset(const VECTOR3 &co) {
    if (Vessel *v = Rec(this)) v->camera.offset = co;
}

void VESSEL::SetCameraDefaultDirection(const VECTOR3 &cd) { SetCameraDefaultDirection(cd, 0.0); }

void VESSEL::SetCameraDefaultDirection(const VECTOR3 &cd, double tilt) {
    if (Vessel *v = Rec(this)) {
        v->camera.direction = cd;
        v->camera.tilt = tilt;
    }
}

void VESSEL::SetCameraRotationRange(double left, double right, double up, double down) {
    if (Vessel *v = Rec(this)) {
        v->camera.rangeLeft = left;
        v->camera.rangeRight = right;
        v->camera.rangeUp = up;
        v->camera.rangeDown = down;
    }
}

UINT VESSEL::AddMesh(const char *meshname, const VECTOR3 *ofs) {
    Vessel *v = Rec(this);
    if (!v) return static_cast<UINT>(-1);
    MeshRecord m;
    m.index = static_cast<UINT>(v->meshes.size());
    m.file = meshname ? meshname : "";
    if (ofs) m.offset = *ofs;
    v->meshes.push_back(m);
    return m.index;
}

UINT VESSEL::AddMesh(MESHHANDLE hMesh, const VECTOR3 *ofs) {
    std::string name = MeshName(hMesh);
    return AddMesh(name.c_str(), ofs);
}

bool VESSEL::DelMesh(UINT idx, bool) {
    // Only marked: the other meshes keep their indices and the index is never reused.
    Vessel *v = Rec(this);
    if (!v || idx >= v->meshes.size() || v->meshes[idx].deleted) return false;
    v->meshes[idx].deleted = true;
    return true;
}

void VESSEL::SetMeshVisibilityMode(UINT idx, WORD mode) {
    Vessel *v = Rec(this);
    if (v && idx < v->meshes.size()) v->meshes[idx].visibility = mode;
}

UINT VESSEL::GetMeshCount() const {
    Vessel *v = Rec(this);
    return v ? static_cast<UINT>(v->meshes.size()) : 0;
}
