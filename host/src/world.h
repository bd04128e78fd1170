// The world of the stand-in host: vessel records in creation order, simulation time, the reference
// body, the event log and the switches of the platform plug-ins. The bottom layer: it includes no other
// part of the host except the kinematics it is made of and the record of the air a vessel keeps.
#pragma once

#include <cmath>
#include <cstdint>
#include <deque>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "HostView.h"
#include "Orbitersdk.h"
#include "physics/atmosphere.h"
#include "record_store.h"
#include "vessel_index.h"

class VESSEL2;
class VESSEL3;

namespace vhost {

struct Vessel;
struct ModuleLib;
struct ClassFile;
struct RandomStream;

// A level or fraction held within 0 and 1 (a NaN stays NaN).
inline double Clamp01(double x) { return x < 0 ? 0 : (x > 1 ? 1 : x); }

// Values of a vessel's records of one kind (the tanks' masses) in creation order, apart from the records,
// in blocks that never move (a record keeps a pointer to its value); a removed record's place stays.
// The physics step reads every value in each sub-step but few of the records: with the values together
// that is a cache line or two a vessel.
class ValueColumn {
public:
    ValueColumn() = default;
    ValueColumn(const ValueColumn &) = delete;
    ValueColumn &operator=(const ValueColumn &) = delete;

    // A place for a new record's value, at the end of the creation order.
    double *Add(double value) {
        double *values = first_;
        size_t i = size_;
        if (i >= kFirst) {
            i = (size_ - kFirst) % kBlock;
            if (i == 0) more_.push_back(std::make_unique<double[]>(kBlock));
            values = more_.back().get();
        }
        ++size_;
        values[i] = value;
        return &values[i];
    }
    // f(value) for every place, in creation order.
    template <class F>
    void ForEach(F &&f) const {
        const size_t inFirst = size_ < kFirst ? size_ : kFirst;
        for (size_t i = 0; i < inFirst; ++i) f(first_[i]);
        size_t left = size_ - inFirst;
        for (const auto &b : more_) {
            const size_t n = left < kBlock ? left : kBlock;
            for (size_t i = 0; i < n; ++i) f(b[i]);
            left -= n;
        }
    }

private:
    // The first few values lie in the vessel's own record, the rest in blocks of their own.
    static constexpr size_t kFirst = 8, kBlock = 64;
    double first_[kFirst]{};
    std::vector<std::unique_ptr<double[]>> more_;
    size_t size_ = 0;
};

// Tanks and thrusters carry the number of their creation on their vessel, never reused: the scenario's
// PRPLEVEL and THLEVEL lines name them by it, so deletions in flight shift nothing on reload.
struct Tank {
    TankRecord rec;          // rec.mass is refreshed from `mass` when a view is made
    double *mass = nullptr;  // kg, its place in the vessel's tankMasses
    int serial = 0;
    // The level a scenario gave and the mass it produced: saved as given while the mass is unchanged.
    double loadedLevel = -1, loadedMass = -1;
    // What its thrusters draw within the running physics step (kg), and whether any lit one does.
    double demand = 0;
    bool drawn = false;
};

struct Thruster {
    ThrusterRecord rec;  // rec.tank is refreshed from `tank` when a view is made
    Tank *tank = nullptr;
    int serial = 0;
};

struct Group {
    uint64_t id = 0;  // handle value: unique in the process, never reused
    int type = 0;
    std::vector<Thruster *> members;
    double Level() const;  // the members' mean level, 0 without members
    // Every member, limited to 0..1; the level is noted on the members' vessel (NoteThrusterValue).
    void SetLevel(Vessel &owner, double level);
};

struct Exhaust {
    ExhaustRecord rec;
    Thruster *thruster = nullptr;
};

struct Stream {
    StreamRecord rec;
    Thruster *thruster = nullptr;  // drives the stream's level, or
    double *level = nullptr;       // the module's level variable
};

struct Airfoil {
    AirfoilRecord rec;
    AirfoilCoeffFunc coeff = nullptr;
};

struct Attachment {
    AttachmentRecord rec;
    Vessel *owner = nullptr;
    Vessel *other = nullptr;           // attached vessel: child of a parent point, parent of a child point
    Attachment *otherPoint = nullptr;  // the other vessel's point
};

struct AnimationComponent {
    AnimationComponentRecord rec;
    MGROUP_TRANSFORM *transform = nullptr;  // the module's object
};

struct Animation {
    AnimationRecord rec;
    std::vector<std::unique_ptr<AnimationComponent>> components;
};

// Kinematic state. Free vessels: rpos, rvel, R and vrot are the state. Landed vessels: the place is
// the state; rpos, rvel, R and vrot follow from it and the body's rotation.
struct VesselState {
    FlightStatus status = FlightStatus::Free;
    // A non-finite state or input stopped the physics step for this vessel; logged once.
    bool physicsFault = false;
    VECTOR3 rpos{};                                   // m, relative to the body centre, global axes
    VECTOR3 rvel{};                                   // m/s, relative to the body centre, global axes
    MATRIX3 R = _M(1, 0, 0, 0, 1, 0, 0, 0, 1);        // vessel frame -> global frame
    VECTOR3 vrot{};                                   // rad/s, vessel frame
    double longitude = 0, latitude = 0, heading = 0;  // rad, landed place
    // Forces of the last physics step, vessel frame, N (filled by the physics step).
    VECTOR3 lift{}, drag{};
    // The place in degrees as a scenario gave it, so a saved scenario reads back the same digits.
    double longitudeDeg = 0, latitudeDeg = 0, headingDeg = 0;
    // Orientation angles as last given and the matrix they produced: saved as given while unchanged.
    VECTOR3 arot{};     // rad
    VECTOR3 arotDeg{};  // the same in degrees, as a scenario gave them
    MATRIX3 arotR = _M(1, 0, 0, 0, 1, 0, 0, 0, 1);
};

struct Vessel {
    uint64_t id = 0;  // handle value: unique in the process, never reused
    // What the frame reads of every vessel comes first, together, so that a frame of many vessels
    // touches few cache lines of each; the rest is read at set-up, by the modules' queries or rarely.
    ModuleLib *lib = nullptr;
    VESSEL *iface = nullptr;  // the object ovcInit returned (or the host's own for a plain vessel)
    VESSEL2 *v2 = nullptr;
    VESSEL3 *v3 = nullptr;
    bool joined = false;   // takes part in frames (set at the end of the frame it was created in)
    bool dying = false;    // deletion requested
    bool inSetup = false;  // between ovcInit and the end of creation
    // Own point by which this vessel hangs on a parent, or null (kept by Attach and Detach).
    Attachment *parentPoint() const { return parentLink; }
    Attachment *parentLink = nullptr;
    unsigned navmodes = 0;  // bit n: navigation mode n active
    // Set when a value in a thruster's record may have become non-finite (see NoteThrusterValue): only
    // then does the physics step look at every thruster's values again.
    bool thrustersSuspect = true;
    // The thrusters whose level is above 0, in creation order: the step passes over the idle ones without
    // looking at them. Renewed (LitThrusters) only after a level crossed 0 (SetLevelOf) or a thruster came
    // or went, which sets `litStale`.
    std::vector<Thruster *> lit;
    bool litStale = true;
    // The air at the altitude last asked about (AtmosphereAt): a module asks many times between steps.
    mutable double airAltitude = std::numeric_limits<double>::quiet_NaN();
    mutable AtmosphereState air{};
    ValueColumn tankMasses;  // kg
    std::vector<Airfoil> airfoils;
    // The distance of the farthest touchdown point from the origin, m (kept by NoteTouchdownPoints): a
    // vessel farther than that above the ground need not look at its points.
    double touchdownReach = 0;
    HullRecord hull;
    VesselState state;
    VesselState lastFinite;  // the state as it last was finite (at creation or a physics step)
    // A frame too long for sub-steps within their limits held the vessel; logged once until it crosses a
    // frame again.
    bool longFrameHeld = false;
    std::string name;
    uint64_t nameKey = 0;  // the name's key in the world's name index
    std::string className;
    std::string module;  // empty for a plain vessel
    // Where the host's own object of a plain vessel lives (lifecycle.cpp): in the record, so it needs
    // no memory of its own.
    alignas(VESSEL2) unsigned char plainObject[sizeof(VESSEL2)];
    std::vector<MeshRecord> meshes;
    RecordStore<Tank> tanks;
    Tank *defaultTank = nullptr;
    RecordStore<Thruster> thrusters;
    std::vector<std::unique_ptr<Group>> groups;
    // Groups taken out of use, kept with their memory: regrouping in flight (stage changes, attitude
    // sets) takes one of these instead of asking for memory.
    std::vector<std::unique_ptr<Group>> spareGroups;
    std::vector<std::unique_ptr<Exhaust>> exhausts;
    std::vector<std::unique_ptr<Stream>> streams;
    std::vector<std::unique_ptr<Attachment>> attachments;  // both directions, creation order
    std::vector<std::unique_ptr<Animation>> animations;
    std::vector<std::unique_ptr<LightEmitter>> lights;
    std::vector<HudText> hud;
    // From `name` to here lies what holds memory of its own, besides the frame's part before `state`:
    // deleting a vessel reads those two stretches of the record and nothing else.

    CameraRecord camera;
    int tanksCreated = 0, thrustersCreated = 0;  // the next creation numbers

    // The attitude a landed vessel takes in its horizon frame (PlaceLanded), with what it follows from:
    // the heading and the first three touchdown points.
    struct LandedPose {
        bool valid = false;
        double heading = 0;
        size_t points = 0;
        VECTOR3 p[3]{};
        MATRIX3 attitude{};
        double height = 0;
    };
    mutable LandedPose landedPose;
    // The vessel's axes in its horizon frame (vessel_state.cpp), with the position and orientation
    // they follow from.
    struct HorizonAxes {
        bool valid = false;
        VECTOR3 rpos{};
        MATRIX3 R{};
        MATRIX3 axes{};
    };
    mutable HorizonAxes horizonAxes;

    int childCount = 0;  // vessels attached at this vessel's parent points
    // Empty mass plus propellant, kg. Inline: the step asks twice per sub-step.
    double Mass() const { return AddTankMasses(hull.emptyMass); }
    // The propellant in all its tanks, kg.
    double PropellantMass() const { return AddTankMasses(0.0); }
    // `m` plus every tank's mass, added in tank order, kg.
    double AddTankMasses(double m) const {
        tankMasses.ForEach([&m](double mass) { m += mass; });
        return m;
    }
    // Call after hull.touchdown changed.
    void NoteTouchdownPoints();
    Group *FindGroup(int type) const;
    Group *FindGroup(THGROUP_HANDLE h) const;
    // A group at the end of `groups` under a new handle value, without members.
    Group *NewGroup(int type);
    // Takes a group out of `groups`; its members stay readable until the next NewGroup.
    void RetireGroup(Group *g);
    int TankIndex(const Tank *t) const;
    int ThrusterIndex(const Thruster *t) const;
};

struct Settings {
    std::string root;    // host root directory
    bool sound = false;  // sound plug-in loaded
    bool graphicsClient = false;
    double timeAccel = 1;
};

struct InputBox {
    std::string title;
    std::string initial;
    InputBoxCallback callback = nullptr;
    void *userData = nullptr;
    uint64_t vessel = 0;  // focus vessel when it was opened
};

class World {
public:
    explicit World(const Settings &settings);
    ~World();

    Settings settings;
    double simTime = 0;  // s
    // The clock counts frames of equal length: simTime = clockBase + clockTicks * clockStep exactly.
    double clockBase = 0, clockStep = 0;
    uint64_t clockTicks = 0;
    double simStep = 0;     // s, the step of the running frame
    double mjd0 = 51544.5;  // date at simTime 0, days
    // Creation order. Deletions mostly take the oldest (a world torn down goes front to back): a
    // deque gives those up without moving the rest.
    std::deque<std::unique_ptr<Vessel>> vessels;
    uint64_t focus = 0;
    EventLog events;
    std::unique_ptr<InputBox> inputBox;
    std::unique_ptr<RandomStream> random;  // oapiRand
    int callbackDepth = 0;                 // > 0 while a frame or a module callback runs
    bool inFrame = false;
    bool deleting = false;               // deferred deletions are running
    bool closing = false;                // the world is being torn down (BeginClosing)
    unsigned long deletionRequests = 0;  // counts requests, so a deletion run sees those made meanwhile
    size_t dyingCount = 0;               // vessels whose deletion was requested and has not run yet
    std::string description;             // of the loaded scenario, written back on save
    // Class files by class name, each read once for the world's life.
    std::unordered_map<std::string, std::shared_ptr<const ClassFile>> classFiles;
    // Modules by name, each found inside the host root once for the world's life (a scenario of many
    // vehicles would otherwise resolve the same path for every one of them).
    std::unordered_map<std::string, ModuleLib *> modules;

    // Modules ask about the same vessel many times in a row: the last answer is kept.
    Vessel *Find(OBJHANDLE h) const {
        const uint64_t id = reinterpret_cast<uintptr_t>(h);
        return id == lastId_ && id != 0 ? last_ : FindId(id);
    }
    // Names compare without regard to case (ASCII letters).
    Vessel *FindByName(const std::string &name) const;
    static OBJHANDLE HandleOf(const Vessel *v);
    double Mjd() const { return mjd0 + simTime / 86400.0; }
    // Moves the clock on by a frame of dt (s) without a running sum's drift.
    void AdvanceClock(double dt);

    void Log(const std::string &kind, const Vessel *v, const std::string &text);
    void WriteLog(const std::string &line) { Log("log", nullptr, line); }

    // A new record at the end of the creation order; its handle resolves at once.
    Vessel *NewVessel(const std::string &name, const std::string &className);
    // Frees the record: the handle never resolves again.
    void FreeVessel(Vessel *v);
    // Asks for the lines of v's index entries that FreeVessel will read.
    void PrefetchForFree(const Vessel &v) const {
        byId_.Prefetch(v.id);
        byName_.Prefetch(v.nameKey);
    }
    // The world is being torn down: its log is never read again and its name index goes (a tear-down
    // would wait for the memory of each vessel's entry in turn); a name asked for meanwhile is looked
    // for among the vessels left.
    void BeginClosing();

private:
    Vessel *FindId(uint64_t id) const;
    VesselIndex byId_;  // by handle value
    mutable uint64_t lastId_ = 0;
    mutable Vessel *last_ = nullptr;
    VesselIndex byName_;  // by NameHash
};

// A value written into one of v's thruster records: one that is not finite has the physics step check
// every thruster of v again before it flies it (and hold it while any value stays so).
inline void NoteThrusterValue(Vessel &v, double x) {
    if (!std::isfinite(x)) v.thrustersSuspect = true;
}
inline void NoteThrusterValue(Vessel &v, const VECTOR3 &x) {
    for (double c : x.data) NoteThrusterValue(v, c);
}
// Writes a level into t, a thruster of v; a level that goes from 0 to above it or back has v's list of
// lit thrusters renewed before the next step.
inline void SetLevelOf(Vessel &v, Thruster &t, double level) {
    if ((t.rec.level > 0.0) != (level > 0.0)) v.litStale = true;
    t.rec.level = level;
}
// v's thrusters whose level is above 0, in creation order.
const std::vector<Thruster *> &LitThrusters(Vessel &v);

// The one world the free host functions act on; null when none exists. Read inline: every call of
// the module API starts here.
extern World *g_world;
inline World *CurrentWorld() { return g_world; }
void SetCurrentWorld(World *w);

// The handle of the reference body.
OBJHANDLE BodyHandle();

}  // namespace vhost
