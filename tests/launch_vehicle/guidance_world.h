// A launch vehicle placed free at a chosen point and velocity, with the guidance hooks of its test
// module: set the unsaved guidance fields, run guidance operations, read their results.
#pragma once

#include <cmath>
#include <string>

#include "lv_test_support.h"

namespace lvtest {

constexpr double kR = 6371010.0;           // m, radius of the host's Earth
constexpr double kMu = 398600439968871.2;  // m^3/s^2
constexpr double kRad = 0.017453292519943295;
constexpr double kOmega = 2 * PI / 86164.1;  // rad/s, the Earth's rotation

// The build the guidance tests fly.
inline const BuildRow &kS37 = kBuilds[1];

// Free state at a latitude (rad) and altitude (m), with a velocity relative to the body given as east,
// north and up components (m/s); not turning, nose along the global z axis.
VESSELSTATUS At(double latitude, double altitude, double east, double north, double up);

// Horizontal velocity of the ground under a point at a latitude (rad) and altitude (m), eastward (m/s).
inline double GroundSpeedEast(double latitude, double altitude) {
    return (kR + altitude) * std::cos(latitude) * kOmega;
}

struct GuidedVehicle {
    // A second vehicle "G" of the build in the world, placed by the status.
    GuidedVehicle(VehicleWorld &w, const BuildRow &b, const VESSELSTATUS &status);
    VehicleWorld &w;
    VESSEL *v = nullptr;
    Hooks hooks;
    LvTestValueFunc value = nullptr;

    LvState State() const;
    void Set(const LvState &f) const { hooks.setState(v, &f); }
    bool Call(const char *op) const { return hooks.call(v, op); }
    double Value(const char *op) const;
    vhost::VesselView View() const { return w.world.View("G"); }
    // Level of the first thruster of the group of a type, -1 without such a group.
    double GroupLevel(int type) const;
    bool NavmodeOn(int mode) const;
};

}  // namespace lvtest
