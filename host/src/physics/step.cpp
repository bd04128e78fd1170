#include "step.h"

#include <cmath>

#include "aerodynamics.h"
#include "atmosphere.h"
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

bool Finite(double x) { return std::isfinite(x); }
bool Finite(const VECTOR3 &v) { return Finite(v.x) && Finite(v.y) && Finite(v.z); }
bool Finite(const MATRIX3 &m) {
    for (double x : m.data)
        if (!Finite(x)) return false;
    return true;
}

bool Takes(const Vessel &v) { return v.joined && !v.dying; }

// Everything a module can hand in that the step reads.
bool InputsFinite(const Vessel &v) {
    const VesselState &s = v.state;
    if (!Finite(s.rpos) || !Finite(s.rvel) || !Finite(s.vrot) || !Finite(s.R)) return false;
    if (!Finite(v.hull.emptyMass) || !Finite(v.hull.pmi) || !Finite(v.hull.rotDrag)) return false;
    for (const auto &t : v.tanks)
        if (!Finite(t->rec.mass)) return false;
    for (const auto &t : v.thrusters) {
        const ThrusterRecord &r = t->rec;
        if (!Finite(r.level) || !Finite(r.max0) || !Finite(r.ispVac) || !Finite(r.ispRef) ||
            !Finite(r.pRef) || !Finite(r.pos) || !Finite(r.dir))
            return false;
    }
    return true;
}

// Holds a vessel whose numbers went bad; the log names it once.
void Hold(World &w, Vessel &v) {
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

void StepVessel(World &w, Vessel &v, double dt, double mjdEnd) {
    if (!InputsFinite(v)) return Hold(w, v);
    VesselState &s = v.state;
    AtmosphereState air = AtmosphereAt(v);

    AeroLoads aero;
    VECTOR3 airspeed = tmul(s.R, AirVelocity(v));  // vessel frame, m/s
    for (const Airfoil &a : v.airfoils) {
        AirfoilGeometry foil{a.rec.orientation, a.rec.ref, a.coeff, a.rec.chord, a.rec.area};
        AddAirfoilLoads(foil, airspeed, air, aero);
    }
    if (!Finite(aero.lift) || !Finite(aero.drag) || !Finite(aero.torque)) return Hold(w, v);
    s.lift = aero.lift;
    s.drag = aero.drag;

    double m0 = v.Mass();
    ThrustLoads thrust = BurnThrusters(v, air.pressure, dt);
    double mass = StepMass(m0, v.Mass());
    VECTOR3 force = thrust.force + aero.lift + aero.drag;  // N, vessel frame

    if (s.status == 1) {
        if (!LiftsOff(mul(s.R, force), mass, s.rpos)) return PlaceLanded(v, mjdEnd);
        s.status = 0;  // leaves with the surface's motion it already has
    }
    VECTOR3 inertia = v.hull.pmi * mass;  // kg m^2
    VECTOR3 damping = RotationalDrag(s.vrot, v.hull.rotDrag, inertia, air.density, dt);
    VECTOR3 torque = thrust.torque + aero.torque + damping;  // N m, vessel frame
    VECTOR3 accel = mass > 0.0 ? mul(s.R, force) / mass : _V(0, 0, 0);  // m/s^2, global axes
    AdvanceTranslation(s.rpos, s.rvel, accel, kBodyMu, dt);
    AdvanceRotation(s.R, s.vrot, torque, inertia, dt);
    if (TouchesDown(v)) SetDown(v, mjdEnd);
}

}  // namespace

void PhysicsStep(World &world, double dt) {
    if (!(dt > 0.0)) return;
    double mjdEnd = world.Mjd() + dt / 86400.0;
    for (const auto &v : world.vessels) {
        if (!Takes(*v) || v->parentPoint() || !(v->navmodes & (1u << NAVMODE_KILLROT))) continue;
        if (InputsFinite(*v)) KillRotation(*v, AtmosphereAt(*v).pressure, dt);
    }
    for (const auto &v : world.vessels)
        if (Takes(*v) && !v->parentPoint()) StepVessel(world, *v, dt, mjdEnd);
    for (const auto &v : world.vessels)
        if (Takes(*v) && !v->parentPoint()) PlaceChildren(*v);
}

}  // namespace vhost
