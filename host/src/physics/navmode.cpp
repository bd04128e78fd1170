#include "navmode.h"

#include <cmath>

#include "propulsion.h"
#include "world.h"

namespace vhost {
namespace {

// Per axis x, y, z: the group that turns it positive, then the one that turns it negative.
constexpr int kAxisGroups[3][2] = {
    {THGROUP_ATT_PITCHUP, THGROUP_ATT_PITCHDOWN},
    {THGROUP_ATT_YAWLEFT, THGROUP_ATT_YAWRIGHT},
    {THGROUP_ATT_BANKRIGHT, THGROUP_ATT_BANKLEFT},
};

void SetLevel(Vessel &v, Group *g, double level) {
    if (!g) return;
    for (Thruster *t : g->members) SetLevelOf(v, *t, level);
}

// Torque (N m) about `axis` of a group at level 1; thrusters on an empty tank count for nothing.
double GroupTorque(const Group *g, int axis, double pressure) {
    double torque = 0.0;
    if (!g) return torque;
    for (const Thruster *t : g->members)
        if (t->tank && *t->tank->mass > 0.0) torque += FullThrust(*t, pressure).torque.data[axis];
    return torque;
}

}  // namespace

void KillRotation(Vessel &v, double pressure, double dt) {
    Group *groups[3][2];
    bool any = false;
    for (int axis = 0; axis < 3; ++axis)
        for (int k = 0; k < 2; ++k) any |= (groups[axis][k] = v.FindGroup(kAxisGroups[axis][k])) != nullptr;
    if (!any) return;

    const VECTOR3 &w = v.state.vrot;
    bool stopped =
        std::fabs(w.x) < kKillRotRate && std::fabs(w.y) < kKillRotRate && std::fabs(w.z) < kKillRotRate;
    for (int axis = 0; axis < 3; ++axis)
        for (int k = 0; k < 2; ++k) SetLevel(v, groups[axis][k], 0.0);
    if (stopped) {
        v.navmodes &= ~(1u << NAVMODE_KILLROT);
        return;
    }
    double inertia[3] = {v.Mass() * v.hull.pmi.x, v.Mass() * v.hull.pmi.y, v.Mass() * v.hull.pmi.z};
    for (int axis = 0; axis < 3; ++axis) {
        double rate = w.data[axis];
        if (std::fabs(rate) < kKillRotRate * 0.1) continue;
        // The group whose torque opposes the rate, at the level that takes the rate out within dt.
        for (int k = 0; k < 2; ++k) {
            double torque = GroupTorque(groups[axis][k], axis, pressure);
            if (torque * rate >= 0.0) continue;
            double level = std::fabs(rate) * inertia[axis] / (std::fabs(torque) * dt);
            SetLevel(v, groups[axis][k], level < 1.0 ? level : 1.0);
            break;
        }
    }
}

}  // namespace vhost
