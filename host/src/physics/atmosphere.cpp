#include "atmosphere.h"

#include <algorithm>
#include <cmath>

namespace vhost {
namespace {

constexpr double kSeaLevelPressure = 101325.0;   // Pa
constexpr double kSeaLevelTemperature = 288.15;  // K
constexpr double kGravity0 = 9.80665;            // m/s^2, the standard's reference gravity
constexpr double kGasConstantAir =
    8314.32 / 28.9644;  // J/(kg K), molar gas constant over sea-level molar mass
constexpr double kHeatCapacityRatio = 1.4;
constexpr double kEarthRadius = 6356766.0;   // m, the radius that relates geometric and geopotential altitude
constexpr double kLowestAltitude = -5000.0;  // m, geometric, the table's lower end
constexpr double kTableTop = 84852.0;        // m, geopotential: 86 km geometric
constexpr double kUpperBase = 86000.0;       // m, geometric, the upper table's start
constexpr double kHighest = 1000000.0;       // m, geometric, the upper table's end

struct Layer {
    double base;   // m, geopotential
    double lapse;  // K/m
};

// Gradients of the molecular-scale temperature in the seven layers below 86 km; base temperatures and
// pressures follow from them.
constexpr Layer kLayers[] = {
    {0.0, -0.0065}, {11000.0, 0.0},     {20000.0, 0.001},  {32000.0, 0.0028},
    {47000.0, 0.0}, {51000.0, -0.0028}, {71000.0, -0.002},
};
constexpr int kLayerCount = sizeof(kLayers) / sizeof(kLayers[0]);

// Temperature and pressure at the bottom of each layer (and at the table's top), and the factors of
// each layer's pressure law that do not depend on the altitude, computed once.
struct LayerBases {
    double temperature[kLayerCount + 1];
    double pressure[kLayerCount + 1];
    double exponent[kLayerCount];        // -g0 / (R lapse), layers with a gradient
    double gasTemperature[kLayerCount];  // R T at the base (J/kg), isothermal layers
};

// Pressure at dh (m, geopotential) above the base of layer i over that at its base, where the
// temperature is t (K).
double PressureRatio(const LayerBases &b, int i, double dh, double t) {
    if (kLayers[i].lapse == 0.0) return std::exp(-kGravity0 * dh / b.gasTemperature[i]);
    return std::pow(t / b.temperature[i], b.exponent[i]);
}

double LayerTemperature(const LayerBases &b, int i, double dh) {
    return b.temperature[i] + kLayers[i].lapse * dh;
}

LayerBases ComputeBases() {
    LayerBases b{};
    b.temperature[0] = kSeaLevelTemperature;
    b.pressure[0] = kSeaLevelPressure;
    for (int i = 0; i < kLayerCount; ++i) {
        b.exponent[i] = kLayers[i].lapse == 0.0 ? 0.0 : -kGravity0 / (kGasConstantAir * kLayers[i].lapse);
        b.gasTemperature[i] = kGasConstantAir * b.temperature[i];
        double top = i + 1 < kLayerCount ? kLayers[i + 1].base : kTableTop;
        double dh = top - kLayers[i].base;
        b.temperature[i + 1] = LayerTemperature(b, i, dh);
        b.pressure[i + 1] = b.pressure[i] * PressureRatio(b, i, dh, b.temperature[i + 1]);
    }
    return b;
}

const LayerBases &Bases() {
    static const LayerBases bases = ComputeBases();
    return bases;
}

// Above 86 km the air is no longer mixed: pressure and density of the standard's table at geometric
// altitudes, interpolated in their logarithms.
struct UpperRow {
    double altitude;  // m, geometric
    double pressure;  // Pa
    double density;   // kg/m^3
};
constexpr UpperRow kUpper[] = {
    {86e3, 3.7338e-1, 6.958e-6},   {90e3, 1.8359e-1, 3.416e-6},   {95e3, 7.5966e-2, 1.393e-6},
    {100e3, 3.2011e-2, 5.604e-7},  {105e3, 1.4511e-2, 2.325e-7},  {110e3, 7.1042e-3, 9.708e-8},
    {115e3, 4.0096e-3, 4.289e-8},  {120e3, 2.5382e-3, 2.222e-8},  {125e3, 1.7354e-3, 1.291e-8},
    {130e3, 1.2505e-3, 8.152e-9},  {140e3, 7.2028e-4, 3.831e-9},  {150e3, 4.5422e-4, 2.076e-9},
    {160e3, 3.0395e-4, 1.233e-9},  {170e3, 2.1210e-4, 7.815e-10}, {180e3, 1.5271e-4, 5.194e-10},
    {190e3, 1.1266e-4, 3.581e-10}, {200e3, 8.4736e-5, 2.541e-10}, {250e3, 2.4767e-5, 6.073e-11},
    {300e3, 8.7704e-6, 1.916e-11}, {350e3, 3.4502e-6, 7.014e-12}, {400e3, 1.4518e-6, 2.803e-12},
    {450e3, 6.4468e-7, 1.184e-12}, {500e3, 3.0236e-7, 5.215e-13}, {550e3, 1.5137e-7, 2.384e-13},
    {600e3, 8.2130e-8, 1.137e-13}, {650e3, 4.8865e-8, 5.712e-14}, {700e3, 3.1908e-8, 3.070e-14},
    {750e3, 2.2599e-8, 1.788e-14}, {800e3, 1.7036e-8, 1.136e-14}, {850e3, 1.3415e-8, 7.824e-15},
    {900e3, 1.0873e-8, 5.759e-15}, {950e3, 8.9816e-9, 4.453e-15}, {1000e3, 7.5138e-9, 3.561e-15},
};
constexpr int kUpperCount = sizeof(kUpper) / sizeof(kUpper[0]);

// Kinetic temperature above 86 km (K): isothermal to 91 km, an elliptical rise to 240 K at 110 km,
// 12 K/km to 360 K at 120 km, then an exponential approach to 1000 K.
double UpperTemperature(double z) {
    const double km = z / 1000.0;
    if (km <= 91.0) return 186.8673;
    if (km <= 110.0) {
        double x = (km - 91.0) / -19.9429;
        return 263.1905 - 76.3232 * std::sqrt(1.0 - x * x);
    }
    if (km <= 120.0) return 240.0 + 12.0 * (km - 110.0);
    const double r = kEarthRadius / 1000.0;
    double xi = (km - 120.0) * (r + 120.0) / (r + km);
    return 1000.0 - 640.0 * std::exp(-0.01875 * xi);
}

AtmosphereState Upper(double z) {
    if (!(z <= kHighest)) z = kHighest;  // nothing beyond the table: its last values
    const UpperRow *row = std::upper_bound(kUpper + 1, kUpper + kUpperCount - 1, z,
                                           [](double x, const UpperRow &r) { return x < r.altitude; });
    const UpperRow &a = row[-1], &b = row[0];
    double f = (z - a.altitude) / (b.altitude - a.altitude);
    double p = a.pressure * std::pow(b.pressure / a.pressure, f);
    double rho = a.density * std::pow(b.density / a.density, f);
    return {p, rho, UpperTemperature(z), std::sqrt(kHeatCapacityRatio * p / rho)};
}

AtmosphereState FromPressureTemperature(double p, double t) {
    return {p, p / (kGasConstantAir * t), t, std::sqrt(kHeatCapacityRatio * kGasConstantAir * t)};
}

}  // namespace

AtmosphereState StandardAtmosphere(double altitude) {
    const LayerBases &b = Bases();
    if (std::isnan(altitude)) return {altitude, altitude, altitude, altitude};
    if (altitude < kLowestAltitude) altitude = kLowestAltitude;
    if (altitude >= kUpperBase) return Upper(altitude);
    // The layers are laid out in geopotential altitude.
    double h = kEarthRadius * altitude / (kEarthRadius + altitude);  // m
    int i = kLayerCount - 1;
    while (i > 0 && h < kLayers[i].base) --i;
    double dh = h - kLayers[i].base;
    double t = LayerTemperature(b, i, dh);
    return FromPressureTemperature(b.pressure[i] * PressureRatio(b, i, dh, t), t);
}

}  // namespace vhost
