// What the record and the end report say of a vessel: what it hangs on, and whether it is landed.
#pragma once

#include <string>

#include "Orbitersdk.h"

namespace flight {

// The vessel v hangs on, null for none; `point`, when given, is set to the id of the parent's point
// that holds it.
VESSEL *Parent(const VESSEL &v, std::string *point = nullptr);
// Landed: the vessel stands on the ground, or hangs on one that does (a vehicle on its pad).
bool Landed(const VESSEL &v);

}  // namespace flight
