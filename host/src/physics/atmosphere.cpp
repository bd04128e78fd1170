#include "atmosphere.h"

#include <algorithm>
#include <cmath>

#include "physics/upper_atmosphere_table.h"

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

// From 80 km up the air's mean molecular weight falls below the sea-level value M0: the standard's
// ratio M / M0 every 0.5 km from 80 km (geometric) to 85.5 km. The kinetic temperature is the
// molecular-scale one times it; pressure, density and the speed of sound follow from the molecular-scale
// temperature alone.
constexpr double kWeightRatioBase = 80000.0;  // m, geometric
constexpr double kWeightRatioStep = 500.0;    // m
constexpr double kWeightRatio[] = {1.0,      0.999996, 0.999989, 0.999971, 0.999941, 0.999909,
                                   0.999870, 0.999829, 0.999786, 0.999741, 0.999694, 0.999641};
constexpr int kWeightRatioCount = sizeof(kWeightRatio) / sizeof(kWeightRatio[0]);
constexpr double kUpperBaseTemperature = 186.8673;  // K, kinetic, at 86 km

// Temperature and pressure at the bottom of each layer (and at the table's top), and the factors of
// each layer's pressure law that do not depend on the altitude, computed once.
struct LayerBases {
    double temperature[kLayerCount + 1];
    double pressure[kLayerCount + 1];
    double exponent[kLayerCount];        // -g0 / (R lapse), layers with a gradient
    double gasTemperature[kLayerCount];  // R T at the base (J/kg), isothermal layers
    // M / M0 at 86 km: the one that meets the air above at its 186.8673 K (the standard's 0.999579 is
    // this ratio rounded), so the temperature has no step there.
    double weightRatioTop;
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
    const double top = kEarthRadius * kUpperBase / (kEarthRadius + kUpperBase);  // m, geopotential
    b.weightRatioTop =
        kUpperBaseTemperature / LayerTemperature(b, kLayerCount - 1, top - kLayers[kLayerCount - 1].base);
    return b;
}

const LayerBases &Bases() {
    static const LayerBases bases = ComputeBases();
    return bases;
}

// Above 86 km the air is no longer mixed: the standard's model there, as rows of geometric altitude and the
// logarithms of pressure and density, linear between rows (upper_atmosphere_table.h, made by
// upper_atmosphere.py from the standard's equations). The rows meet the standard's published table at
// its heights and the layers' top at 86 km.
constexpr int kUpperCount = sizeof(kUpper) / sizeof(kUpper[0]);

// M / M0 at a geometric altitude z (m) from 80 km to 86 km, linear between the standard's values.
double WeightRatio(const LayerBases &b, double z) {
    double x = (z - kWeightRatioBase) / kWeightRatioStep;
    int i = static_cast<int>(x);
    if (i >= kWeightRatioCount) return b.weightRatioTop;
    double next = i + 1 < kWeightRatioCount ? kWeightRatio[i + 1] : b.weightRatioTop;
    return kWeightRatio[i] + (x - i) * (next - kWeightRatio[i]);
}

// Kinetic temperature above 86 km (K): isothermal to 91 km, an elliptical rise to 240 K at 110 km,
// 12 K/km to 360 K at 120 km, then an exponential approach to 1000 K.
double UpperTemperature(double z) {
    const double km = z / 1000.0;
    if (km <= 91.0) return kUpperBaseTemperature;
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
    if (!(z <= kAtmosphereTop)) z = kAtmosphereTop;  // nothing beyond the table: its last values
    const UpperRow *row = std::upper_bound(kUpper + 1, kUpper + kUpperCount - 1, z,
                                           [](double x, const UpperRow &r) { return x < r.altitude; });
    const UpperRow &a = row[-1], &b = row[0];
    double f = (z - a.altitude) / (b.altitude - a.altitude);
    double p = std::exp(a.logPressure + f * (b.logPressure - a.logPressure));
    double rho = std::exp(a.logDensity + f * (b.logDensity - a.logDensity));
    return {p, rho, UpperTemperature(z), std::sqrt(kHeatCapacityRatio * p / rho)};
}

// The air at pressure p (Pa) and molecular-scale temperature t (K), whose kinetic temperature is
// `kinetic` (K).
AtmosphereState FromPressureTemperature(double p, double t, double kinetic) {
    return {p, p / (kGasConstantAir * t), kinetic, std::sqrt(kHeatCapacityRatio * kGasConstantAir * t)};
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
    double kinetic = altitude > kWeightRatioBase ? t * WeightRatio(b, altitude) : t;
    return FromPressureTemperature(b.pressure[i] * PressureRatio(b, i, dh, t), t, kinetic);
}

}  // namespace vhost
