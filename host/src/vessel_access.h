// Shared by the files that implement the module API: from a module's object to the host's record.
#pragma once

#include "world.h"

namespace vhost {

// The record of a module's vessel object; null when its handle is stale or no world exists.
inline Vessel *Rec(const VESSEL *v) {
    World *w = CurrentWorld();
    return (w && v) ? w->Find(v->hook) : nullptr;
}

}  // namespace vhost
