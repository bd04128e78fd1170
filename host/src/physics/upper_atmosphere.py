#!/usr/bin/env python3
"""The air from 86 km to 1000 km: the 1976 standard atmosphere's model, worked out from its equations.

Above 86 km the standard's air is no longer mixed: each of N2, O, O2, Ar, He and H has a number density
of its own, found by integrating its diffusion equation upwards from 86 km (H downwards and upwards from
500 km) under the standard's kinetic temperature. Pressure is n k T and density the sum of n M / N_A.

This script computes that model, checks it against the standard's own published table at the heights
the table gives (it stops without writing anything if it strays by more than CHECK_TOLERANCE), and
writes:

  host/src/physics/upper_atmosphere_table.h   the host's rows: heights at which interpolating the
                                              logarithms of pressure and density stays within
                                              INTERPOLATION_TOLERANCE of the model everywhere between
  tests/host/atmosphere_1976_reference.h      for the host's test: the published table, and the model
                                              every 0.5 km

The host's rows meet the standard's table where the table has a value: the model is scaled there to
the published value (it differs by 0.1 % at most, 0.24 % in one pressure), the scale carried linearly
in height between the published heights. At 86 km they meet the layers below (kinetic temperature
186.8673 K, pressure and density of the seventh layer's top), so the air has no step there.

Run it from anywhere: python3 host/src/physics/upper_atmosphere.py  (standard library only, about
twenty seconds). The outputs are formatted with clang-format when it is installed.
"""

import math
import os
import shutil
import subprocess
import sys

# Physical constants of the standard.
BOLTZMANN = 1.380622e-23  # J/K
AVOGADRO = 6.022169e26  # 1/kmol
GAS_CONSTANT = 8.31432e3  # J/(kmol K)
G0 = 9.80665  # m/s^2
R0 = 6356.766  # km, the radius of its gravity law
M0 = 28.9644  # kg/kmol, mean molecular weight of the mixed air below

MOLECULAR_WEIGHT = {"N2": 28.0134, "O": 15.9994, "O2": 31.9988, "Ar": 39.948, "He": 4.0026, "H": 1.00797}
DENSITY_86KM = {"N2": 1.129794e20, "O": 8.6e16, "O2": 3.030898e19, "Ar": 1.351400e18, "He": 7.5817e14}  # 1/m^3
# Molecular diffusion D = a / n (T / 273.15)^b (m^2/s) and thermal diffusion factor alpha.
DIFFUSION_A = {"O": 6.986e20, "O2": 4.863e20, "Ar": 4.487e20, "He": 1.7e21, "H": 3.305e21}  # 1/(m s)
DIFFUSION_B = {"O": 0.75, "O2": 0.75, "Ar": 0.87, "He": 0.691, "H": 0.5}
THERMAL_ALPHA = {"O": 0.0, "O2": 0.0, "Ar": 0.0, "He": -0.40, "H": -0.25}
# Vertical transport term v / (D + K) = Q (Z - U)^2 exp(-W (Z - U)^3), km^-1, km, km^-3; O adds
# q (u - Z)^2 exp(-w (u - Z)^3) below u = 97 km.
TRANSPORT = {
    "O": (-5.809644e-4, 56.90311, 2.706240e-5),
    "O2": (1.366212e-4, 86.0, 8.333333e-5),
    "Ar": (9.434079e-5, 86.0, 8.333333e-5),
    "He": (-2.457369e-4, 86.0, 6.666667e-4),
}
TRANSPORT_O_LOW = (-3.416248e-3, 97.0, 5.008765e-4)
EDDY_K7 = 1.2e2  # m^2/s, eddy diffusion below 95 km
H_DENSITY_500KM = 8.0e10  # 1/m^3
H_FLUX = 7.2e11  # 1/(m^2 s), upward

# Kinetic temperature: isothermal, elliptical, linear, exponential segments.
T7 = 186.8673  # K, 86 to 91 km
TC, ELLIPSE_A, ELLIPSE_SMALL_A = 263.1905, -76.3232, -19.9429  # K, K, km: 91 to 110 km
T9, LAPSE9 = 240.0, 12.0  # K, K/km: 110 to 120 km
T10, T_INF = 360.0, 1000.0  # K: from 120 km
LAMBDA = LAPSE9 / (T_INF - T10)  # 1/km

# The seventh layer below 86 km (geopotential base 71 km, molecular-scale temperature 214.65 K falling
# 2 K/km), whose top is 86 km geometric: the upper air starts from its pressure and density.
LAYERS = [(0.0, -6.5), (11.0, 0.0), (20.0, 1.0), (32.0, 2.8), (47.0, 0.0), (51.0, -2.8), (71.0, -2.0)]
TOP_GEOPOTENTIAL = 84.852  # km

# The standard's published pressure (Pa), density (kg/m^3) and kinetic temperature (K) at geometric
# heights (km).
PUBLISHED = [
    (86, 3.7338e-1, 6.958e-6, 186.87), (90, 1.8359e-1, 3.416e-6, 186.87), (95, 7.5966e-2, 1.393e-6, 188.42),
    (100, 3.2011e-2, 5.604e-7, 195.08), (105, 1.4511e-2, 2.325e-7, 208.84), (110, 7.1042e-3, 9.708e-8, 240.00),
    (115, 4.0096e-3, 4.289e-8, 300.00), (120, 2.5382e-3, 2.222e-8, 360.00), (125, 1.7354e-3, 1.291e-8, 417.23),
    (130, 1.2505e-3, 8.152e-9, 469.27), (140, 7.2028e-4, 3.831e-9, 559.63), (150, 4.5422e-4, 2.076e-9, 634.39),
    (160, 3.0395e-4, 1.233e-9, 696.29), (170, 2.1210e-4, 7.815e-10, 747.57), (180, 1.5271e-4, 5.194e-10, 790.07),
    (190, 1.1266e-4, 3.581e-10, 825.31), (200, 8.4736e-5, 2.541e-10, 854.56), (250, 2.4767e-5, 6.073e-11, 941.33),
    (300, 8.7704e-6, 1.916e-11, 976.01), (350, 3.4502e-6, 7.014e-12, 990.06), (400, 1.4518e-6, 2.803e-12, 995.83),
    (450, 6.4468e-7, 1.184e-12, 998.22), (500, 3.0236e-7, 5.215e-13, 999.24), (550, 1.5137e-7, 2.384e-13, 999.67),
    (600, 8.2130e-8, 1.137e-13, 999.85), (650, 4.8865e-8, 5.712e-14, 999.93), (700, 3.1908e-8, 3.070e-14, 999.97),
    (750, 2.2599e-8, 1.788e-14, 999.99), (800, 1.7036e-8, 1.136e-14, 999.99), (850, 1.3415e-8, 7.824e-15, 1000.00),
    (900, 1.0873e-8, 5.759e-15, 1000.00), (950, 8.9816e-9, 4.453e-15, 1000.00), (1000, 7.5138e-9, 3.561e-15, 1000.00),
]

STEP = 0.005  # km, of the integration (Simpson's rule over pairs: values every 0.01 km)
TOP = 1000.0  # km
CHECK_TOLERANCE = 2.5e-3  # relative, model against the published table
INTERPOLATION_TOLERANCE = 2e-4  # in the logarithms, between the host's rows
ROW_LATTICE = 0.25  # km: the host's rows stand on multiples of it
REFERENCE_STEP = 0.5  # km


def temperature(z):
    """Kinetic temperature (K) at geometric height z (km)."""
    if z <= 91.0:
        return T7
    if z <= 110.0:
        x = (z - 91.0) / ELLIPSE_SMALL_A
        return TC + ELLIPSE_A * math.sqrt(1.0 - x * x)
    if z <= 120.0:
        return T9 + LAPSE9 * (z - 110.0)
    xi = (z - 120.0) * (R0 + 120.0) / (R0 + z)
    return T_INF - (T_INF - T10) * math.exp(-LAMBDA * xi)


def temperature_gradient(z):
    """dT/dZ, K/km."""
    if z <= 91.0:
        return 0.0
    if z < 110.0:
        x = (z - 91.0) / ELLIPSE_SMALL_A
        return -ELLIPSE_A / ELLIPSE_SMALL_A * x / math.sqrt(1.0 - x * x)
    if z <= 120.0:
        return LAPSE9
    xi = (z - 120.0) * (R0 + 120.0) / (R0 + z)
    return LAMBDA * (T_INF - T10) * ((R0 + 120.0) / (R0 + z)) ** 2 * math.exp(-LAMBDA * xi)


def gravity(z):
    return G0 * (R0 / (R0 + z)) ** 2


def eddy_diffusion(z):
    if z < 95.0:
        return EDDY_K7
    if z < 115.0:
        return EDDY_K7 * math.exp(1.0 - 400.0 / (400.0 - (z - 95.0) ** 2))
    return 0.0


def transport(species, z):
    q, u, w = TRANSPORT[species]
    v = q * (z - u) ** 2 * math.exp(-w * (z - u) ** 3)
    if species == "O" and z < TRANSPORT_O_LOW[1]:
        q, u, w = TRANSPORT_O_LOW
        v += q * (u - z) ** 2 * math.exp(-w * (u - z) ** 3)
    return v


def eddy_weight(z):
    """The mean molecular weight the eddy term carries: the mixed air's to 100 km, N2's above."""
    return M0 if z <= 100.0 else MOLECULAR_WEIGHT["N2"]


def cumulative(values, h, start, stop):
    """Integral of `values` (sampled every h) from index `start` to every index up to `stop`, upwards or
    downwards, by Simpson's rule over pairs of steps (the middle point of a pair by the same parabola):
    a list over all indices, None outside the span."""
    out = [None] * len(values)
    out[start] = 0.0
    s = 1 if stop >= start else -1
    assert (stop - start) % 2 == 0
    total = 0.0
    for i in range(start, stop, 2 * s):
        f0, f1, f2 = values[i], values[i + s], values[i + 2 * s]
        out[i + s] = total + s * h / 12.0 * (5.0 * f0 + 8.0 * f1 - f2)
        total += s * h / 3.0 * (f0 + 4.0 * f1 + f2)
        out[i + 2 * s] = total
    return out


def model():
    """Heights (km) every STEP from 86 km to TOP and the number densities (1/m^3) of each species there."""
    count = int(round((TOP - 86.0) / STEP))
    z = [86.0 + i * STEP for i in range(count + 1)]
    t = [temperature(x) for x in z]
    dt = [temperature_gradient(x) for x in z]
    g = [gravity(x) for x in z]
    index = lambda km: int(round((km - 86.0) / STEP))

    # N2: hydrostatic with the mixed air's weight to 100 km, its own above (exponents per km).
    scale = [g[i] / (GAS_CONSTANT * t[i]) * 1000.0 for i in range(count + 1)]
    exponent = cumulative(scale, STEP, 0, count)
    i100 = index(100.0)
    weight_n2 = MOLECULAR_WEIGHT["N2"]
    n = {"N2": []}
    for i in range(count + 1):
        e = M0 * exponent[i] if i <= i100 else M0 * exponent[i100] + weight_n2 * (exponent[i] - exponent[i100])
        n["N2"].append(DENSITY_86KM["N2"] * T7 / t[i] * math.exp(-e))

    def diffusing(species, carrier):
        """A species carried by `carrier` (the number density its molecular diffusion is against)."""
        mi, alpha = MOLECULAR_WEIGHT[species], THERMAL_ALPHA[species]
        f = []
        for i in range(count + 1):
            d = DIFFUSION_A[species] / carrier[i] * (t[i] / 273.15) ** DIFFUSION_B[species]
            k = eddy_diffusion(z[i])
            bracket = mi + eddy_weight(z[i]) * k / d + alpha * GAS_CONSTANT * dt[i] / 1000.0 / g[i]
            f.append(g[i] / (GAS_CONSTANT * t[i]) * d / (d + k) * bracket * 1000.0 + transport(species, z[i]))
        integral = cumulative(f, STEP, 0, count)
        return [DENSITY_86KM[species] * T7 / t[i] * math.exp(-integral[i]) for i in range(count + 1)]

    # O and O2 diffuse against N2, Ar and He against N2, O and O2 together.
    n["O"] = diffusing("O", n["N2"])
    n["O2"] = diffusing("O2", n["N2"])
    three = [n["N2"][i] + n["O"][i] + n["O2"][i] for i in range(count + 1)]
    n["Ar"] = diffusing("Ar", three)
    n["He"] = diffusing("He", three)
    five = [three[i] + n["Ar"][i] + n["He"][i] for i in range(count + 1)]

    # H from 150 km: its density fixed at 500 km, flowing upwards at H_FLUX against the other five.
    i150, i500 = index(150.0), index(500.0)
    mh, alpha = MOLECULAR_WEIGHT["H"], THERMAL_ALPHA["H"]
    weight = [g[i] * mh / (GAS_CONSTANT * t[i]) * 1000.0 for i in range(count + 1)]
    up, down = cumulative(weight, STEP, i500, count), cumulative(weight, STEP, i500, i150)
    tau = [up[i] if i >= i500 else down[i] if i >= i150 else 0.0 for i in range(count + 1)]
    t500 = t[i500]
    flux = [0.0] * (count + 1)
    for i in range(i150, count + 1):
        d = DIFFUSION_A["H"] / five[i] * (t[i] / 273.15) ** DIFFUSION_B["H"]
        flux[i] = (t[i] / t500) ** (1.0 + alpha) * math.exp(tau[i]) / d * 1000.0
    up, down = cumulative(flux, STEP, i500, count), cumulative(flux, STEP, i500, i150)
    n["H"] = [0.0] * (count + 1)
    for i in range(i150, count + 1):
        to500 = -(up[i] if i >= i500 else down[i])  # the integral from Z up to 500 km
        n["H"][i] = (H_DENSITY_500KM + H_FLUX * to500) * (t500 / t[i]) ** (1.0 + alpha) * math.exp(-tau[i])
    return z, n


def pressure_density(z, densities, i):
    total = sum(v[i] for v in densities.values())
    mass = sum(v[i] * MOLECULAR_WEIGHT[s] for s, v in densities.items())
    return total * BOLTZMANN * temperature(z[i]), mass / AVOGADRO


def layer_top():
    """Pressure (Pa) and density (kg/m^3) of the layers below at 86 km geometric, computed as the host's
    layers compute them: the bases up to the table's top at 84.852 km geopotential, then the seventh
    layer's law at 86 km's own geopotential altitude (84.85205 km)."""
    gas = GAS_CONSTANT / M0  # J/(kg K)
    bases = []
    t, p = 288.15, 101325.0
    for i, (base, lapse) in enumerate(LAYERS):
        bases.append((base * 1000.0, lapse / 1000.0, t, p))  # m, K/m, K, Pa
        top = LAYERS[i + 1][0] if i + 1 < len(LAYERS) else TOP_GEOPOTENTIAL
        t, p = layer(bases[-1], (top - base) * 1000.0, gas)
    h = R0 * 1000.0 * 86000.0 / (R0 * 1000.0 + 86000.0)  # m, geopotential
    t, p = layer(bases[-1], h - bases[-1][0], gas)
    return p, p / (gas * t)


def layer(base, dh, gas):
    """Molecular-scale temperature (K) and pressure (Pa) dh (m) above a layer's base."""
    _, lapse, t, p = base
    if lapse == 0.0:
        return t, p * math.exp(-G0 * dh / (gas * t))
    top_t = t + lapse * dh
    return top_t, p * (top_t / t) ** (-G0 / (gas * lapse))


def main():
    root = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
    z, densities = model()
    values = {round(x, 6): pressure_density(z, densities, i) for i, x in enumerate(z)}

    worst = 0.0
    for km, p, rho, t in PUBLISHED:
        if abs(temperature(km) - t) > 0.005:
            sys.exit(f"the model's temperature at {km} km is {temperature(km):.3f} K, the standard's table {t} K")
        mp, mrho = values[float(km)]
        for got, want, what in ((mp, p, "pressure"), (mrho, rho, "density")):
            error = got / want - 1.0
            worst = max(worst, abs(error))
            if abs(error) > CHECK_TOLERANCE:
                sys.exit(f"the model's {what} at {km} km is {got:.5e}, the standard's table {want:.5e}")
    print(f"model against the published table: at most {worst * 100:.3f} % apart")

    # The host's rows: the model scaled onto the published values, and at 86 km onto the layers' top.
    p86, rho86 = layer_top()
    anchors = [(86.0, p86, rho86)] + [(float(km), p, rho) for km, p, rho, _ in PUBLISHED[1:]]
    corrections = [(km, math.log(p / values[km][0]), math.log(rho / values[km][1])) for km, p, rho in anchors]

    def host_logs(x):
        x = round(x, 6)
        for (a, cpa, cra), (b, cpb, crb) in zip(corrections, corrections[1:]):
            if a <= x <= b:
                f = (x - a) / (b - a)
                p, rho = values[x]
                return (math.log(p) + cpa + f * (cpb - cpa), math.log(rho) + cra + f * (crb - cra))
        raise ValueError(x)

    def fits(a, b):
        y0, y1 = host_logs(a), host_logs(b)
        x = a + 0.01
        while x < b - 1e-9:
            f = (x - a) / (b - a)
            y = host_logs(x)
            if any(abs(y0[j] + f * (y1[j] - y0[j]) - y[j]) > INTERPOLATION_TOLERANCE for j in (0, 1)):
                return False
            x += 0.01
        return True

    rows = [86.0]
    published = [float(km) for km, _, _, _ in PUBLISHED]
    while rows[-1] < TOP:
        a = rows[-1]
        limit = min(km for km in published if km > a + 1e-9)  # every published height is a row
        b, best = a + ROW_LATTICE, a + ROW_LATTICE
        while b <= limit + 1e-9 and fits(a, b):
            best = b
            b += ROW_LATTICE
        rows.append(round(best, 6))

    table = os.path.join(root, "host", "src", "physics", "upper_atmosphere_table.h")
    with open(table, "w") as out:
        out.write("// Generated by upper_atmosphere.py in this folder; do not edit. The 1976 standard atmosphere\n"
                  "// from 86 km to 1000 km: geometric height (m) and the natural logarithms of pressure (Pa) and\n"
                  f"// density (kg/m^3), linear between rows to within {INTERPOLATION_TOLERANCE:g} of the "
                  "standard's model.\n")
        out.write("#pragma once\n\nnamespace vhost {\n\n")
        out.write("struct UpperRow {\n    double altitude;     // m, geometric\n"
                  "    double logPressure;  // ln(Pa)\n    double logDensity;   // ln(kg/m^3)\n};\n\n")
        out.write("constexpr UpperRow kUpper[] = {\n")
        for x in rows:
            lp, lr = host_logs(x)
            out.write(f"    {{{x * 1000.0:.1f}, {lp!r}, {lr!r}}},\n")
        out.write("};\n\n}  // namespace vhost\n")

    reference = os.path.join(root, "tests", "host", "atmosphere_1976_reference.h")
    with open(reference, "w") as out:
        out.write("// Generated by host/src/physics/upper_atmosphere.py; do not edit. The 1976 standard atmosphere\n"
                  "// from 86 km to 1000 km: geometric height (km), pressure (Pa), density (kg/m^3), kinetic\n"
                  "// temperature (K).\n")
        out.write("#pragma once\n\nnamespace vhost_test {\n\n")
        out.write("struct AtmosphereReference {\n    double km, pressure, density, temperature;\n};\n\n")
        out.write("// The standard's published table.\n")
        out.write("constexpr AtmosphereReference kPublished1976[] = {\n")
        for km, p, rho, t in PUBLISHED:
            out.write(f"    {{{km:.1f}, {p!r}, {rho!r}, {t:.2f}}},\n")
        out.write("};\n\n")
        out.write("// Its model every 0.5 km, computed from its equations. At the published heights the model meets the\n"
                  f"// table to within {worst * 100:.2f} %.\n")
        out.write("constexpr AtmosphereReference kModel1976[] = {\n")
        x = 86.0
        while x <= TOP + 1e-9:
            p, rho = values[round(x, 6)]
            out.write(f"    {{{x:.1f}, {p:.6e}, {rho:.6e}, {temperature(x):.4f}}},\n")
            x += REFERENCE_STEP
        out.write("};\n\n}  // namespace vhost_test\n")

    if shutil.which("clang-format"):
        subprocess.run(["clang-format", "-i", "--style=file", table, reference], check=True, cwd=root)
    print(f"{len(rows)} rows in {os.path.relpath(table, root)}; reference in {os.path.relpath(reference, root)}")


if __name__ == "__main__":
    main()
