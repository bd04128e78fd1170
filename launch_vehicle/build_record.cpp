// The one build-specific source of a launch-vehicle module: the record of the build named by
// VIREO_BUILD (one of the Build names), read by the vehicle's code as kConfig.
#include "build_configs.h"

const LaunchVehicleConfig kConfig = build_table::MakeConfig(Build::VIREO_BUILD);
