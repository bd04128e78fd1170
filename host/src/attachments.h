// Joining and parting vessels at attachment points. The placement of a child follows its parent from
// the moment it is attached.
#pragma once

#include <string>

#include "world.h"

namespace vhost {

// Why the child cannot be attached at these points, or empty when it can.
std::string AttachRefusal(const Vessel &parent, const Attachment &point, const Vessel &child,
                          const Attachment &childPoint);
// False when the points do not fit (direction, occupied, the child already hangs on a parent, or the
// join would close a loop). With `log` an "attached" event says so; a scenario being loaded logs its
// attachments itself, once its vessels have been created.
bool Attach(World &w, Vessel &parent, Attachment &point, Vessel &child, Attachment &childPoint,
            bool log = true);
// "to <parent> at <parent point id>" for a vessel on a parent, else empty.
std::string AttachedTo(const Vessel &child);
// Frees the child on a parent point with the parent's velocity plus `vel` (m/s) along the point's
// direction.
bool Detach(World &w, Vessel &parent, Attachment &point, double vel);
// Parts a vessel from its parent and from all its children (before it goes away).
void DetachAll(World &w, Vessel &v);
Attachment *FindAttachment(Vessel *v, ATTACHMENTHANDLE h);

}  // namespace vhost
