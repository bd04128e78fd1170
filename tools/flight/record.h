// The record (--record): a CSV time series of the focus vessel, a row a frame.
#pragma once

#include <string>

#include "HostWorld.h"
#include "timeline.h"

namespace flight {

// The record's columns, each with its unit.
extern const char *const kRecordHeader;

// The focus vessel's row, its time with the timeline's digits; empty when there is no focus vessel.
std::string RecordRow(const vhost::HostWorld &w, const Timeline &timeline);

}  // namespace flight
