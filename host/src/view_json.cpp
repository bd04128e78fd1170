// JSON form of the inspection view (the runner's --dump). Texts are the modules' bytes made valid
// UTF-8; values that are not finite are null.
#include <nlohmann/json.hpp>

#include "HostWorld.h"
#include "view.h"

namespace vhost {

namespace {

using Json = nlohmann::ordered_json;

Json Str(const std::string &s) { return Utf8Text(s); }
Json Vec(const VECTOR3 &v) { return Json::array({v.x, v.y, v.z}); }
Json Colour(const COLOUR4 &c) { return Json::array({c.r, c.g, c.b, c.a}); }
// A negative index, such as the -1 of a stream without a thruster, is written as null.
Json Index(int i) { return i < 0 ? Json(nullptr) : Json(i); }

// fn receives each item and its position in the list, and several lists write that position as
// "index".
template <class Items, class Fn>
Json List(const Items &items, Fn fn) {
    Json out = Json::array();
    for (size_t i = 0; i < items.size(); ++i) out.push_back(fn(items[i], i));
    return out;
}

// Enum fields are written as their integer values.
Json Spec(const PARTICLESTREAMSPEC &s) {
    return {{"srcsize", s.srcsize},
            {"srcrate", s.srcrate},
            {"v0", s.v0},
            {"srcspread", s.srcspread},
            {"lifetime", s.lifetime},
            {"growthrate", s.growthrate},
            {"atmslowdown", s.atmslowdown},
            {"ltype", static_cast<int>(s.ltype)},
            {"levelmap", static_cast<int>(s.levelmap)},
            {"lmin", s.lmin},
            {"lmax", s.lmax},
            {"atmsmap", static_cast<int>(s.atmsmap)},
            {"amin", s.amin},
            {"amax", s.amax}};
}

Json VesselJson(const VesselView &v) {
    Json o;
    o["name"] = Str(v.name);
    o["class"] = Str(v.className);
    o["module"] = Str(v.module);
    // Only Landed is written as "landed"; every other status is written as "free".
    o["status"] = v.status == FlightStatus::Landed ? "landed" : "free";
    // This mass includes the propellant, so it differs from empty_mass by the sum of the tank
    // masses.
    o["mass"] = v.mass;
    o["empty_mass"] = v.hull.emptyMass;
    o["rpos"] = Vec(v.rpos);
    o["rvel"] = Vec(v.rvel);
    // Meshes write their own stored index rather than their list position.
    o["meshes"] = List(v.meshes, [](const MeshRecord &m, size_t) {
        return Json{{"index", m.index},
                    {"file", Str(m.file)},
                    {"offset", Vec(m.offset)},
                    {"visibility", m.visibility},
                    {"deleted", m.deleted}};
    });
    o["propellant"] = List(v.propellant, [](const TankRecord &t, size_t i) {
        return Json{{"index", i}, {"max", t.maxMass}, {"mass", t.mass}, {"efficiency", t.efficiency}};
    });
    // "tank" is null when the thruster's tank did not resolve to a non-negative index.
    o["thrusters"] = List(v.thrusters, [](const ThrusterRecord &t, size_t i) {
        return Json{{"index", i},      {"pos", Vec(t.pos)},     {"dir", Vec(t.dir)},
                    {"max0", t.max0},  {"isp_vac", t.ispVac},   {"isp_ref", t.ispRef},
                    {"p_ref", t.pRef}, {"tank", Index(t.tank)}, {"level", t.level}};
    });
    o["groups"] = List(v.groups, [](const GroupRecord &g, size_t) {
        return Json{{"type", g.type}, {"thrusters", g.thrusters}};
    });
    // Position and direction are written only when the exhaust has its own frame; otherwise both
    // are null.
    o["exhausts"] = List(v.exhausts, [](const ExhaustRecord &e, size_t i) {
        return Json{{"index", i},
                    {"thruster", Index(e.thruster)},
                    {"lscale", e.lscale},
                    {"wscale", e.wscale},
                    {"pos", e.ownFrame ? Vec(e.pos) : Json(nullptr)},
                    {"dir", e.ownFrame ? Vec(e.dir) : Json(nullptr)},
                    {"texture", Str(e.texture)}};
    });
    o["streams"] = List(v.streams, [](const StreamRecord &s, size_t i) {
        return Json{
            {"index", i},        {"thruster", Index(s.thruster)}, {"level", s.level},    {"pos", Vec(s.pos)},
            {"dir", Vec(s.dir)}, {"texture", Str(s.texture)},     {"spec", Spec(s.spec)}};
    });
    // Any orientation other than LIFT_VERTICAL is written as "horizontal".
    o["airfoils"] = List(v.airfoils, [](const AirfoilRecord &a, size_t i) {
        return Json{
            {"index", i},        {"orientation", a.orientation == LIFT_VERTICAL ? "vertical" : "horizontal"},
            {"ref", Vec(a.ref)}, {"chord", a.chord},
            {"area", a.area},    {"aspect", a.aspect}};
    });
    // Points come in the view's order, parent points before child points, so each carries its
    // stored index rather than its position in the list.
    o["attachments"] = List(v.attachments, [](const AttachmentRecord &a, size_t) {
        return Json{{"index", a.index},
                    {"id", Str(a.id)},
                    {"toparent", a.toParent},
                    {"pos", Vec(a.pos)},
                    {"dir", Vec(a.dir)},
                    {"rot", Vec(a.rot)},
                    {"attached", a.attached.empty() ? Json(nullptr) : Str(a.attached)}};
    });
    o["animations"] = List(v.animations, [](const AnimationRecord &a, size_t) {
        return Json{{"id", a.id},
                    {"state", a.state},
                    {"components", List(a.components, [](const AnimationComponentRecord &c, size_t) {
                         // Masking with 3 keeps any type value inside the table; a type of 5 reads
                         // as "rotate".
                         static const char *const kTypes[] = {"none", "rotate", "translate", "scale"};
                         return Json{{"type", kTypes[c.type & 3]}, {"state0", c.state0},
                                     {"state1", c.state1},         {"mesh", c.mesh},
                                     {"groups", c.groups},         {"ref", Vec(c.ref)},
                                     {"axis", Vec(c.axis)},        {"angle", c.angle},
                                     {"parent", c.hasParent}};
                     })}};
    });
    // Range, attenuation, umbra and penumbra are written for every light, so a light whose type
    // lacks them shows LightRecord's defaults.
    o["lights"] = List(v.lights, [](const LightRecord &l, size_t i) {
        static const char *const kTypes[] = {"none", "point", "spot"};
        return Json{{"index", i},
                    {"type", kTypes[l.type % 3]},
                    {"active", l.active},
                    {"pos", Vec(l.pos)},
                    {"dir", Vec(l.dir)},
                    {"range", l.range},
                    {"attenuation", Vec(_V(l.att[0], l.att[1], l.att[2]))},
                    {"umbra", l.umbra},
                    {"penumbra", l.penumbra},
                    {"intensity", l.intensity},
                    {"diffuse", Colour(l.diffuse)},
                    {"specular", Colour(l.specular)},
                    {"ambient", Colour(l.ambient)}};
    });
    const CameraRecord &c = v.camera;
    o["camera"] = {{"offset", Vec(c.offset)},
                   {"direction", Vec(c.direction)},
                   {"tilt", c.tilt},
                   {"range", Json::array({c.rangeLeft, c.rangeRight, c.rangeUp, c.rangeDown})}};
    return o;
}

}  // namespace

// Each vessel, in creation order, goes through MakeView and then VesselJson, so the dump shows
// exactly what an inspection view would hold. Events follow in log order, and an event with no
// vessel name gets null.
std::string WorldJson(const World &w) {
    Json o;
    o["time"] = w.simTime;
    o["vessels"] = Json::array();
    for (const auto &v : w.vessels) o["vessels"].push_back(VesselJson(MakeView(w, *v)));
    o["events"] = List(w.events, [](const Event &e, size_t) {
        return Json{{"time", e.time},
                    {"kind", Str(e.kind)},
                    {"vessel", e.vessel.empty() ? Json(nullptr) : Str(e.vessel)},
                    {"text", Str(e.text)}};
    });
    // ordered_json keeps keys in insertion order; the dump indents by one space per level and ends
    // with a newline.
    return o.dump(1) + "\n";
}

}  // namespace vhost
