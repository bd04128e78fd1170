/*
 * Puts a second vehicle, "G", of a build into an existing VehicleWorld at a chosen free state,
 * then reaches its module in two ways. One is the Hooks picked by module name, for reading and
 * writing state and for named calls. The other is the "LvTestValue" function found by name in the
 * module's shared library under the host root. Value returns that function's numeric results,
 * while GroupLevel and NavmodeOn each take a fresh host view of "G" on every call.
 */
#include "guidance_world.h"

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace lvtest {

VESSELSTATUS At(double latitude, double altitude, double east, double north, double up) {
    // Body-fixed frame at the global x-y meridian: up (cos, sin, 0), north (-sin, cos, 0), east +z.
    const VECTOR3 upDir = _V(std::cos(latitude), std::sin(latitude), 0);
    const VECTOR3 northDir = _V(-std::sin(latitude), std::cos(latitude), 0);
    const VECTOR3 eastDir = _V(0, 0, 1);
    VESSELSTATUS s{};
    s.status = 0;
    s.rpos = upDir * (kR + altitude);
    // Body-relative velocity is the sum of the three scaled axes, so At(0, 0, 100, 0, 0) gives
    // rpos (kR, 0, 0) and rvel (0, 0, 100).
    s.rvel = eastDir * east + northDir * north + upDir * up;
    s.fuel = 1;
    return s;
}

GuidedVehicle::GuidedVehicle(VehicleWorld &world, const BuildRow &b, const VESSELSTATUS &status) : w(world) {
    const std::string module = std::string("lvtest_") + b.module;
    if (!w.world.CreateVessel("G", "VireoTest/" + module, status)) throw std::runtime_error("no vessel G");
    v = w.world.Interface("G");
    hooks = Hooks::For(module);
    const std::string path = w.rootPath + "/Modules/" + module + ".so";
    void *lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) throw std::runtime_error("cannot open " + path);
    value = reinterpret_cast<LvTestValueFunc>(dlsym(lib, "LvTestValue"));
    dlclose(lib);
    if (!value) throw std::runtime_error("no guidance hooks in " + path);
}

LvState GuidedVehicle::State() const {
    LvState f;
    hooks.state(v, 0, &f);
    return f;
}

double GuidedVehicle::Value(const char *op) const {
    double r = 0;
    // A false return from the module means it did not recognise op, and this throws rather than
    // handing back the zero in r.
    if (!value(v, op, &r)) throw std::runtime_error(std::string("unknown operation ") + op);
    return r;
}

double GuidedVehicle::GroupLevel(int type) const {
    const vhost::VesselView view = View();
    for (const vhost::GroupRecord &g : view.groups) {
        // Groups with no thrusters are skipped, so a later group of the same type can still
        // answer; only the first thruster's level is read.
        if (g.type == type && !g.thrusters.empty()) return view.thrusters[g.thrusters[0]].level;
    }
    return -1;
}

bool GuidedVehicle::NavmodeOn(int mode) const {
    const std::vector<int> &m = View().navmodes;
    return std::find(m.begin(), m.end(), mode) != m.end();
}

}  // namespace lvtest
