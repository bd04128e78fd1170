// The inspection view: copies of a vessel's records, and the JSON form of the whole world.
#pragma once

#include <string>

#include "HostView.h"
#include "world.h"

namespace vhost {

VesselView MakeView(const World &w, const Vessel &v);
// {"time", "vessels" (creation order), "events"}; doubles in the shortest form that reads back exactly.
std::string WorldJson(const World &w);

}  // namespace vhost
