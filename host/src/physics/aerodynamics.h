// Aerodynamic forces of a vessel's airfoils and the damping of its rotation by the air.
#pragma once

#include <cmath>

#include "Orbitersdk.h"
#include "atmosphere.h"

namespace vhost {

// Angle of attack (rad): positive with the nose above the airflow. airspeed: vessel frame, m/s.
double AngleOfAttack(const VECTOR3 &airspeed);
// Slip angle (rad): the same angle in the vessel's x-z plane.
double SlipAngle(const VECTOR3 &airspeed);

struct AirfoilGeometry {
    int orientation;         // AIRFOIL_ORIENTATION
    VECTOR3 ref;             // point of action, vessel frame, m
    AirfoilCoeffFunc coeff;  // the module's coefficient function
    double chord;            // m
    double area;             // m^2
};

// Sums of the aerodynamic forces and moments acting on a vessel, vessel frame.
struct AeroLoads {
    VECTOR3 lift{};    // N
    VECTOR3 drag{};    // N
    VECTOR3 torque{};  // N m
};

// Adds one airfoil's lift (q S cl across the airflow in the airfoil's plane), drag (q S cd along the
// airflow) and moment (q S c cm about the axis normal to that plane) to `loads`. The coefficient
// function gets the airfoil's angle, the Mach number and the Reynolds number over the chord.
void AddAirfoilLoads(const AirfoilGeometry &foil, const VECTOR3 &airspeed, const AtmosphereState &air,
                     AeroLoads &loads);

// Torque (N m, vessel frame) with which the air damps a rotation w (rad/s, vessel frame):
// per axis -rotDrag * (rho / rho0) * I * w |w|, so a coefficient 1 halves a rate of 1 rad/s within
// about a second at sea level and fades with the air. Never more than stops the axis within dt (s).
// Inline: the step asks in every sub-step.
inline VECTOR3 RotationalDrag(const VECTOR3 &w, const VECTOR3 &rotDrag, const VECTOR3 &inertia,
                              double density, double dt) {
    constexpr double kSeaLevelDensity = 1.225;  // kg/m^3
    double k = density / kSeaLevelDensity;
    // Damping a rate by more than itself within the step would reverse it. dt > 0: the limit is never
    // NaN, so the comparison below is fmin without the library call.
    const double limit = 1.0 / dt;
    VECTOR3 torque;
    for (int i = 0; i < 3; ++i) {
        const double drag = rotDrag.data[i] * k * std::fabs(w.data[i]);
        const double damping = drag < limit ? drag : limit;
        torque.data[i] = -damping * inertia.data[i] * w.data[i];
    }
    return torque;
}

// Induced drag coefficient of a lift coefficient cl on a wing of aspect ratio A and efficiency e.
double InducedDrag(double cl, double A, double e);

}  // namespace vhost
