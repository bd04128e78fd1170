/*
 * MakeView flattens one live vessel into a VesselView that holds copies of its records and no
 * pointers into the world. Links between records become positions: a thruster's tank becomes a
 * tank index, and a group member, exhaust or stream becomes a thruster index. An attachment's
 * other vessel becomes its name. Lights are read through their accessors by LightOf, and the
 * geographic place is worked out from the position at the world's current date.
 */
#include "view.h"

#include "kinematics.h"

namespace vhost {

namespace {

// Range and attenuation are read through the PointLight interface for spot lights as well as point
// lights, and umbra and penumbra only for spot lights; any other type keeps LightRecord's defaults
// for those fields.
LightRecord LightOf(const LightEmitter &l) {
    LightRecord r;
    r.type = l.GetType();
    r.active = l.IsActive();
    r.pos = l.GetPosition();
    r.dir = l.GetDirection();
    r.intensity = l.GetIntensity();
    r.diffuse = l.GetDiffuseColour();
    r.specular = l.GetSpecularColour();
    r.ambient = l.GetAmbientColour();
    if (l.GetType() == LightEmitter::LT_POINT || l.GetType() == LightEmitter::LT_SPOT) {
        const auto &p = static_cast<const PointLight &>(l);
        r.range = p.GetRange();
        for (int i = 0; i < 3; ++i) r.att[i] = p.GetAttenuation()[i];
    }
    if (l.GetType() == LightEmitter::LT_SPOT) {
        const auto &s = static_cast<const SpotLight &>(l);
        r.umbra = s.GetUmbra();
        r.penumbra = s.GetPenumbra();
    }
    return r;
}

}  // namespace

VesselView MakeView(const World &w, const Vessel &v) {
    VesselView out;
    out.name = v.name;
    out.className = v.className;
    out.module = v.module;
    out.status = v.state.status;
    out.mass = v.Mass();
    out.hull = v.hull;
    out.rpos = v.state.rpos;
    out.rvel = v.state.rvel;
    out.vrot = v.state.vrot;
    double rad = 0;
    // Longitude and latitude come from rpos and the body's rotation angle at the world's current
    // MJD; the radius output is not kept.
    EquatorialPosition(v.state.rpos, BodyRotationAngle(w.Mjd()), out.longitude, out.latitude, rad);
    // The stored heading is reported only for a landed vessel; a free vessel reports 0.
    out.heading = v.state.status == FlightStatus::Landed ? v.state.heading : 0.0;
    out.meshes = v.meshes;
    for (const auto &t : v.tanks) {
        TankRecord r = t->rec;
        // The record's mass may be stale, so it is refreshed from the tank's place in the vessel's
        // mass column.
        r.mass = *t->mass;
        out.propellant.push_back(r);
    }
    for (const auto &t : v.thrusters) {
        ThrusterRecord r = t->rec;
        r.tank = v.TankIndex(t->tank);
        out.thrusters.push_back(r);
    }
    for (const auto &g : v.groups) {
        GroupRecord r;
        r.type = g->type;
        for (const Thruster *t : g->members) r.thrusters.push_back(v.ThrusterIndex(t));
        out.groups.push_back(r);
    }
    for (const auto &e : v.exhausts) {
        ExhaustRecord r = e->rec;
        r.thruster = v.ThrusterIndex(e->thruster);
        out.exhausts.push_back(r);
    }
    for (const auto &s : v.streams) {
        StreamRecord r = s->rec;
        // A stream not tied to a thruster gets -1, which the JSON writes as null.
        r.thruster = s->thruster ? v.ThrusterIndex(s->thruster) : -1;
        // A module level variable takes precedence over the thruster's level; with neither, the
        // record's own level stays.
        if (s->level)
            r.level = *s->level;
        else if (s->thruster)
            r.level = s->thruster->rec.level;
        out.streams.push_back(r);
    }
    for (const auto &a : v.airfoils) out.airfoils.push_back(a.rec);
    // Two passes list parent points first and child points second, each in creation order; for
    // points created as [A child, B parent, C parent] the output is B, C, A.
    for (bool toParent : {false, true})
        for (const auto &a : v.attachments) {
            if (a->rec.toParent != toParent) continue;
            AttachmentRecord r = a->rec;
            // An unattached point gets an empty name, which the JSON writes as null.
            r.attached = a->other ? a->other->name : std::string();
            out.attachments.push_back(r);
        }
    for (const auto &a : v.animations) {
        AnimationRecord r = a->rec;
        for (const auto &c : a->components) {
            r.components.push_back(c->rec);
            r.components.back().object = c->transform;
        }
        out.animations.push_back(r);
    }
    for (const auto &l : v.lights) out.lights.push_back(LightOf(*l));
    out.camera = v.camera;
    // Bit m stands for mode m, and bit 0 is skipped; navmodes 0b1010 gives [1, 3].
    for (int m = 1; m < 32; ++m)
        if (v.navmodes & (1u << m)) out.navmodes.push_back(m);
    out.hud = v.hud;
    return out;
}

}  // namespace vhost
