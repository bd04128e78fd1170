#include "world.h"

#include <atomic>

namespace vhost {

namespace {

// Handle values: vessels count up from here across every world of the process, so a handle of a
// deleted vessel (or of a vessel of an earlier world) never resolves again.
std::atomic<uint64_t> g_nextVesselId{16};
// Thruster-group handle values, in the same way: a handle of a deleted group never resolves again,
// though its memory serves a later group.
std::atomic<uint64_t> g_nextGroupId{16};
constexpr uintptr_t kBodyHandleValue = 1;

// The key of a name in the name index: names compare without regard to case (ASCII letters).
std::string NameKey(const std::string &name) {
    std::string key = name;
    for (char &c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return key;
}

}  // namespace

World *g_world = nullptr;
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

void Group::SetLevel(Vessel &owner, double level) {
    const double clamped = Clamp01(level);
    for (Thruster *t : members) t->rec.level = clamped;
    NoteThrusterValue(owner, clamped);
}

Group *Vessel::FindGroup(int type) const {
    for (const auto &g : groups)
        if (g->type == type) return g.get();
    return nullptr;
}

Group *Vessel::FindGroup(THGROUP_HANDLE h) const {
    const auto value = reinterpret_cast<uintptr_t>(h);
    for (const auto &g : groups)
        if (g->id == value) return g.get();
    return nullptr;
}

Group *Vessel::NewGroup(int type) {
    std::unique_ptr<Group> g;
    if (spareGroups.empty()) {
        g = std::make_unique<Group>();
        // Room for every thruster of the vessel, so any later regrouping fits.
        g->members.reserve(thrusters.size());
    } else {
        g = std::move(spareGroups.back());
        spareGroups.pop_back();
        g->members.clear();
    }
    g->id = g_nextGroupId++;
    g->type = type;
    groups.push_back(std::move(g));
    // Room among the spares for every group the vessel has, so retiring one needs no memory either.
    const size_t all = groups.size() + spareGroups.size();
    if (spareGroups.capacity() < all) spareGroups.reserve(2 * all);
    return groups.back().get();
}

void Vessel::RetireGroup(Group *g) {
    for (auto it = groups.begin(); it != groups.end(); ++it)
        if (it->get() == g) {
            spareGroups.push_back(std::move(*it));
            groups.erase(it);
            return;
        }
}

int Vessel::TankIndex(const Tank *t) const { return tanks.IndexOf(t); }

int Vessel::ThrusterIndex(const Thruster *t) const { return thrusters.IndexOf(t); }

World::World(const Settings &s) : settings(s) {}

World::~World() = default;

Vessel *World::FindId(uint64_t id) const {
    auto it = byId_.find(id);
    if (it == byId_.end()) return nullptr;
    lastId_ = id;
    last_ = it->second;
    return last_;
}

Vessel *World::FindByName(const std::string &name) const {
    auto it = byName_.find(NameKey(name));
    return it == byName_.end() ? nullptr : it->second;
}

OBJHANDLE World::HandleOf(const Vessel *v) {
    return v ? reinterpret_cast<OBJHANDLE>(static_cast<uintptr_t>(v->id)) : nullptr;
}

void World::Log(const std::string &kind, const Vessel *v, const std::string &text) {
    if (closing) return;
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
    byName_.emplace(NameKey(p->name), p);
    vessels.push_back(std::move(v));
    return p;
}

void World::FreeVessel(Vessel *v) {
    byId_.erase(v->id);
    if (auto it = byName_.find(NameKey(v->name)); it != byName_.end() && it->second == v) byName_.erase(it);
    if (lastId_ == v->id) lastId_ = 0;
    if (v->dying) --dyingCount;
    if (focus == v->id) focus = 0;
    for (auto it = vessels.begin(); it != vessels.end(); ++it) {
        if (it->get() == v) {
            vessels.erase(it);
            break;
        }
    }
}

}  // namespace vhost
