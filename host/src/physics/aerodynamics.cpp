#include "aerodynamics.h"

#include <cmath>

namespace vhost {
namespace {

constexpr double kSutherlandConstant = 1.458e-6;  // kg/(m s K^0.5)
constexpr double kSutherlandTemperature = 110.4;  // K

double DynamicViscosity(double temperature) {  // kg/(m s)
    double t = temperature;
    return kSutherlandConstant * t * std::sqrt(t) / (t + kSutherlandTemperature);
}

}  // namespace

double AngleOfAttack(const VECTOR3 &airspeed) { return std::atan2(-airspeed.y, airspeed.z); }

double SlipAngle(const VECTOR3 &airspeed) { return std::atan2(-airspeed.x, airspeed.z); }

void AddAirfoilLoads(const AirfoilGeometry &foil, const VECTOR3 &airspeed, const AtmosphereState &air,
                     AeroLoads &loads) {
    double speed = length(airspeed);
    if (speed == 0.0 || air.density <= 0.0 || !foil.coeff) return;
    bool vertical = foil.orientation == LIFT_VERTICAL;
    double angle = vertical ? AngleOfAttack(airspeed) : SlipAngle(airspeed);
    double mach = air.speedOfSound > 0.0 ? speed / air.speedOfSound : 0.0;
    double reynolds = air.density * speed * foil.chord / DynamicViscosity(air.temperature);
    double cl = 0.0, cm = 0.0, cd = 0.0;
    foil.coeff(angle, mach, reynolds, &cl, &cm, &cd);

    double qS = 0.5 * air.density * speed * speed * foil.area;  // N
    // Lift lies in the airfoil's plane (y-z for vertical lift, x-z for horizontal), across the flow.
    double across = vertical ? std::hypot(airspeed.y, airspeed.z) : std::hypot(airspeed.x, airspeed.z);
    VECTOR3 liftDir = _V(0, 0, 0);
    if (across > 0.0) {
        liftDir = vertical ? _V(0, airspeed.z, -airspeed.y) : _V(airspeed.z, 0, -airspeed.x);
        liftDir /= across;
    }
    VECTOR3 lift = liftDir * (qS * cl);
    VECTOR3 drag = airspeed * (-qS * cd / speed);
    loads.lift += lift;
    loads.drag += drag;
    loads.torque += crossp(lift + drag, foil.ref);
    // A positive moment raises the airfoil's angle: nose up (+x) for vertical lift, nose towards +x
    // (a negative y rate) for horizontal lift.
    double moment = qS * foil.chord * cm;
    loads.torque += vertical ? _V(moment, 0, 0) : _V(0, -moment, 0);
}

double InducedDrag(double cl, double A, double e) {
    double d = PI * A * e;
    return d > 0.0 ? cl * cl / d : 0.0;
}

}  // namespace vhost
