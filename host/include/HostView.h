// Inspection view of the stand-in host: what tests and the flight runner see of every vessel.
//
// The records below are the host's own bookkeeping of what a module set up; the world keeps them and
// hands out copies. Units are SI as the module gave them; vectors in the vessel frame unless a field
// says otherwise.
#pragma once

#include <cstddef>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "Orbitersdk.h"

namespace vhost {

struct MeshRecord {
    UINT index = 0;    // stable: creation order, never reused
    std::string file;  // mesh name without extension
    VECTOR3 offset{};  // m
    WORD visibility = MESHVIS_EXTERNAL;
    bool deleted = false;
};

struct TankRecord {
    double maxMass = 0;     // kg
    double mass = 0;        // kg
    double efficiency = 1;  // fuel efficiency factor
};

struct ThrusterRecord {
    VECTOR3 pos{};      // m
    VECTOR3 dir{};      // unit thrust direction
    double max0 = 0;    // vacuum thrust, N
    double ispVac = 0;  // m/s
    double ispRef = 0;  // m/s at pRef
    double pRef = 0;    // Pa
    int tank = -1;      // tank index, -1 for none
    double level = 0;   // 0..1
};

struct GroupRecord {
    int type = 0;                // THGROUP_TYPE
    std::vector<int> thrusters;  // thruster indices
};

struct ExhaustRecord {
    int thruster = -1;      // thruster index
    double lscale = 0;      // flame length, m
    double wscale = 0;      // flame width, m
    bool ownFrame = false;  // pos/dir given; otherwise the thruster's own
    VECTOR3 pos{};
    VECTOR3 dir{};
    std::string texture;
};

struct StreamRecord {
    int thruster = -1;      // driving thruster index, -1 when driven by a level variable
    bool hasLevel = false;  // driven by the module's level variable
    double level = 0;       // level at the last look
    VECTOR3 pos{};
    VECTOR3 dir{};
    PARTICLESTREAMSPEC spec{};
    std::string texture;
};

struct AirfoilRecord {
    int orientation = 0;  // AIRFOIL_ORIENTATION
    VECTOR3 ref{};        // m
    double chord = 0;     // m
    double area = 0;      // m^2
    double aspect = 0;    // aspect ratio
};

struct AttachmentRecord {
    int index = 0;  // index among the points of the same direction
    std::string id;
    bool toParent = false;
    VECTOR3 pos{};
    VECTOR3 dir{};
    VECTOR3 rot{};
    bool loose = false;
    std::string attached;  // the other vessel's name, empty when free
};

struct AnimationComponentRecord {
    double state0 = 0;
    double state1 = 1;
    int type = 0;  // MGROUP_TRANSFORM::TYPE
    UINT mesh = 0;
    std::vector<UINT> groups;
    VECTOR3 ref{};     // rotation or scaling centre, m
    VECTOR3 axis{};    // rotation axis, shift (m) or scale factors
    double angle = 0;  // rad, rotations only
    bool hasParent = false;
    const void *object = nullptr;  // the module's component object: tells shared components apart
};

struct AnimationRecord {
    UINT id = 0;
    double initialState = 0;
    double state = 0;
    std::vector<AnimationComponentRecord> components;
};

struct LightRecord {
    int type = 0;  // LightEmitter::TYPE
    bool active = false;
    VECTOR3 pos{};
    VECTOR3 dir{};
    double range = 0;  // m
    double att[3] = {0, 0, 0};
    double umbra = 0;     // rad
    double penumbra = 0;  // rad
    double intensity = 1;
    COLOUR4 diffuse{}, specular{}, ambient{};
};

struct CameraRecord {
    VECTOR3 offset{};  // m
    VECTOR3 direction{{0, 0, 1}};
    double tilt = 0;                                                   // rad
    double rangeLeft = 0, rangeRight = 0, rangeUp = 0, rangeDown = 0;  // rad
    int attachMode = -1;  // last oapiCameraAttach mode on this vessel, -1 never
};

struct HullRecord {
    double size = 1;                                  // mean radius, m
    double emptyMass = 0;                             // kg
    VECTOR3 pmi{{1, 1, 1}};                           // principal moments of inertia per unit mass, m^2
    VECTOR3 crossSections{{1, 1, 1}};                 // m^2
    double cwZPos = 0, cwZNeg = 0, cwX = 0, cwY = 0;  // drag coefficients
    VECTOR3 rotDrag{};                                // rotational drag coefficients
    std::vector<TOUCHDOWNVTX> touchdown;
    double visLimit = 0, spotLimit = 0;
    VECTOR3 cgShift{};  // accumulated ShiftCG, m
};

// One text drawn on the head-up display.
struct HudText {
    int x = 0, y = 0;
    DWORD colour = 0;
    std::string text;
};

// Whether a vessel stands on the surface or flies (the API's status 1 and 0).
enum class FlightStatus { Free, Landed };

struct VesselView {
    std::string name;
    std::string className;
    std::string module;  // empty for a plain vessel
    FlightStatus status = FlightStatus::Free;
    double mass = 0;  // kg
    HullRecord hull;
    VECTOR3 rpos{};                                   // m, relative to the body, global frame
    VECTOR3 rvel{};                                   // m/s, relative to the body, global frame
    VECTOR3 vrot{};                                   // rad/s, vessel frame
    double longitude = 0, latitude = 0, heading = 0;  // rad, landed vessels
    std::vector<MeshRecord> meshes;
    std::vector<TankRecord> propellant;
    std::vector<ThrusterRecord> thrusters;
    std::vector<GroupRecord> groups;
    std::vector<ExhaustRecord> exhausts;
    std::vector<StreamRecord> streams;
    std::vector<AirfoilRecord> airfoils;
    std::vector<AttachmentRecord> attachments;  // to children first, then to parents
    std::vector<AnimationRecord> animations;
    std::vector<LightRecord> lights;
    CameraRecord camera;
    std::vector<int> navmodes;
    std::vector<HudText> hud;  // the texts of the last drawn display
};

// One entry of the host event log.
struct Event {
    double time = 0;     // simulation time, s
    std::string kind;    // created, deleted, attached, detached, key, inputbox, answer, sound, log, error
    std::string vessel;  // vessel name, empty when none
    std::string text;    // details
};

// The host event log: events in the order they happened, read by index or in order. It asks for no
// memory until the first event and then for room for kChunk events at a time; an event stays where it
// was logged, so a long log never copies itself as it grows.
class EventLog {
public:
    static constexpr size_t kChunk = 1024;

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Event;
        using difference_type = std::ptrdiff_t;
        using pointer = const Event *;
        using reference = const Event &;

        const_iterator() = default;
        const_iterator(const EventLog *log, size_t i) : log_(log), i_(i) {}
        reference operator*() const { return (*log_)[i_]; }
        pointer operator->() const { return &(*log_)[i_]; }
        const_iterator &operator++() {
            ++i_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator old = *this;
            ++i_;
            return old;
        }
        bool operator==(const const_iterator &o) const { return i_ == o.i_; }
        bool operator!=(const const_iterator &o) const { return i_ != o.i_; }

    private:
        const EventLog *log_ = nullptr;
        size_t i_ = 0;
    };

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const Event &operator[](size_t i) const { return chunks_[i / kChunk][i % kChunk]; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size_}; }

    void push_back(Event e) {
        if (size_ % kChunk == 0) {
            chunks_.emplace_back();
            chunks_.back().reserve(kChunk);
        }
        chunks_.back().push_back(std::move(e));
        ++size_;
    }

private:
    // Each filled to kChunk events, never past it: a chunk's events never move.
    std::vector<std::vector<Event>> chunks_;
    size_t size_ = 0;
};

}  // namespace vhost
