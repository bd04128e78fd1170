// The reference body's air: the 1976 standard atmosphere by geometric altitude up to 1000 km.
#pragma once

#include "Orbitersdk.h"

namespace vhost {

// The top of the air the model describes, m over the mean radius: above it the air of this height.
constexpr double kAtmosphereTop = 1.0e6;

struct AtmosphereState {
    double pressure;      // Pa
    double density;       // kg/m^3
    double temperature;   // K
    double speedOfSound;  // m/s
};

// Altitude above the mean radius, m, read as geometric altitude. Below 86 km the seven layers of the
// standard (laid out in geopotential altitude, converted with its radius of 6356766 m), with its kinetic
// temperature (below the molecular-scale one from 80 km up); from 86 km to 1000 km its model of the
// unmixed air, with its kinetic temperature. Below -5 km the values of -5 km, above 1000 km those of
// 1000 km.
AtmosphereState StandardAtmosphere(double altitude /*m*/);

}  // namespace vhost
