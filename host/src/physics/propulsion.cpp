#include "propulsion.h"

#include "world.h"

namespace vhost {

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
        if (!(r.level > 0.0) || !t->tank || t->tank->rec.mass <= 0.0) continue;
        AddThrust(loads, r, Flow(r) * ThrusterIsp(r.ispVac, r.ispRef, r.pRef, pressure));
    }
    return loads;
}

ThrustLoads BurnThrusters(Vessel &v, double pressure, double dt) {
    // Each tank's demand over the step first, so thrusters sharing a tank share what it holds. The
    // thrust is summed at full share meanwhile; only when a tank cannot meet its demand is it summed
    // again with the shares.
    for (const auto &tank : v.tanks) {
        tank->demand = 0.0;
        tank->drawn = false;
    }
    ThrustLoads loads;
    bool burning = false, shortOfPropellant = false;
    for (const auto &t : v.thrusters) {
        const ThrusterRecord &r = t->rec;
        if (!(r.level > 0.0) || !t->tank || t->tank->rec.mass <= 0.0) continue;
        burning = true;
        Tank &tank = *t->tank;
        tank.demand += Flow(r) * dt;
        tank.drawn = true;
        shortOfPropellant |= tank.demand > tank.rec.mass;
        AddThrust(loads, r, Flow(r) * ThrusterIsp(r.ispVac, r.ispRef, r.pRef, pressure));
    }
    if (!burning) return loads;
    if (shortOfPropellant) {
        loads = ThrustLoads{};
        for (const auto &t : v.thrusters) {
            const ThrusterRecord &r = t->rec;
            if (!(r.level > 0.0) || !t->tank || t->tank->rec.mass <= 0.0) continue;
            const Tank &tank = *t->tank;
            double share = tank.demand > tank.rec.mass ? tank.rec.mass / tank.demand : 1.0;
            AddThrust(loads, r, share * Flow(r) * ThrusterIsp(r.ispVac, r.ispRef, r.pRef, pressure));
        }
    }
    for (const auto &tank : v.tanks) {
        TankRecord &rec = tank->rec;
        if (tank->drawn) rec.mass = rec.mass > tank->demand ? rec.mass - tank->demand : 0.0;
    }
    return loads;
}

}  // namespace vhost
