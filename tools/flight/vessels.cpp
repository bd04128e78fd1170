#include "vessels.h"

#include "timeline.h"

namespace flight {

VESSEL *Parent(const VESSEL &v, std::string *point) {
    for (DWORD i = 0; i < v.AttachmentCount(true); ++i) {
        VESSEL *parent = oapiGetVesselInterface(v.GetAttachmentStatus(v.GetAttachmentHandle(true, i)));
        if (!parent) continue;
        for (DWORD j = 0; point && j < parent->AttachmentCount(false); ++j) {
            ATTACHMENTHANDLE ah = parent->GetAttachmentHandle(false, j);
            if (parent->GetAttachmentStatus(ah) == v.GetHandle()) *point = U(parent->GetAttachmentId(ah));
        }
        return parent;
    }
    return nullptr;
}

bool Landed(const VESSEL &v) {
    const VESSEL *root = &v;
    // At most one step per vessel: the chain ends even if the attachments went round in a circle.
    for (DWORD steps = 0; steps < oapiGetVesselCount(); ++steps) {
        const VESSEL *up = Parent(*root);
        if (!up) break;
        root = up;
    }
    return (root->GetFlightStatus() & 1) != 0;
}

}  // namespace flight
