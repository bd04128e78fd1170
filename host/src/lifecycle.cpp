#include "lifecycle.h"

#include <cmath>
#include <memory>
#include <new>

#include "attachments.h"
#include "class_file.h"
#include "kinematics.h"
#include "module_loader.h"
#include "physics/step.h"
#include "placement.h"
#include "text.h"

namespace vhost {

CallbackScope::~CallbackScope() {
    if (--w_.callbackDepth == 0 && !w_.inFrame) RunDeletions(w_);
}

namespace {

// The host's object of a vessel whose class has no module: it only follows physics.
class PlainVessel final : public VESSEL2 {
public:
    using VESSEL2::VESSEL2;
};
static_assert(sizeof(PlainVessel) <= sizeof(Vessel::plainObject) && alignof(PlainVessel) <= alignof(VESSEL2),
              "a plain vessel's object fits its place in the record");

// What a plain vessel takes from its class file.
void ApplyGenericItems(VESSEL &iface, const ClassFile &cfg) {
    double d = 0;
    if (const std::string *s = cfg.Find("Mass"); s && ParseDouble(*s, d)) iface.SetEmptyMass(d);
    if (const std::string *s = cfg.Find("Size"); s && ParseDouble(*s, d)) iface.SetSize(d);
    if (const std::string *s = cfg.Find("MeshName"); s && !s->empty()) iface.AddMesh(s->c_str());
}

void Discard(World &w, Vessel *v) {
    if (v->iface) {
        CallbackScope scope(w);
        if (v->lib)
            v->lib->exit(v->iface);
        else
            static_cast<PlainVessel *>(v->v2)->~PlainVessel();
    }
    w.FreeVessel(v);
}

// How many vessels ahead RunDeletions asks for the lines a deletion reads.
constexpr size_t kDeletionLookahead = 8;

// The lines of a record that its deletion reads (world.h keeps them in two stretches).
void PrefetchForDeletion(const Vessel &v) {
    const auto prefetch = [](const void *from, const void *to) {
        for (const char *p = static_cast<const char *>(from); p < to; p += 64) __builtin_prefetch(p);
    };
    prefetch(&v, &v.state);
    prefetch(&v.name, &v.camera);
}

}  // namespace

std::string VesselNameProblem(const std::string &name) {
    if (name.empty()) return "a vessel needs a name";
    for (char c : name) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f || c == ':')
            return "vessel name \"" + Printable(name) + "\" holds " +
                   (c == ':' ? std::string("a colon") :
                               "the control character " + Printable(std::string(1, c)));
    }
    return std::string();
}

std::string FreeName(const World &w, const std::string &name) {
    if (!w.FindByName(name)) return name;
    for (unsigned n = 2;; ++n) {
        std::string candidate = name + "-" + std::to_string(n);
        if (!w.FindByName(candidate)) return candidate;
    }
}

Vessel *Instantiate(World &w, const std::string &name, const std::string &className, std::string &error) {
    error = VesselNameProblem(name);
    if (!error.empty()) return nullptr;
    if (Vessel *other = w.FindByName(name)) {
        error = "a vessel named \"" + other->name + "\" exists already";
        return nullptr;
    }
    auto cached = w.classFiles.find(className);
    std::shared_ptr<const ClassFile> cfg = cached != w.classFiles.end() ? cached->second : nullptr;
    if (!cfg) {
        cfg = LoadClassFile(w.settings.root, className, error);
        if (!cfg) return nullptr;
        w.classFiles.emplace(className, cfg);
    }
    ModuleLib *lib = nullptr;
    const std::string *module = cfg->Find("Module");
    if (module && !module->empty()) {
        auto known = w.modules.find(*module);
        if (known != w.modules.end()) {
            lib = known->second;
        } else {
            lib = LoadModule(w.settings.root, *module, error);
            if (!lib) return nullptr;
            w.modules.emplace(*module, lib);
        }
    }
    Vessel *v = w.NewVessel(name, className);
    v->lib = lib;
    v->module = lib ? lib->name : std::string();
    v->inSetup = true;
    OBJHANDLE h = World::HandleOf(v);
    {
        CallbackScope scope(w);
        VESSEL *iface = lib ? lib->init(h, 1) : new (v->plainObject) PlainVessel(h, 1);
        if (!iface || !v->v2) {
            error = "module " + v->module + " gave no vessel object for class " + className;
            if (!lib) {
                static_cast<PlainVessel *>(iface)->~PlainVessel();
            } else if (iface) {
                lib->exit(iface);
            }
            v->iface = nullptr;
            w.FreeVessel(v);
            return nullptr;
        }
        v->iface = iface;
        // A module sets its vessel up itself; a mesh added here would shift the indices it relies on.
        if (!lib) ApplyGenericItems(*iface, *cfg);
        v->v2->clbkSetClassCaps(const_cast<ClassFile *>(cfg.get()));
    }
    // The physics divides by the mass, and the propellant may burn away: a vessel without an empty mass
    // would be flung by the first force on it.
    const double emptyMass = v->hull.emptyMass;
    if (!(emptyMass > 0) || !std::isfinite(emptyMass)) {
        error = cfg->path + ": " +
                (lib ? "module " + lib->name + " sets up class \"" + className + "\" with" :
                       "the class gives its vessels") +
                " an empty mass of " + FormatShort(emptyMass) + " kg: Mass must be a positive number";
        DetachAll(w, *v);
        Discard(w, v);
        return nullptr;
    }
    return v;
}

void FinishCreation(World &w, Vessel &v) {
    {
        CallbackScope scope(w);
        v.v2->clbkPostCreation();
    }
    v.inSetup = false;
    if (KinematicsFinite(v.state)) v.lastFinite = v.state;
    v.joined = !w.inFrame;
    if (w.focus == 0 || !w.Find(reinterpret_cast<OBJHANDLE>(w.focus))) w.focus = v.id;
}

std::string DescribeStatus(const Vessel &v) {
    const VesselState &s = v.state;
    std::string text = "class " + v.className + (v.module.empty() ? "" : " module " + v.module);
    if (s.status == FlightStatus::Landed)
        return text + Format(" landed lng %.6f lat %.6f heading %.3f", s.longitude * DEG, s.latitude * DEG,
                             s.heading * DEG);
    const std::string to = AttachedTo(v);
    return text + (to.empty() ? " free" : " attached " + to) +
           Format(" rpos (%.1f, %.1f, %.1f) rvel (%.3f, %.3f, %.3f)", s.rpos.x, s.rpos.y, s.rpos.z, s.rvel.x,
                  s.rvel.y, s.rvel.z);
}

void MarkDying(World &w, Vessel &v) {
    if (v.dying) return;
    v.dying = true;
    ++w.deletionRequests;
    ++w.dyingCount;
}

void RequestDeletion(World &w, Vessel &v) {
    MarkDying(w, v);
    if (w.callbackDepth == 0 && !w.inFrame) RunDeletions(w);
}

void RunDeletions(World &w) {
    // ovcExit runs inside a callback scope whose end would come back here: the outer loop finishes.
    if (w.deleting || w.dyingCount == 0) return;
    w.deleting = true;
    // The first dying vessel in creation order goes first. No vessel before the last one taken is
    // dying unless a module asked for it meanwhile, so the search goes on from there unless it did.
    size_t from = 0;
    while (w.dyingCount > 0) {
        size_t i = from;
        while (i < w.vessels.size() && !w.vessels[i]->dying) ++i;
        if (i == w.vessels.size()) break;
        Vessel *victim = w.vessels[i].get();
        // A world torn down (or a batch deleted) goes vessel after vessel: the lines its deletion will
        // read are asked for a few vessels ahead, so their loads overlap instead of waiting in turn.
        if (i + kDeletionLookahead < w.vessels.size()) {
            PrefetchForDeletion(*w.vessels[i + kDeletionLookahead]);
            w.PrefetchForFree(*w.vessels[i + kDeletionLookahead]);
        }
        const unsigned long requests = w.deletionRequests;
        DetachAll(w, *victim);
        w.Log("deleted", victim, "");
        Discard(w, victim);
        from = w.deletionRequests == requests ? i : 0;
    }
    w.deleting = false;
}

void StepFrame(World &w, double dt) {
    w.simStep = dt;
    w.inFrame = true;
    {
        // A plain vessel (no module) has only the empty callbacks: it is not called.
        CallbackScope scope(w);
        const size_t n = w.vessels.size();
        const double t0 = w.simTime, mjd0 = w.Mjd();
        for (size_t i = 0; i < n; ++i) {
            Vessel &v = *w.vessels[i];
            if (v.joined && !v.dying && v.lib) v.v2->clbkPreStep(t0, dt, mjd0);
        }
        PhysicsStep(w, dt);
        w.AdvanceClock(dt);
        const double t1 = w.simTime, mjd1 = w.Mjd();
        for (size_t i = 0; i < n; ++i) {
            Vessel &v = *w.vessels[i];
            if (v.joined && !v.dying && v.lib) v.v2->clbkPostStep(t1, dt, mjd1);
        }
    }
    w.inFrame = false;
    RunDeletions(w);
    for (const auto &v : w.vessels) v->joined = true;
}

}  // namespace vhost
