// Free host functions: vessels, focus, time, random numbers, meshes, textures, camera and the log.
#include <cmath>
#include <cstring>

#include "environment.h"
#include "kinematics.h"
#include "lifecycle.h"
#include "mesh_files.h"
#include "physics/aerodynamics.h"
#include "random_stream.h"
#include "status.h"
#include "text.h"
#include "textures.h"
#include "vessel_access.h"

using namespace vhost;

namespace {

// Null when no world is current or the handle names no vessel of it.
Vessel *Find(OBJHANDLE h) {
    World *w = CurrentWorld();
    return w ? w->Find(h) : nullptr;
}

// A null handle is never taken for the body.
bool IsBody(OBJHANDLE h) { return h && h == BodyHandle(); }

}  // namespace

OBJHANDLE oapiCreateVessel(const char *name, const char *classname, const VESSELSTATUS &status) {
    World *w = CurrentWorld();
    if (!w) return nullptr;
    OBJHANDLE h = nullptr;
    {
        // A module that deletes the new vessel during its set-up only marks it: the record stays valid
        // until the creation is complete.
        CallbackScope scope(*w);
        std::string error;
        // Modules name the parts they shed with fixed names: a second vehicle's parts must not vanish
        // because the first vehicle's parts hold them, so a taken name gets a free suffix.
        const std::string wanted = name ? name : "";
        const std::string given = FreeName(*w, wanted);
        if (given != wanted)
            w->WriteLog("oapiCreateVessel: a vessel named \"" + wanted +
                        "\" exists already; the new one is \"" + given + "\"");
        // A null class name becomes an empty one, which Instantiate then reports as its error.
        Vessel *v = Instantiate(*w, given, classname ? classname : "", error);
        if (!v) {
            w->Log("error", nullptr, "oapiCreateVessel: " + error);
            return nullptr;
        }
        // The status is applied before the "created" event, so the logged status text is the one
        // just set.
        ApplyStatus(*w, *v, status);
        w->Log("created", v, DescribeStatus(*v));
        h = World::HandleOf(v);
        FinishCreation(*w, *v);
    }
    // The scope's end may have run deletions a module asked for during set-up; a vessel deleted
    // that way is gone now and the caller gets null.
    return w->Find(h) ? h : nullptr;
}

// The second argument is ignored. False for an unknown vessel or one already marked; true only
// means the deletion is requested, since it waits while a callback or frame runs.
bool oapiDeleteVessel(OBJHANDLE hVessel, OBJHANDLE) {
    World *w = CurrentWorld();
    Vessel *v = Find(hVessel);
    if (!v || v->dying) return false;
    RequestDeletion(*w, *v);
    return true;
}

VESSEL *oapiGetVesselInterface(OBJHANDLE hVessel) {
    Vessel *v = Find(hVessel);
    return v ? v->iface : nullptr;
}

OBJHANDLE oapiGetObjectByName(const char *name) {
    // Only the exact, case-sensitive text "Earth" names the body; any other name is looked up
    // among the vessels.
    if (name && std::strcmp(name, "Earth") == 0) return BodyHandle();
    return oapiGetVesselByName(name);
}

OBJHANDLE oapiGetVesselByName(const char *name) {
    World *w = CurrentWorld();
    Vessel *v = w && name ? w->FindByName(name) : nullptr;
    return World::HandleOf(v);
}

DWORD oapiGetVesselCount() {
    World *w = CurrentWorld();
    return w ? static_cast<DWORD>(w->vessels.size()) : 0;
}

OBJHANDLE oapiGetVesselByIndex(int index) {
    World *w = CurrentWorld();
    // Vessels marked for deletion still count and keep their index until RunDeletions frees them.
    if (!w || index < 0 || static_cast<size_t>(index) >= w->vessels.size()) return nullptr;
    return World::HandleOf(w->vessels[index].get());
}

bool oapiIsVessel(OBJHANDLE hVessel) { return Find(hVessel) != nullptr; }

void oapiGetObjectName(OBJHANDLE hObj, char *name, int n) {
    if (!name || n <= 0) return;
    if (IsBody(hObj)) {
        CopyTruncated("Earth", name, static_cast<size_t>(n));
        return;
    }
    Vessel *v = Find(hObj);
    // An unknown handle writes an empty name.
    CopyTruncated(v ? v->name : std::string(), name, static_cast<size_t>(n));
}

OBJHANDLE oapiGetFocusObject() {
    World *w = CurrentWorld();
    // The focus is kept as a vessel id; when that vessel no longer exists, Find gives null.
    return w ? World::HandleOf(w->Find(reinterpret_cast<OBJHANDLE>(w->focus))) : nullptr;
}

VESSEL *oapiGetFocusInterface() { return oapiGetVesselInterface(oapiGetFocusObject()); }

OBJHANDLE oapiSetFocusObject(OBJHANDLE hVessel) {
    World *w = CurrentWorld();
    OBJHANDLE old = oapiGetFocusObject();
    // An unknown handle leaves the focus unchanged; the previous focus is returned either way.
    if (Vessel *v = Find(hVessel)) w->focus = v->id;
    return old;
}

double oapiGetMass(OBJHANDLE hObj) {
    if (IsBody(hObj)) return kBodyMu / 6.67430e-11;  // gravitational constant, m^3/(kg s^2)
    Vessel *v = Find(hObj);
    return v ? v->Mass() : 0.0;
}

double oapiGetSize(OBJHANDLE hObj) {
    if (IsBody(hObj)) return kBodyRadius;
    Vessel *v = Find(hObj);
    return v ? v->hull.size : 0.0;
}

double oapiGetFuelMass(OBJHANDLE hVessel) {
    // Every tank counts: a vessel holds fuel while any of its tanks does.
    Vessel *v = Find(hVessel);
    return v ? v->PropellantMass() : 0.0;  // kg
}

void oapiGetEngineStatus(OBJHANDLE hVessel, ENGINESTATUS *es) {
    if (!es) return;
    *es = ENGINESTATUS{};
    World *w = CurrentWorld();
    Vessel *v = Find(hVessel);
    if (!v) return;
    VESSELSTATUS s;
    FillStatus(*w, *v, s);
    es->main = s.eng_main;
    es->hover = s.eng_hovr;
    es->attmode = 0;
}

void oapiGetGlobalPos(OBJHANDLE hObj, VECTOR3 *pos) {
    if (!pos) return;
    Vessel *v = Find(hObj);
    *pos = v ? kBodyPosition + v->state.rpos : kBodyPosition;
}

void oapiGetGlobalVel(OBJHANDLE hObj, VECTOR3 *vel) {
    if (!vel) return;
    Vessel *v = Find(hObj);
    *vel = v ? v->state.rvel : _V(0, 0, 0);
}

bool oapiGetEquPos(OBJHANDLE hVessel, double *longitude, double *latitude, double *radius) {
    World *w = CurrentWorld();
    Vessel *v = Find(hVessel);
    if (!v) return false;
    double lng, lat, rad;
    // The body's rotation at the current MJD turns the position into longitude and latitude; any
    // null output pointer is skipped.
    EquatorialPosition(v->state.rpos, BodyRotationAngle(w->Mjd()), lng, lat, rad);
    if (longitude) *longitude = lng;
    if (latitude) *latitude = lat;
    if (radius) *radius = rad;
    return true;
}

OBJHANDLE oapiGetGbodyByName(const char *name) {
    return name && std::strcmp(name, "Earth") == 0 ? BodyHandle() : nullptr;
}

// The body is the only gravitating object, so only index 0 exists.
OBJHANDLE oapiGetGbodyByIndex(int index) { return index == 0 ? BodyHandle() : nullptr; }

DWORD oapiGetGbodyCount() { return 1; }

double oapiGetPlanetPeriod(OBJHANDLE hPlanet) { return IsBody(hPlanet) ? kSiderealDay : 0.0; }

double oapiGetSimTime() {
    World *w = CurrentWorld();
    return w ? w->simTime : 0.0;
}

double oapiGetSimStep() {
    World *w = CurrentWorld();
    return w ? w->simStep : 0.0;
}

double oapiGetSimMJD() {
    World *w = CurrentWorld();
    // Without a world the clock reads the epoch.
    return w ? w->Mjd() : kEpochMjd;
}

double oapiGetTimeAcceleration() {
    World *w = CurrentWorld();
    return w ? w->settings.timeAccel : 1.0;
}

double oapiRand() {
    World *w = CurrentWorld();
    if (!w) return 0.0;
    return static_cast<double>(w->random->engine() >> 11) * 0x1.0p-53;  // 53 random bits: uniform in [0, 1)
}

double oapiGetInducedDrag(double cl, double A, double e) { return InducedDrag(cl, A, e); }

MESHHANDLE oapiLoadMeshGlobal(const char *fname) {
    World *w = CurrentWorld();
    if (!w || !fname) return nullptr;
    std::string refusal;
    MESHHANDLE h = LoadMesh(w->settings.root, fname, &refusal);
    if (!h)
        w->WriteLog(std::string("oapiLoadMeshGlobal: mesh not found: ") + fname +
                    (refusal.empty() ? "" : " (" + refusal + ")"));
    return h;
}

DWORD oapiMeshGroupCount(MESHHANDLE hMesh) { return MeshGroupCount(hMesh); }

// Exhaust and particle textures share one registry, so one name gives the same handle in both.
SURFHANDLE oapiRegisterExhaustTexture(const char *name) { return RegisterTexture(name); }

SURFHANDLE oapiRegisterParticleTexture(const char *name) { return RegisterTexture(name); }

void oapiCameraAttach(OBJHANDLE hObj, int mode) {
    World *w = CurrentWorld();
    Vessel *v = Find(hObj);
    if (!v) return;
    // Only the mode is recorded and logged; nothing is rendered.
    v->camera.attachMode = mode;
    w->Log("camera", v, "attached, mode " + std::to_string(mode));
}

void oapiWriteLog(const char *line) {
    // A null line is written as an empty one.
    if (World *w = CurrentWorld()) w->WriteLog(line ? line : "");
}
