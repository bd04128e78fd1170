#include "propulsion.h"

namespace vhost {

double ThrusterIsp(double ispVac, double ispRef, double pRef, double pressure) {
    if (ispRef <= 0.0 || pRef <= 0.0) return ispVac;
    double isp = ispVac - (ispVac - ispRef) * pressure / pRef;
    return isp > 0.0 ? isp : 0.0;
}

double ThrusterMax(double max0, double ispVac, double ispRef, double pRef, double pressure) {
    // Without a specific impulse there is no flow to speak of: such a thruster gives no thrust.
    if (!(ispVac > 0.0)) return 0.0;
    return max0 / ispVac * ThrusterIsp(ispVac, ispRef, pRef, pressure);
}

}  // namespace vhost
