// Finiteness of the physics' values: each value checked, or a whole group shown finite at once.
#pragma once

#include <cmath>

#include "Orbitersdk.h"

namespace vhost {

inline bool Finite(double x) { return std::isfinite(x); }
inline bool Finite(const VECTOR3 &v) { return Finite(v.x) && Finite(v.y) && Finite(v.z); }
inline bool Finite(const MATRIX3 &m) {
    for (double x : m.data)
        if (!Finite(x)) return false;
    return true;
}

// 0 (of either sign) for finite components, NaN when any is infinite or NaN: x * 0 is NaN exactly for
// those, and a NaN survives every sum. Summed in pairs, so the check waits on few additions.
inline double ZeroIfFinite(const VECTOR3 &v) { return (v.x * 0.0 + v.y * 0.0) + v.z * 0.0; }
inline double ZeroIfFinite(const MATRIX3 &m) {
    const double *x = m.data;
    return ((x[0] * 0.0 + x[1] * 0.0) + (x[2] * 0.0 + x[3] * 0.0)) +
           ((x[4] * 0.0 + x[5] * 0.0) + (x[6] * 0.0 + x[7] * 0.0)) + x[8] * 0.0;
}

}  // namespace vhost
