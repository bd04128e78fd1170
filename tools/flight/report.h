// The end report of a run.
#pragma once

#include <cstddef>

#include "HostWorld.h"
#include "timeline.h"

namespace flight {

// The end of the run: the time and the errors, then every vessel in creation order in one line each:
// its state, the orbit where it has one, its altitude and speed over the ground, and what it hangs on.
// A vessel is landed when it stands on the ground or hangs on one that does; else in orbit when its
// path stays clear of the ground, suborbital when the path meets it, escaping on an open path, and
// flying when the host gives it no path (straight up or down).
void PrintReport(const vhost::HostWorld &w, const Timeline &timeline);

}  // namespace flight
