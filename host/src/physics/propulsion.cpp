#include "propulsion.h"

#include <utility>
#include <vector>

#include "world.h"

namespace vhost {

double ThrusterIsp(double ispVac, double ispRef, double pRef, double pressure) {
    if (ispRef <= 0.0 || pRef <= 0.0) return ispVac;
    double isp = ispVac - (ispVac - ispRef) * pressure / pRef;
    return isp > 0.0 ? isp : 0.0;
}

double ThrusterMax(double max0, double ispVac, double ispRef, double pRef, double pressure) {
    // Without a specific impulse there is no flow to speak of: such a thruster gives no thrust.
    if (!(ispVac > 0.0)) return 0.0;
    return max0 / ispVac * ThrusterIsp(ispVac, ispRef, pRef, pressure);
}

namespace {

double Flow(const ThrusterRecord &r) { return r.ispVac > 0.0 ? r.level * r.max0 / r.ispVac : 0.0; }  // kg/s

void AddThrust(ThrustLoads &loads, const ThrusterRecord &r, double thrust) {
    VECTOR3 f = r.dir * thrust;
    loads.force += f;
    loads.torque += crossp(f, r.pos);
}

}  // namespace

ThrustLoads FullThrust(const Thruster &t, double pressure) {
    ThrustLoads loads;
    const ThrusterRecord &r = t.rec;
    AddThrust(loads, r, ThrusterMax(r.max0, r.ispVac, r.ispRef, r.pRef, pressure));
    return loads;
}

ThrustLoads ThrusterLoads(const Vessel &v, double pressure) {
    ThrustLoads loads;
    for (const auto &t : v.thrusters) {
        const ThrusterRecord &r = t->rec;
        if (!t->tank || t->tank->rec.mass <= 0.0 || !(r.level > 0.0)) continue;
        AddThrust(loads, r, Flow(r) * ThrusterIsp(r.ispVac, r.ispRef, r.pRef, pressure));
    }
    return loads;
}

ThrustLoads BurnThrusters(Vessel &v, double pressure, double dt) {
    // Each tank's demand over the step first, so thrusters sharing a tank share what it holds.
    static thread_local std::vector<std::pair<Tank *, double>> demand;  // kg, reused across steps
    demand.clear();
    for (const auto &t : v.thrusters) {
        if (!t->tank || t->tank->rec.mass <= 0.0 || !(t->rec.level > 0.0)) continue;
        double dm = Flow(t->rec) * dt;
        auto it = demand.begin();
        while (it != demand.end() && it->first != t->tank) ++it;
        if (it == demand.end()) demand.emplace_back(t->tank, dm);
        else it->second += dm;
    }
    ThrustLoads loads;
    if (demand.empty()) return loads;
    for (const auto &t : v.thrusters) {
        const ThrusterRecord &r = t->rec;
        if (!t->tank || t->tank->rec.mass <= 0.0 || !(r.level > 0.0)) continue;
        auto it = demand.begin();
        while (it->first != t->tank) ++it;
        double share = it->second > t->tank->rec.mass ? t->tank->rec.mass / it->second : 1.0;
        AddThrust(loads, r, share * Flow(r) * ThrusterIsp(r.ispVac, r.ispRef, r.pRef, pressure));
    }
    for (const auto &d : demand) {
        TankRecord &tank = d.first->rec;
        tank.mass = tank.mass > d.second ? tank.mass - d.second : 0.0;
    }
    return loads;
}

}  // namespace vhost
