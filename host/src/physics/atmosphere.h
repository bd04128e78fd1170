// The reference body's air: the 1976 standard atmosphere up to 86 km, an isothermal exponential
// decay above it.
#pragma once

#include "Orbitersdk.h"

namespace vhost {

struct AtmosphereState {
    double pressure;      // Pa
    double density;       // kg/m^3
    double temperature;   // K
    double speedOfSound;  // m/s
};

// Altitude above the mean radius, m, read as geopotential altitude (the layer table's own measure).
AtmosphereState StandardAtmosphere(double altitude /*m*/);

}  // namespace vhost
