// JSON form of the inspection view (the runner's --dump).
#include <cstdio>

#include "text.h"
#include "view.h"

namespace vhost {

namespace {

std::string Str(const std::string &s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out + "\"";
}

std::string Num(double d) { return Format17(d); }
std::string Vec(const VECTOR3 &v) { return "[" + Num(v.x) + ", " + Num(v.y) + ", " + Num(v.z) + "]"; }
std::string Bool(bool b) { return b ? "true" : "false"; }
std::string Colour(const COLOUR4 &c) {
    return "[" + Num(c.r) + ", " + Num(c.g) + ", " + Num(c.b) + ", " + Num(c.a) + "]";
}

// A JSON object written field by field.
class Obj {
public:
    Obj &F(const char *key, const std::string &json) {
        text_ += (text_.size() > 1 ? ", " : "") + Str(key) + ": " + json;
        return *this;
    }
    std::string End() const { return text_ + "}"; }

private:
    std::string text_ = "{";
};

template <class T, class Fn>
std::string List(const std::vector<T> &items, Fn fn, const char *sep = ", ") {
    std::string out = "[";
    for (size_t i = 0; i < items.size(); ++i) out += (i ? sep : "") + fn(items[i], i);
    return out + "]";
}

std::string Spec(const PARTICLESTREAMSPEC &s) {
    return Obj()
        .F("srcsize", Num(s.srcsize)).F("srcrate", Num(s.srcrate)).F("v0", Num(s.v0))
        .F("srcspread", Num(s.srcspread)).F("lifetime", Num(s.lifetime)).F("growthrate", Num(s.growthrate))
        .F("atmslowdown", Num(s.atmslowdown)).F("ltype", std::to_string(s.ltype))
        .F("levelmap", std::to_string(s.levelmap)).F("lmin", Num(s.lmin)).F("lmax", Num(s.lmax))
        .F("atmsmap", std::to_string(s.atmsmap)).F("amin", Num(s.amin)).F("amax", Num(s.amax))
        .End();
}

std::string VesselJson(const VesselView &v) {
    Obj o;
    o.F("name", Str(v.name)).F("class", Str(v.className)).F("module", Str(v.module));
    o.F("status", Str(v.status == 1 ? "landed" : "free"));
    o.F("mass", Num(v.mass)).F("empty_mass", Num(v.hull.emptyMass));
    o.F("rpos", Vec(v.rpos)).F("rvel", Vec(v.rvel));
    o.F("meshes", List(v.meshes, [](const MeshRecord &m, size_t) {
        return Obj().F("index", std::to_string(m.index)).F("file", Str(m.file)).F("offset", Vec(m.offset))
            .F("visibility", std::to_string(m.visibility)).F("deleted", Bool(m.deleted)).End();
    }));
    o.F("propellant", List(v.propellant, [](const TankRecord &t, size_t i) {
        return Obj().F("index", std::to_string(i)).F("max", Num(t.maxMass)).F("mass", Num(t.mass))
            .F("efficiency", Num(t.efficiency)).End();
    }));
    o.F("thrusters", List(v.thrusters, [](const ThrusterRecord &t, size_t i) {
        return Obj().F("index", std::to_string(i)).F("pos", Vec(t.pos)).F("dir", Vec(t.dir))
            .F("max0", Num(t.max0)).F("isp_vac", Num(t.ispVac)).F("isp_ref", Num(t.ispRef))
            .F("p_ref", Num(t.pRef)).F("tank", t.tank < 0 ? "null" : std::to_string(t.tank))
            .F("level", Num(t.level)).End();
    }));
    o.F("groups", List(v.groups, [](const GroupRecord &g, size_t) {
        return Obj().F("type", std::to_string(g.type))
            .F("thrusters", List(g.thrusters, [](int t, size_t) { return std::to_string(t); })).End();
    }));
    o.F("exhausts", List(v.exhausts, [](const ExhaustRecord &e, size_t i) {
        return Obj().F("index", std::to_string(i))
            .F("thruster", e.thruster < 0 ? "null" : std::to_string(e.thruster))
            .F("lscale", Num(e.lscale)).F("wscale", Num(e.wscale))
            .F("pos", e.ownFrame ? Vec(e.pos) : "null").F("dir", e.ownFrame ? Vec(e.dir) : "null")
            .F("texture", Str(e.texture)).End();
    }));
    o.F("streams", List(v.streams, [](const StreamRecord &s, size_t i) {
        return Obj().F("index", std::to_string(i))
            .F("thruster", s.thruster < 0 ? "null" : std::to_string(s.thruster))
            .F("level", Num(s.level)).F("pos", Vec(s.pos)).F("dir", Vec(s.dir))
            .F("texture", Str(s.texture)).F("spec", Spec(s.spec)).End();
    }));
    o.F("airfoils", List(v.airfoils, [](const AirfoilRecord &a, size_t i) {
        return Obj().F("index", std::to_string(i))
            .F("orientation", Str(a.orientation == LIFT_VERTICAL ? "vertical" : "horizontal"))
            .F("ref", Vec(a.ref)).F("chord", Num(a.chord)).F("area", Num(a.area)).F("aspect", Num(a.aspect)).End();
    }));
    o.F("attachments", List(v.attachments, [](const AttachmentRecord &a, size_t) {
        return Obj().F("index", std::to_string(a.index)).F("id", Str(a.id)).F("toparent", Bool(a.toParent))
            .F("pos", Vec(a.pos)).F("dir", Vec(a.dir)).F("rot", Vec(a.rot))
            .F("attached", a.attached.empty() ? "null" : Str(a.attached)).End();
    }));
    o.F("animations", List(v.animations, [](const AnimationRecord &a, size_t) {
        return Obj().F("id", std::to_string(a.id)).F("state", Num(a.state))
            .F("components", List(a.components, [](const AnimationComponentRecord &c, size_t) {
                static const char *const kTypes[] = {"none", "rotate", "translate", "scale"};
                return Obj().F("type", Str(kTypes[c.type & 3])).F("state0", Num(c.state0))
                    .F("state1", Num(c.state1)).F("mesh", std::to_string(c.mesh))
                    .F("groups", List(c.groups, [](UINT g, size_t) { return std::to_string(g); }))
                    .F("ref", Vec(c.ref)).F("axis", Vec(c.axis)).F("angle", Num(c.angle))
                    .F("parent", Bool(c.hasParent)).End();
            })).End();
    }));
    o.F("lights", List(v.lights, [](const LightRecord &l, size_t i) {
        static const char *const kTypes[] = {"none", "point", "spot"};
        return Obj().F("index", std::to_string(i)).F("type", Str(kTypes[l.type % 3])).F("active", Bool(l.active))
            .F("pos", Vec(l.pos)).F("dir", Vec(l.dir)).F("range", Num(l.range))
            .F("attenuation", Vec(_V(l.att[0], l.att[1], l.att[2]))).F("umbra", Num(l.umbra))
            .F("penumbra", Num(l.penumbra)).F("intensity", Num(l.intensity)).F("diffuse", Colour(l.diffuse))
            .F("specular", Colour(l.specular)).F("ambient", Colour(l.ambient)).End();
    }));
    const CameraRecord &c = v.camera;
    o.F("camera", Obj().F("offset", Vec(c.offset)).F("direction", Vec(c.direction)).F("tilt", Num(c.tilt))
                      .F("range", "[" + Num(c.rangeLeft) + ", " + Num(c.rangeRight) + ", " + Num(c.rangeUp) + ", " +
                                      Num(c.rangeDown) + "]")
                      .End());
    return o.End();
}

}  // namespace

std::string WorldJson(const World &w) {
    std::vector<VesselView> views;
    for (const auto &v : w.vessels) views.push_back(MakeView(w, *v));
    Obj o;
    o.F("time", Num(w.simTime));
    o.F("vessels", List(views, [](const VesselView &v, size_t) { return VesselJson(v); }, ",\n  "));
    o.F("events", List(w.events, [](const Event &e, size_t) {
        return Obj().F("time", Num(e.time)).F("kind", Str(e.kind)).F("vessel", e.vessel.empty() ? "null" : Str(e.vessel))
            .F("text", Str(e.text)).End();
    }, ",\n  "));
    return o.End() + "\n";
}

}  // namespace vhost
