#include "world.h"

#include <atomic>

#include "random_stream.h"

namespace vhost {

namespace {

// Handle values: vessels count up from here across every world of the process, so a handle of a
// deleted vessel (or of a vessel of an earlier world) never resolves again.
std::atomic<uint64_t> g_nextVesselId{16};
// Thruster-group handle values, in the same way: a handle of a deleted group never resolves again,
// though its memory serves a later group.
std::atomic<uint64_t> g_nextGroupId{16};
constexpr uintptr_t kBodyHandleValue = 1;

// Names compare without regard to case (ASCII letters).
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(const std::string &a, const std::string &b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

// The key of a name in the name index: FNV-1a over the lower-case letters, so names alike but for
// case have the same key, its bits then mixed so that the low ones, which pick the slot, vary too.
uint64_t NameHash(const std::string &name) {
    uint64_t h = 14695981039346656037ull;
    for (char c : name) {
        h ^= static_cast<unsigned char>(Lower(c));
        h *= 1099511628211ull;
    }
    h = (h ^ (h >> 30)) * 0xbf58476d1ce4e5b9ull;
    h = (h ^ (h >> 27)) * 0x94d049bb133111ebull;
    return h ^ (h >> 31);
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
    for (Thruster *t : members) SetLevelOf(owner, *t, clamped);
    NoteThrusterValue(owner, clamped);
}

const std::vector<Thruster *> &LitThrusters(Vessel &v) {
    if (v.litStale) {
        v.lit.clear();
        for (Thruster *t : v.thrusters)
            if (t->rec.level > 0.0) v.lit.push_back(t);
        v.litStale = false;
    }
    return v.lit;
}

void Vessel::NoteTouchdownPoints() {
    touchdownReach = 0;
    for (const TOUCHDOWNVTX &p : hull.touchdown) touchdownReach = std::fmax(touchdownReach, length(p.pos));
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

World::World(const Settings &s) : settings(s), random(std::make_unique<RandomStream>()) {}

World::~World() = default;

Vessel *World::FindId(uint64_t id) const {
    Vessel *v = byId_.Find(id, [](const Vessel &) { return true; });
    if (!v) return nullptr;
    lastId_ = id;
    last_ = v;
    return last_;
}

Vessel *World::FindByName(const std::string &name) const {
    const auto same = [&name](const Vessel &v) { return SameName(v.name, name); };
    if (closing) {
        for (const auto &v : vessels)
            if (same(*v)) return v.get();
        return nullptr;
    }
    return byName_.Find(NameHash(name), same);
}

void World::BeginClosing() {
    closing = true;
    byName_ = VesselIndex();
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
    v->nameKey = NameHash(name);
    v->className = className;
    Vessel *p = v.get();
    byId_.Insert(p->id, p);
    // A name already taken keeps its vessel (creation refuses such names before it gets here).
    if (!closing && !FindByName(p->name)) byName_.Insert(p->nameKey, p);
    vessels.push_back(std::move(v));
    return p;
}

void World::FreeVessel(Vessel *v) {
    byId_.Erase(v->id, v);
    byName_.Erase(v->nameKey, v);
    if (lastId_ == v->id) lastId_ = 0;
    if (v->dying) --dyingCount;
    // The focus passes to the first vessel left, as a scenario without a focus gives it on loading.
    if (focus == v->id) {
        focus = 0;
        for (const auto &other : vessels) {
            if (other.get() != v && !other->dying) {
                focus = other->id;
                break;
            }
        }
    }
    for (auto it = vessels.begin(); it != vessels.end(); ++it) {
        if (it->get() == v) {
            vessels.erase(it);
            break;
        }
    }
}

}  // namespace vhost
