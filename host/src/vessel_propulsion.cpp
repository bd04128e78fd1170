// VESSEL: propellant tanks, thrusters, thruster groups, exhaust flames and particle streams.
#include <algorithm>

#include "environment.h"
#include "physics/propulsion.h"
#include "textures.h"
#include "vessel_access.h"

using namespace vhost;

namespace {

// Each look-up returns null for a missing vessel or a null handle without asking the vessel's
// collections. Every method below reads a null result as "do nothing" or as a zero or default
// answer.
Tank *FindTank(Vessel *v, PROPELLANT_HANDLE h) { return v && h ? v->tanks.Find(h) : nullptr; }
Thruster *FindThruster(Vessel *v, THRUSTER_HANDLE h) { return v && h ? v->thrusters.Find(h) : nullptr; }
Group *FindGroupHandle(Vessel *v, THGROUP_HANDLE h) { return v && h ? v->FindGroup(h) : nullptr; }

// Removes a thruster from every group, drops its flames and streams, then frees it.
void RemoveThruster(Vessel *v, Thruster *t) {
    // Group lists and flames hold the thruster by pointer, so they are cleared before Remove frees
    // it. Streams are kept rather than dropped: they only lose their thruster and go on existing
    // on their own.
    for (auto &g : v->groups)
        g->members.erase(std::remove(g->members.begin(), g->members.end(), t), g->members.end());
    v->exhausts.erase(std::remove_if(v->exhausts.begin(), v->exhausts.end(),
                                     [t](const std::unique_ptr<Exhaust> &e) { return e->thruster == t; }),
                      v->exhausts.end());
    for (auto &s : v->streams)
        if (s->thruster == t) s->thruster = nullptr;
    v->thrusters.Remove(t);
    // The set of thrusters has just changed, so litStale is raised after Remove.
    v->litStale = true;
}

// RetireGroup runs first, and the members are removed only when withThrusters is set.
// CreateThrusterGroup does not drop duplicates, so a thruster can be listed twice. The
// FindThruster check skips a member already removed earlier in the same loop. Clearing members at
// the end leaves the group with no pointers to thrusters.
void RemoveGroup(Vessel *v, Group *g, bool withThrusters) {
    v->RetireGroup(g);
    if (withThrusters)
        for (Thruster *t : g->members)
            if (FindThruster(v, reinterpret_cast<THRUSTER_HANDLE>(t))) RemoveThruster(v, t);
    g->members.clear();
}

// The handle is the group's id cast to a pointer, not the Group's address. FindGroupHandle
// resolves it back through v->FindGroup, and a null group gives a null handle.
THGROUP_HANDLE GroupHandle(const Group *g) {
    return g ? reinterpret_cast<THGROUP_HANDLE>(static_cast<uintptr_t>(g->id)) : nullptr;
}

// A null group makes setting a no-op and makes GroupLevel read 0.
void SetGroupLevel(Vessel *v, Group *g, double level) {
    if (g) g->SetLevel(*v, level);
}

double GroupLevel(const Group *g) { return g ? g->Level() : 0.0; }

}  // namespace

// A negative mass means a full tank, and any other value is capped at maxmass. For example, with
// maxmass 1000: mass -1 gives 1000, mass 1200 gives 1000 and mass 400 gives 400. The value lives
// in the tankMasses column and the tank keeps only a pointer to it. serial counts every tank ever
// created. The first tank created becomes the default.
PROPELLANT_HANDLE VESSEL::CreatePropellantResource(double maxmass, double mass, double efficiency) {
    Vessel *v = Rec(this);
    if (!v) return nullptr;
    Tank *p = v->tanks.Add();
    p->rec.maxMass = maxmass;
    p->mass = v->tankMasses.Add(mass < 0 ? maxmass : std::min(mass, maxmass));
    p->rec.efficiency = efficiency;
    p->serial = v->tanksCreated++;
    if (!v->defaultTank) v->defaultTank = p;
    return reinterpret_cast<PROPELLANT_HANDLE>(p);
}

void VESSEL::DelPropellantResource(PROPELLANT_HANDLE &ph) {
    Vessel *v = Rec(this);
    Tank *t = FindTank(v, ph);
    if (!t) return;
    // Thrusters fed by this tank are left with no tank rather than moved to another.
    for (auto &th : v->thrusters)
        if (th->tank == t) th->tank = nullptr;
    if (v->defaultTank == t) v->defaultTank = nullptr;
    *t->mass = -0.0;  // its place in the column stays: -0 leaves the sums over the column as they are
    v->tanks.Remove(t);
    // If the deleted tank was the default, the first remaining tank takes its place. With no tanks
    // left the default stays null, and GetFuelMass then returns 0.
    if (v->defaultTank == nullptr && !v->tanks.empty()) v->defaultTank = v->tanks.front();
    ph = nullptr;
}

void VESSEL::SetDefaultPropellantResource(PROPELLANT_HANDLE ph) {
    Vessel *v = Rec(this);
    if (Tank *t = FindTank(v, ph)) v->defaultTank = t;
}

DWORD VESSEL::GetPropellantCount() const {
    Vessel *v = Rec(this);
    return v ? static_cast<DWORD>(v->tanks.size()) : 0;
}

PROPELLANT_HANDLE VESSEL::GetPropellantHandleByIndex(DWORD idx) const {
    Vessel *v = Rec(this);
    if (!v || idx >= v->tanks.size()) return nullptr;
    return reinterpret_cast<PROPELLANT_HANDLE>(v->tanks[idx]);
}

double VESSEL::GetPropellantMaxMass(PROPELLANT_HANDLE ph) const {
    Tank *t = FindTank(Rec(this), ph);
    return t ? t->rec.maxMass : 0.0;
}

double VESSEL::GetPropellantMass(PROPELLANT_HANDLE ph) const {
    Tank *t = FindTank(Rec(this), ph);
    return t ? *t->mass : 0.0;
}

void VESSEL::SetPropellantMass(PROPELLANT_HANDLE ph, double mass) {
    // The mass is clamped to [0, maxMass]. For example, with maxMass 500: 600 gives 500 and -5
    // gives 0.
    if (Tank *t = FindTank(Rec(this), ph)) *t->mass = std::max(0.0, std::min(mass, t->rec.maxMass));
}

double VESSEL::GetTotalPropellantMass() const {
    Vessel *v = Rec(this);
    return v ? v->PropellantMass() : 0.0;
}

double VESSEL::GetFuelMass() const {
    Vessel *v = Rec(this);
    // Only the default tank counts here, whereas GetTotalPropellantMass asks the vessel for
    // PropellantMass.
    return v && v->defaultTank ? *v->defaultTank->mass : 0.0;
}

THRUSTER_HANDLE VESSEL::CreateThruster(const VECTOR3 &pos, const VECTOR3 &dir, double maxth0,
                                       PROPELLANT_HANDLE hp, double isp0, double isp_ref, double p_ref) {
    Vessel *v = Rec(this);
    if (!v) return nullptr;
    Thruster *t = v->thrusters.Add();
    t->rec.pos = pos;
    t->rec.dir = dir;
    t->rec.max0 = maxth0;
    t->rec.ispVac = isp0;
    t->rec.ispRef = isp_ref;
    t->rec.pRef = p_ref;
    // An unknown or null tank handle gives a thruster with no tank rather than a failure.
    t->tank = FindTank(v, hp);
    t->serial = v->thrustersCreated++;
    // ShiftCG raises the same flag when it moves thruster positions.
    v->thrustersSuspect = true;
    v->lit.reserve(v->thrusters.size());  // set-up asks for the memory, not the frames
    return reinterpret_cast<THRUSTER_HANDLE>(t);
}

bool VESSEL::DelThruster(THRUSTER_HANDLE &th) {
    Vessel *v = Rec(this);
    Thruster *t = FindThruster(v, th);
    if (!t) return false;
    RemoveThruster(v, t);
    th = nullptr;
    return true;
}

DWORD VESSEL::GetThrusterCount() const {
    Vessel *v = Rec(this);
    return v ? static_cast<DWORD>(v->thrusters.size()) : 0;
}

THRUSTER_HANDLE VESSEL::GetThrusterHandleByIndex(DWORD idx) const {
    Vessel *v = Rec(this);
    if (!v || idx >= v->thrusters.size()) return nullptr;
    return reinterpret_cast<THRUSTER_HANDLE>(v->thrusters[idx]);
}

void VESSEL::SetThrusterResource(THRUSTER_HANDLE th, PROPELLANT_HANDLE ph) {
    Vessel *v = Rec(this);
    if (Thruster *t = FindThruster(v, th)) t->tank = FindTank(v, ph);
}

PROPELLANT_HANDLE VESSEL::GetThrusterResource(THRUSTER_HANDLE th) const {
    Thruster *t = FindThruster(Rec(this), th);
    return t ? reinterpret_cast<PROPELLANT_HANDLE>(t->tank) : nullptr;
}

void VESSEL::SetThrusterRef(THRUSTER_HANDLE th, const VECTOR3 &pos) {
    Vessel *v = Rec(this);
    if (Thruster *t = FindThruster(v, th)) {
        t->rec.pos = pos;
        NoteThrusterValue(*v, pos);
    }
}

void VESSEL::GetThrusterRef(THRUSTER_HANDLE th, VECTOR3 &pos) const {
    Thruster *t = FindThruster(Rec(this), th);
    pos = t ? t->rec.pos : _V(0, 0, 0);
}

void VESSEL::SetThrusterDir(THRUSTER_HANDLE th, const VECTOR3 &dir) {
    Vessel *v = Rec(this);
    if (Thruster *t = FindThruster(v, th)) {
        t->rec.dir = dir;
        NoteThrusterValue(*v, dir);
    }
}

void VESSEL::GetThrusterDir(THRUSTER_HANDLE th, VECTOR3 &dir) const {
    Thruster *t = FindThruster(Rec(this), th);
    // An unknown handle reads as direction (0,0,1), while an unknown handle in GetThrusterRef
    // reads as the zero position.
    dir = t ? t->rec.dir : _V(0, 0, 1);
}

void VESSEL::SetThrusterMax0(THRUSTER_HANDLE th, double maxth0) {
    Vessel *v = Rec(this);
    if (Thruster *t = FindThruster(v, th)) {
        t->rec.max0 = maxth0;
        NoteThrusterValue(*v, maxth0);
    }
}

double VESSEL::GetThrusterMax0(THRUSTER_HANDLE th) const {
    Thruster *t = FindThruster(Rec(this), th);
    return t ? t->rec.max0 : 0.0;
}

double VESSEL::GetThrusterMax(THRUSTER_HANDLE th) const {
    Vessel *v = Rec(this);
    Thruster *t = FindThruster(v, th);
    if (!t) return 0.0;
    const ThrusterRecord &r = t->rec;
    // max0 is the value as given. Here it goes to ThrusterMax with both Isp values and pRef, at
    // the atmospheric pressure where the vessel is now.
    return ThrusterMax(r.max0, r.ispVac, r.ispRef, r.pRef, AtmosphereAt(*v).pressure);
}

double VESSEL::GetThrusterIsp0(THRUSTER_HANDLE th) const {
    Thruster *t = FindThruster(Rec(this), th);
    return t ? t->rec.ispVac : 0.0;
}

double VESSEL::GetThrusterIsp(THRUSTER_HANDLE th) const {
    Vessel *v = Rec(this);
    Thruster *t = FindThruster(v, th);
    if (!t) return 0.0;
    const ThrusterRecord &r = t->rec;
    return ThrusterIsp(r.ispVac, r.ispRef, r.pRef, AtmosphereAt(*v).pressure);
}

void VESSEL::SetThrusterLevel(THRUSTER_HANDLE th, double level) {
    Vessel *v = Rec(this);
    if (Thruster *t = FindThruster(v, th)) {
        // The level is clamped to [0,1] and goes through SetLevelOf rather than being written
        // directly. NoteThrusterValue then gets whatever SetLevelOf stored.
        SetLevelOf(*v, *t, Clamp01(level));
        NoteThrusterValue(*v, t->rec.level);
    }
}

void VESSEL::IncThrusterLevel(THRUSTER_HANDLE th, double dlevel) {
    Vessel *v = Rec(this);
    if (Thruster *t = FindThruster(v, th)) {
        // The increment is clamped after adding: level 0.8 with dlevel 0.5 gives Clamp01(1.3) = 1,
        // and dlevel -1 from 0.3 gives 0.
        SetLevelOf(*v, *t, Clamp01(t->rec.level + dlevel));
        NoteThrusterValue(*v, t->rec.level);
    }
}

double VESSEL::GetThrusterLevel(THRUSTER_HANDLE th) const {
    Thruster *t = FindThruster(Rec(this), th);
    return t ? t->rec.level : 0.0;
}

THGROUP_HANDLE VESSEL::CreateThrusterGroup(THRUSTER_HANDLE *th, int nth, THGROUP_TYPE type) {
    Vessel *v = Rec(this);
    if (!v) return nullptr;
    // A vessel may hold any number of THGROUP_USER groups, but only one group of each standard
    // type.
    if (type != THGROUP_USER) {
        // One group per standard type: a new one takes the place of the old (its thrusters stay).
        if (Group *old = v->FindGroup(type)) RemoveGroup(v, old, false);
    }
    Group *g = v->NewGroup(type);
    // A null array or nth ≤ 0 gives an empty group. Unknown handles are skipped and duplicates are
    // kept.
    for (int i = 0; th && i < nth; ++i)
        if (Thruster *t = FindThruster(v, th[i])) g->members.push_back(t);
    return GroupHandle(g);
}

// The type argument is ignored, because the handle alone picks the group.
bool VESSEL::DelThrusterGroup(THGROUP_HANDLE &thg, THGROUP_TYPE, bool delth) {
    Vessel *v = Rec(this);
    Group *g = FindGroupHandle(v, thg);
    if (!g) return false;
    RemoveGroup(v, g, delth);
    thg = nullptr;
    return true;
}

// Only the group that FindGroup returns for the type is removed.
bool VESSEL::DelThrusterGroup(THGROUP_TYPE type, bool delth) {
    Vessel *v = Rec(this);
    Group *g = v ? v->FindGroup(type) : nullptr;
    if (!g) return false;
    RemoveGroup(v, g, delth);
    return true;
}

THGROUP_HANDLE VESSEL::GetThrusterGroupHandle(THGROUP_TYPE type) const {
    Vessel *v = Rec(this);
    return v ? GroupHandle(v->FindGroup(type)) : nullptr;
}

DWORD VESSEL::GetGroupThrusterCount(THGROUP_TYPE type) const {
    Vessel *v = Rec(this);
    Group *g = v ? v->FindGroup(type) : nullptr;
    return g ? static_cast<DWORD>(g->members.size()) : 0;
}

THRUSTER_HANDLE VESSEL::GetGroupThruster(THGROUP_TYPE type, DWORD idx) const {
    Vessel *v = Rec(this);
    Group *g = v ? v->FindGroup(type) : nullptr;
    if (!g || idx >= g->members.size()) return nullptr;
    return reinterpret_cast<THRUSTER_HANDLE>(g->members[idx]);
}

void VESSEL::SetThrusterGroupLevel(THGROUP_TYPE type, double level) {
    Vessel *v = Rec(this);
    if (v) SetGroupLevel(v, v->FindGroup(type), level);
}

void VESSEL::SetThrusterGroupLevel(THGROUP_HANDLE thg, double level) {
    Vessel *v = Rec(this);
    SetGroupLevel(v, FindGroupHandle(v, thg), level);
}

double VESSEL::GetThrusterGroupLevel(THGROUP_TYPE type) const {
    Vessel *v = Rec(this);
    return v ? GroupLevel(v->FindGroup(type)) : 0.0;
}

double VESSEL::GetThrusterGroupLevel(THGROUP_HANDLE thg) const {
    return GroupLevel(FindGroupHandle(Rec(this), thg));
}

namespace {

// Without pos and dir, the flame sits at the thruster's position and points opposite its thrust
// direction. ownFrame records whether a position was given. Both values are copied, so later
// SetThrusterRef or SetThrusterDir calls do not move the flame.
UINT AddFlame(Vessel *v, THRUSTER_HANDLE th, double lscale, double wscale, const VECTOR3 *pos,
              const VECTOR3 *dir, SURFHANDLE tex) {
    Thruster *t = FindThruster(v, th);
    if (!t) return static_cast<UINT>(-1);
    auto e = std::make_unique<Exhaust>();
    e->thruster = t;
    e->rec.lscale = lscale;
    e->rec.wscale = wscale;
    e->rec.ownFrame = pos != nullptr;
    e->rec.pos = pos ? *pos : t->rec.pos;
    e->rec.dir = dir ? *dir : -t->rec.dir;
    e->rec.texture = TextureName(tex);
    v->exhausts.push_back(std::move(e));
    // The returned index is the flame's place in exhausts when it was added. RemoveThruster erases
    // the flames of a removed thruster, so later flames then sit lower in the vector.
    return static_cast<UINT>(v->exhausts.size() - 1);
}

// The level pointer is stored, not the value it points to, and hasLevel records whether there is
// one. A null spec leaves the default spec and texture.
PSTREAM_HANDLE AddStream(Vessel *v, Thruster *t, double *lvl, const PARTICLESTREAMSPEC *pss,
                         const VECTOR3 &pos, const VECTOR3 &dir) {
    auto s = std::make_unique<Stream>();
    s->thruster = t;
    s->level = lvl;
    s->rec.hasLevel = lvl != nullptr;
    s->rec.pos = pos;
    s->rec.dir = dir;
    if (pss) {
        s->rec.spec = *pss;
        s->rec.texture = TextureName(pss->tex);
    }
    v->streams.push_back(std::move(s));
    // The handle is the Stream's own address. unique_ptr keeps that address fixed when the streams
    // vector reallocates.
    return reinterpret_cast<PSTREAM_HANDLE>(v->streams.back().get());
}

}  // namespace

UINT VESSEL::AddExhaust(THRUSTER_HANDLE th, double lscale, double wscale, SURFHANDLE tex) {
    return AddFlame(Rec(this), th, lscale, wscale, nullptr, nullptr, tex);
}

UINT VESSEL::AddExhaust(THRUSTER_HANDLE th, double lscale, double wscale, const VECTOR3 &pos,
                        const VECTOR3 &dir, SURFHANDLE tex) {
    return AddFlame(Rec(this), th, lscale, wscale, &pos, &dir, tex);
}

PSTREAM_HANDLE VESSEL::AddParticleStream(PARTICLESTREAMSPEC *pss, const VECTOR3 &pos, const VECTOR3 &dir,
                                         double *lvl) {
    Vessel *v = Rec(this);
    return v ? AddStream(v, nullptr, lvl, pss, pos, dir) : nullptr;
}

PSTREAM_HANDLE VESSEL::AddExhaustStream(THRUSTER_HANDLE th, PARTICLESTREAMSPEC *pss) {
    Vessel *v = Rec(this);
    Thruster *t = FindThruster(v, th);
    // The stream takes the thruster's position at this moment and the reverse of its direction,
    // both as copies.
    return t ? AddStream(v, t, nullptr, pss, t->rec.pos, -t->rec.dir) : nullptr;
}

PSTREAM_HANDLE VESSEL::AddExhaustStream(THRUSTER_HANDLE th, const VECTOR3 &pos, PARTICLESTREAMSPEC *pss) {
    Vessel *v = Rec(this);
    Thruster *t = FindThruster(v, th);
    return t ? AddStream(v, t, nullptr, pss, pos, -t->rec.dir) : nullptr;
}
