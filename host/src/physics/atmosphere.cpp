#include "atmosphere.h"

#include <cmath>

namespace vhost {
namespace {

constexpr double kSeaLevelPressure = 101325.0;   // Pa
constexpr double kSeaLevelTemperature = 288.15;  // K
constexpr double kGravity0 = 9.80665;            // m/s^2, the table's reference gravity
constexpr double kGasConstantAir = 287.05287;    // J/(kg K), molar gas constant over molar mass of air
constexpr double kHeatCapacityRatio = 1.4;
constexpr double kLowestAltitude = -5000.0;      // m, the table's lower end
constexpr double kTableTop = 86000.0;            // m, above this the exponential decay

struct Layer {
    double base;   // m
    double lapse;  // K/m
};

// Temperature gradients of the seven layers; base temperatures and pressures follow from them.
constexpr Layer kLayers[] = {
    {0.0, -0.0065}, {11000.0, 0.0}, {20000.0, 0.001}, {32000.0, 0.0028},
    {47000.0, 0.0}, {51000.0, -0.0028}, {71000.0, -0.002},
};
constexpr int kLayerCount = sizeof(kLayers) / sizeof(kLayers[0]);

// Temperature and pressure at the bottom of each layer (and at the table's top), computed once.
struct LayerBases {
    double temperature[kLayerCount + 1];
    double pressure[kLayerCount + 1];
};

double PressureRatio(double baseTemperature, double lapse, double dh) {
    if (lapse == 0.0) return std::exp(-kGravity0 * dh / (kGasConstantAir * baseTemperature));
    return std::pow((baseTemperature + lapse * dh) / baseTemperature, -kGravity0 / (kGasConstantAir * lapse));
}

LayerBases ComputeBases() {
    LayerBases b{};
    b.temperature[0] = kSeaLevelTemperature;
    b.pressure[0] = kSeaLevelPressure;
    for (int i = 0; i < kLayerCount; ++i) {
        double top = i + 1 < kLayerCount ? kLayers[i + 1].base : kTableTop;
        double dh = top - kLayers[i].base;
        b.temperature[i + 1] = b.temperature[i] + kLayers[i].lapse * dh;
        b.pressure[i + 1] = b.pressure[i] * PressureRatio(b.temperature[i], kLayers[i].lapse, dh);
    }
    return b;
}

const LayerBases &Bases() {
    static const LayerBases bases = ComputeBases();
    return bases;
}

AtmosphereState FromPressureTemperature(double p, double t) {
    return {p, p / (kGasConstantAir * t), t, std::sqrt(kHeatCapacityRatio * kGasConstantAir * t)};
}

}  // namespace

AtmosphereState StandardAtmosphere(double altitude) {
    const LayerBases &b = Bases();
    if (std::isnan(altitude)) return {altitude, altitude, altitude, altitude};
    if (altitude < kLowestAltitude) altitude = kLowestAltitude;
    if (altitude >= kTableTop) {
        // Isothermal above the table: density and pressure fall with the scale height of its top.
        double t = b.temperature[kLayerCount];
        double scaleHeight = kGasConstantAir * t / kGravity0;  // m
        double p = b.pressure[kLayerCount] * std::exp(-(altitude - kTableTop) / scaleHeight);
        return FromPressureTemperature(p, t);
    }
    int i = kLayerCount - 1;
    while (i > 0 && altitude < kLayers[i].base) --i;
    double dh = altitude - kLayers[i].base;
    double t = b.temperature[i] + kLayers[i].lapse * dh;
    return FromPressureTemperature(b.pressure[i] * PressureRatio(b.temperature[i], kLayers[i].lapse, dh), t);
}

}  // namespace vhost
