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

ThrustLoads BurnThrusters(Vessel &v, double pressure, double dt) {
    // Each tank's demand over the step first, so thrusters sharing a tank share what it holds. The
    // thrust is summed at full share meanwhile; only when a tank cannot meet its demand is it summed
    // again with the shares. Only lit thrusters count; a tank is `drawn` only within this function, so
    // the first lit thruster on it starts its demand.
    const std::vector<Thruster *> &lit = LitThrusters(v);
    ThrustLoads loads;
    bool shortOfPropellant = false;
    for (Thruster *t : lit) {
        Tank *tank = t->tank;
        if (!tank || *tank->mass <= 0.0) continue;
        const ThrusterRecord &r = t->rec;
        const double flow = Flow(r);
        if (!tank->drawn) {
            tank->demand = 0.0;
            tank->drawn = true;
        }
        tank->demand += flow * dt;
        shortOfPropellant |= tank->demand > *tank->mass;
        AddThrust(loads, r, flow * ThrusterIsp(r.ispVac, r.ispRef, r.pRef, pressure));
    }
    if (shortOfPropellant) {
        loads = ThrustLoads{};
        for (const Thruster *t : lit) {
            const Tank *tank = t->tank;
            if (!tank || *tank->mass <= 0.0) continue;
            const ThrusterRecord &r = t->rec;
            double share = tank->demand > *tank->mass ? *tank->mass / tank->demand : 1.0;
            AddThrust(loads, r, share * Flow(r) * ThrusterIsp(r.ispVac, r.ispRef, r.pRef, pressure));
        }
    }
    for (Thruster *t : lit) {
        Tank *tank = t->tank;
        if (!tank || !tank->drawn) continue;
        double &mass = *tank->mass;
        mass = mass > tank->demand ? mass - tank->demand : 0.0;
        tank->drawn = false;
    }
    return loads;
}

}  // namespace vhost
