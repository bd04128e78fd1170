// The host's VESSELSTATUS record: filled from a vessel's state and applied to it.
#pragma once

#include "world.h"

namespace vhost {

void FillStatus(const World &w, const Vessel &v, VESSELSTATUS &s);
// Position, velocity, orientation and rotation (or the landed place), default tank level and main and
// hover engine levels. The record's reference body is always the host's one body.
void ApplyStatus(World &w, Vessel &v, const VESSELSTATUS &s);

}  // namespace vhost
