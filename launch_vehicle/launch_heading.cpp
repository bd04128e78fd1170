// Launch heading and target speed: the target orbit turned into the direction the autopilots steer.
#include <cmath>

#include "guidance.h"
#include "launch_vehicle.h"

namespace {

// Vis-viva speed at the perigee of a 200 km by 2000 km orbit, squared (m^2/s^2): the first stage
// always aims at it, whatever orbit the user set.
constexpr double kFixedTargetSpeedSquared = 67967952.72195698;  // m^2/s^2
constexpr double kBranchAltitude = 10000.0;  // m, over the ground, below which the branch never turns
constexpr double kBranchSpeed = 1.0;         // m/s, northward speed against the chosen branch

}  // namespace

double LaunchVehicle::TargetInsertionSpeed() const {
    if (state.upperStageAutopilotOn != 1) return std::sqrt(kFixedTargetSpeedSquared);
    const double rp = state.perigeeAltitude + guidance::kBodyRadius;
    const double a = (state.apogeeAltitude + state.perigeeAltitude + 2 * guidance::kBodyRadius) * 0.5;
    return std::sqrt(guidance::kMu * (2 / rp - 1 / a));
}

double LaunchVehicle::ComputeLaunchHeading() {
    double longitude, latitude, radius;
    GetEquPos(longitude, latitude, radius);
    // Keeps the arcsine below in its domain; the stored value changes for good.
    if (std::fabs(state.targetInclination) < std::fabs(latitude)) {
        state.targetInclination = std::fabs(latitude);
    }

    VECTOR3 vel = _V(0, 0, 0), pos = _V(0, 0, 0), local, horizon;
    GetRelativeVel(GetSurfaceRef(), vel);
    GetGlobalPos(pos);
    Global2Local(pos + vel, local);
    HorizonRot(local, horizon);
    const double vEast = horizon.x;
    const double vNorth = horizon.z;

    // A vehicle already moving against the chosen branch takes the other one, once well off the ground.
    double inclination = state.targetInclination;
    if (GetAltitude(ALTMODE_GROUND) > kBranchAltitude &&
        ((latitude > 0 && vNorth < -kBranchSpeed && state.targetInclination > 0) ||
         (latitude < 0 && vNorth > kBranchSpeed && state.targetInclination < 0))) {
        inclination = -state.targetInclination;
    }

    // Retrograde inclinations beyond 180 deg - |latitude| have no real azimuth: the nearest one is taken.
    double q = std::cos(inclination) / std::cos(latitude);
    if (q > 1) q = 1;
    if (q < -1) q = -1;
    const double d = std::asin(q);
    // Zero counts as north-going.
    const double sign = inclination < 0 ? -1.0 : 1.0;
    const double azimuth = d + (1 - sign) * (90 * RAD - d);

    const double s = TargetInsertionSpeed();
    const double h = std::atan2(s * std::sin(azimuth) - vEast, s * std::cos(azimuth) - vNorth);
    work.headingAngle = h;
    work.headingVector = _V(std::sin(h), 0, std::cos(h));
    HorizonInvRot(work.headingVector, work.rollReference);
    return h;
}
