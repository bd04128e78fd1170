#include "step.h"

#include <cmath>
#include <cstdio>

#include "aerodynamics.h"
#include "atmosphere.h"
#include "conic.h"
#include "environment.h"
#include "ground.h"
#include "kinematics.h"
#include "navmode.h"
#include "placement.h"
#include "propulsion.h"
#include "rigid_body.h"
#include "world.h"

namespace vhost {
namespace {

bool Takes(const Vessel &v) { return !v.dying && !v.inSetup && v.iface; }

bool ThrustersFinite(const Vessel &v) {
    for (const auto &t : v.thrusters) {
        const ThrusterRecord &r = t->rec;
        if (!Finite(r.level) || !Finite(r.max0) || !Finite(r.ispVac) || !Finite(r.ispRef) ||
            !Finite(r.pRef) || !Finite(r.pos) || !Finite(r.dir))
            return false;
    }
    return true;
}

// Everything a module can hand in that the step reads, the state included; `mass` gets the vessel's
// mass (Vessel::Mass) on the way through its tanks. The thrusters' values are looked at again only
// after a value that is not finite was written into one (NoteThrusterValue): a vessel's modules set
// levels every frame, to finite values nearly always.
bool InputsFinite(Vessel &v, double &mass) {
    mass = v.Mass();
    // One sum of them all first (StateSum); each value on its own only when that is not finite.
    const VECTOR3 hull = v.hull.pmi + v.hull.rotDrag;
    if (!IsFiniteSum((mass + StateSum(v.state)) + ((hull.x + hull.y) + hull.z))) {
        if (!KinematicsFinite(v.state)) return false;
        double zero = v.hull.emptyMass * 0.0 + (ZeroIfFinite(v.hull.pmi) + ZeroIfFinite(v.hull.rotDrag));
        v.tankMasses.ForEach([&zero](double tankMass) { zero += tankMass * 0.0; });
        if (!(zero == 0.0)) return false;
    }
    if (v.thrustersSuspect) {
        if (!ThrustersFinite(v)) return false;
        v.thrustersSuspect = false;
    }
    return true;
}

// Where a vessel is: its status, position, velocity, orientation and landed place, with the degrees
// a save writes of that place.
void CopyPlace(VesselState &to, const VesselState &from) {
    to.status = from.status;
    to.rpos = from.rpos;
    to.rvel = from.rvel;
    to.R = from.R;
    to.longitude = from.longitude;
    to.latitude = from.latitude;
    to.heading = from.heading;
    to.longitudeDeg = from.longitudeDeg;
    to.latitudeDeg = from.latitudeDeg;
    to.headingDeg = from.headingDeg;
}

// What a held vessel goes back to (FiniteState): its place and rate.
void KeepFinite(VesselState &good, const VesselState &s) {
    CopyPlace(good, s);
    good.vrot = s.vrot;
}

// Holds a vessel whose numbers went bad at its last finite state; the log names it once.
void Hold(World &w, Vessel &v) {
    v.state = FiniteState(v);
    if (v.state.physicsFault) return;
    v.state.physicsFault = true;
    w.Log("error", &v, "physics: non-finite state, force or thruster level; the vessel is held where it is");
}

// Mass over a step in which the propellant went from m0 to m1 (kg): the logarithmic mean makes a
// burn's velocity change isp ln(m0/m1) exactly, whatever the step.
double StepMass(double m0, double m1) {
    if (!(m1 < m0) || m1 <= 0.0) return m0;
    return (m0 - m1) / std::log(m0 / m1);
}

// The loads of the vessel's airfoils in the air `air`.
AeroLoads AirfoilLoads(const Vessel &v, const AtmosphereState &air) {
    AeroLoads aero;
    VECTOR3 airspeed = tmul(v.state.R, AirVelocity(v));  // vessel frame, m/s
    for (const Airfoil &a : v.airfoils) {
        AirfoilGeometry foil{a.rec.orientation, a.rec.ref, a.coeff, a.rec.chord, a.rec.area};
        AddAirfoilLoads(foil, airspeed, air, aero);
    }
    return aero;
}

// One sub-step of dt (s) ending at the date mjdEnd; false when the vessel had to be held.
bool StepVessel(World &w, Vessel &v, double dt, double mjdEnd) {
    double m0;  // kg, at the step's start
    if (!InputsFinite(v, m0)) {
        Hold(w, v);
        return false;
    }
    VesselState &s = v.state;
    KeepFinite(v.lastFinite, s);
    AtmosphereState air = AtmosphereAt(v);
    if (v.navmodes & (1u << NAVMODE_KILLROT)) KillRotation(v, air.pressure, dt);

    // Without airfoils the loads stay zero, held in registers rather than in memory.
    AeroLoads aero;
    if (!v.airfoils.empty()) {
        aero = AirfoilLoads(v, air);
        if (!((ZeroIfFinite(aero.lift) + ZeroIfFinite(aero.drag)) + ZeroIfFinite(aero.torque) == 0.0)) {
            Hold(w, v);
            return false;
        }
    }
    s.lift = aero.lift;
    s.drag = aero.drag;

    ThrustLoads thrust = BurnThrusters(v, air.pressure, dt);
    double mass = StepMass(m0, v.Mass());
    VECTOR3 force = thrust.force + aero.lift + aero.drag;  // N, vessel frame

    if (s.status == FlightStatus::Landed) {
        if (!LiftsOff(mul(s.R, force), mass, s.rpos)) {
            PlaceLanded(v, mjdEnd);
            return true;
        }
        s.status = FlightStatus::Free;  // leaves with the surface's motion it already has
    }
    VECTOR3 inertia = v.hull.pmi * mass;  // kg m^2
    VECTOR3 damping = RotationalDrag(s.vrot, v.hull.rotDrag, inertia, air.density, dt);
    VECTOR3 torque = thrust.torque + aero.torque + damping;             // N m, vessel frame
    VECTOR3 accel = mass > 0.0 ? mul(s.R, force) / mass : _V(0, 0, 0);  // m/s^2, global axes
    AdvanceTranslation(s.rpos, s.rvel, accel, kBodyMu, dt);
    AdvanceRotation(s.R, s.vrot, torque, inertia, dt);
    if (!KinematicsFinite(s)) {  // finite inputs can still overflow within the step
        Hold(w, v);
        return false;
    }
    if (TouchesDown(v)) SetDown(v, mjdEnd);
    return true;
}

// A free vessel found below the surface (depth m) is set down on it before gravity acts: pulled through
// the point mass at the centre it would come out at any speed. The log says so.
void SetDownFromBelow(World &w, Vessel &v, double depth, double mjd) {
    char text[96];
    std::snprintf(text, sizeof text, "physics: %.6g m below the surface; set down on it", depth);
    SetDown(v, mjd);
    w.Log("log", &v, text);
}

// Sub-steps within their limits that a rotation w (rad/s) of a body of principal moments `inertia`
// (kg m^2) takes over dt (s) without torque: one for a steady spin (about a principal axis, or alike
// about every axis, to the rounding of the products), which turns by w dt exactly however long.
double TurnSteps(const VECTOR3 &w, const VECTOR3 &inertia, double dt) {
    const VECTOR3 iw = _V(inertia.x * w.x, inertia.y * w.y, inertia.z * w.z);
    if (length(crossp(w, iw)) <= 1e-12 * length(w) * length(iw)) return 1.0;
    return TurnStepsNeeded(dt, length(w));
}

// Why a vessel cannot cross a frame too long for sub-steps within their limits, or null when it can: on
// the ground burning nothing it stands where it stands; in free flight, burning nothing, it moves along
// its conic (pos and vel, m and m/s, are moved there) as long as that path stays clear of the ground
// and, should the air act on it (through airfoils, or a damped rotation), above the air, and is solved.
const char *WhyHeld(Vessel &v, double mass, double dt, VECTOR3 &pos, VECTOR3 &vel) {
    for (const Thruster *t : LitThrusters(v))
        if (t->tank && *t->tank->mass > 0.0) return "burns propellant";
    const VesselState &s = v.state;
    if (s.status == FlightStatus::Landed) return nullptr;
    const bool feelsAir = !v.airfoils.empty() || (length(v.hull.rotDrag) > 0.0 && length(s.vrot) > 0.0);
    const double floor = kBodyRadius + (feelsAir ? kAtmosphereTop : v.touchdownReach);  // m from the centre
    double lowest;
    const Coast coast = AdvanceOnConic(pos, vel, kBodyMu, dt, lowest);
    if (coast == Coast::kUnsolved) return "flies on a path that could not be solved for the frame";
    if (coast != Coast::kMoved || !(lowest > floor))
        return feelsAir ? "flies on a path that enters the air" : "flies on a path that reaches the ground";
    if (TurnSteps(s.vrot, v.hull.pmi * mass, dt) > kMaxSubSteps) return "tumbles";
    return nullptr;
}

// A frame too long for sub-steps within their limits (more than kMaxSubSteps of them). A vessel that
// only coasts crosses it exactly; any other is held for the frame (on the ground it stays where it
// stands) and the log says why, once until it crosses a frame again.
void CrossLongFrame(World &w, Vessel &v, double dt, double mjd0) {
    double mass;
    if (!InputsFinite(v, mass)) return Hold(w, v);
    VesselState &s = v.state;
    KeepFinite(v.lastFinite, s);
    if (v.navmodes & (1u << NAVMODE_KILLROT)) KillRotation(v, AtmosphereAt(v).pressure, dt);
    const double mjd1 = mjd0 + dt / 86400.0;
    VECTOR3 pos = s.rpos, vel = s.rvel;
    if (const char *why = WhyHeld(v, mass, dt, pos, vel)) {
        if (s.status == FlightStatus::Landed) PlaceLanded(v, mjd1);
        if (v.longFrameHeld) return;
        v.longFrameHeld = true;
        char text[240];
        std::snprintf(text, sizeof text,
                      "physics: a frame of %g s takes more than %d sub-steps of at most %g s and %g rad, and "
                      "the vessel %s; it is held for the frame",
                      dt, kMaxSubSteps, kMaxSubStep, kMaxSubStepTurn, why);
        w.Log("error", &v, text);
        return;
    }
    v.longFrameHeld = false;
    if (s.status == FlightStatus::Landed) return PlaceLanded(v, mjd1);
    s.lift = s.drag = _V(0, 0, 0);
    s.rpos = pos;
    s.rvel = vel;
    const VECTOR3 inertia = v.hull.pmi * mass;
    const double n = TurnSteps(s.vrot, inertia, dt);
    if (n == 1.0) {
        TurnSteadily(s.R, s.vrot, dt);
    } else {
        for (int i = 0; i < static_cast<int>(n); ++i)
            AdvanceRotation(s.R, s.vrot, _V(0, 0, 0), inertia, dt / n);
    }
    if (!KinematicsFinite(s)) Hold(w, v);
}

void AdvanceVessel(World &w, Vessel &v, double dt, double mjd0) {
    double depth;
    if (v.state.status == FlightStatus::Free && BelowSurface(v, depth) && KinematicsFinite(v.state))
        SetDownFromBelow(w, v, depth, mjd0);
    const int n = SubStepCountAt(dt, v.state.vrot);
    if (n == kMaxSubSteps && SubStepsNeeded(dt, length(v.state.vrot)) > kMaxSubSteps)
        return CrossLongFrame(w, v, dt, mjd0);
    v.longFrameHeld = false;
    const double h = dt / n;
    for (int i = 1; i <= n; ++i)
        if (!StepVessel(w, v, h, mjd0 + (i == n ? dt : i * h) / 86400.0)) return;
}

// An attached vessel's lit thrusters draw on its tanks as in free flight; their force does not move
// the stack.
void BurnAttached(World &w, Vessel &v, double dt) {
    double mass;
    if (!InputsFinite(v, mass)) return Hold(w, v);
    BurnThrusters(v, AtmosphereAt(v).pressure, dt);
}

}  // namespace

VesselState FiniteState(const Vessel &v) {
    VesselState s = v.state;
    const VesselState &good = v.lastFinite;
    if (!Finite(s.rpos) || !Finite(s.rvel) || !Finite(s.R)) CopyPlace(s, good);
    if (!Finite(s.vrot)) s.vrot = good.vrot;
    return s;
}

void PhysicsStep(World &world, double dt) {
    if (!(dt > 0.0)) return;
    const double mjd0 = world.Mjd();
    // The air each vessel starts the frame in, for a group of vessels first: the evaluations do not
    // depend on each other, so they overlap, where within a vessel's sub-step everything else waits for
    // its air. AtmosphereAt keeps the answer for the sub-step. A group is small enough that its records
    // are still in the cache when its steps follow, however many vessels there are.
    constexpr size_t kGroup = 32;
    const size_t n = world.vessels.size();
    bool attached = false;  // some vessel hangs on another
    for (size_t first = 0; first < n; first += kGroup) {
        const size_t end = first + kGroup < n ? first + kGroup : n;
        for (size_t i = first; i < end; ++i) {
            const Vessel &v = *world.vessels[i];
            attached |= v.parentPoint() != nullptr;
            if (Takes(v) && !v.parentPoint()) AtmosphereAt(v);
        }
        for (size_t i = first; i < end; ++i) {
            Vessel &v = *world.vessels[i];
            if (Takes(v) && !v.parentPoint()) AdvanceVessel(world, v, dt, mjd0);
        }
    }
    if (!attached) return;  // nothing burns attached, nothing is placed on a parent
    for (const auto &v : world.vessels)
        if (Takes(*v) && v->parentPoint()) BurnAttached(world, *v, dt);
    for (const auto &v : world.vessels)
        if (Takes(*v) && !v->parentPoint()) PlaceChildren(*v);
}

}  // namespace vhost
