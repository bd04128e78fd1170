#include "world.h"

#include <strings.h>

#include <atomic>

namespace vhost {

namespace {

World *g_world = nullptr;

// Handle values: vessels count up from here across every world of the process, so a handle of a
// deleted vessel (or of a vessel of an earlier world) never resolves again.
std::atomic<uint64_t> g_nextVesselId{16};
constexpr uintptr_t kBodyHandleValue = 1;

}  // namespace

World *CurrentWorld() { return g_world; }
void SetCurrentWorld(World *w) { g_world = w; }

OBJHANDLE BodyHandle() { return reinterpret_cast<OBJHANDLE>(kBodyHandleValue); }

void World::AdvanceClock(double dt) {
    // A new step length, or a clock set from outside, starts a new count from the present time.
    if (dt != clockStep || simTime != clockBase + static_cast<double>(clockTicks) * clockStep) {
        clockBase = simTime;
        clockStep = dt;
        clockTicks = 0;
    }
    ++clockTicks;
    simTime = clockBase + static_cast<double>(clockTicks) * clockStep;
}

double Group::Level() const {
    if (members.empty()) return 0.0;
    double sum = 0;
    for (const Thruster *t : members) sum += t->rec.level;
    return sum / static_cast<double>(members.size());
}

void Group::SetLevel(double level) {
    for (Thruster *t : members) t->rec.level = Clamp01(level);
}

Attachment *Vessel::parentPoint() const {
    for (const auto &a : attachments)
        if (a->rec.toParent && a->other) return a.get();
    return nullptr;
}

double Vessel::Mass() const {
    double m = hull.emptyMass;
    for (const auto &t : tanks) m += t->rec.mass;
    return m;
}

Group *Vessel::FindGroup(int type) const {
    for (const auto &g : groups)
        if (g->type == type) return g.get();
    return nullptr;
}

int Vessel::TankIndex(const Tank *t) const {
    for (size_t i = 0; i < tanks.size(); ++i)
        if (tanks[i].get() == t) return static_cast<int>(i);
    return -1;
}

int Vessel::ThrusterIndex(const Thruster *t) const {
    for (size_t i = 0; i < thrusters.size(); ++i)
        if (thrusters[i].get() == t) return static_cast<int>(i);
    return -1;
}

World::World(const Settings &s) : settings(s) {}

World::~World() = default;

Vessel *World::Find(OBJHANDLE h) const {
    auto it = byId_.find(reinterpret_cast<uintptr_t>(h));
    return it == byId_.end() ? nullptr : it->second;
}

Vessel *World::FindByName(const std::string &name) const {
    for (const auto &v : vessels)
        if (v->name.size() == name.size() && strcasecmp(v->name.c_str(), name.c_str()) == 0) return v.get();
    return nullptr;
}

OBJHANDLE World::HandleOf(const Vessel *v) {
    return v ? reinterpret_cast<OBJHANDLE>(static_cast<uintptr_t>(v->id)) : nullptr;
}

void World::Log(const std::string &kind, const Vessel *v, const std::string &text) {
    Event e;
    e.time = simTime;
    e.kind = kind;
    if (v) e.vessel = v->name;
    e.text = text;
    events.push_back(std::move(e));
}

Vessel *World::NewVessel(const std::string &name, const std::string &className) {
    auto v = std::make_unique<Vessel>();
    v->id = g_nextVesselId++;
    v->name = name;
    v->className = className;
    Vessel *p = v.get();
    byId_[p->id] = p;
    vessels.push_back(std::move(v));
    return p;
}

void World::FreeVessel(Vessel *v) {
    byId_.erase(v->id);
    if (focus == v->id) focus = 0;
    for (auto it = vessels.begin(); it != vessels.end(); ++it) {
        if (it->get() == v) {
            vessels.erase(it);
            break;
        }
    }
}

}  // namespace vhost
