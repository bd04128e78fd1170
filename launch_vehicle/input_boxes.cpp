// Input-box callbacks, and attaching and releasing payloads on the three "PLD" points.
#include "input_boxes.h"

#include <cmath>
#include <cstdio>

#include "launch_vehicle.h"

namespace {

constexpr double kMinOrbitAltitudeKm = 160;   // km, lowest perigee or apogee a box takes
constexpr double kPayloadReleaseSpeed = 0.3;  // m/s

// The vessel that has the focus when the user confirms a box: the text goes to it, not necessarily
// to the vehicle that opened the box.
VESSEL *FocusVessel() {
    OBJHANDLE focus = oapiGetFocusObject();
    return focus ? oapiGetVesselInterface(focus) : nullptr;
}

// Formats a value as the pseudo-key's text and sends it to the focus vessel; false without one.
bool SendNumber(DWORD code, float value) {
    VESSEL *focus = FocusVessel();
    if (!focus) return false;
    char text[64];
    std::snprintf(text, sizeof text, "%0.4f", value);
    focus->SendBufferedKey(code, false, text);
    return true;
}

bool AltitudeInput(DWORD code, const char *str) {
    float km;
    if (!ReadNumber(str, km) || km < kMinOrbitAltitudeKm) return false;
    return SendNumber(code, km);
}

}  // namespace

bool ReadNumber(const char *text, double &value) {
    return text && std::sscanf(text, "%lf", &value) == 1 && std::isfinite(value);
}

bool ReadNumber(const char *text, float &value) {
    return text && std::sscanf(text, "%f", &value) == 1 && std::isfinite(value);
}

bool InclinationInputClbk(void *, char *str, void *) {
    float degrees;
    if (!ReadNumber(str, degrees)) return false;
    OBJHANDLE focus = oapiGetFocusObject();
    double longitude, latitude, radius;
    if (!focus || !oapiGetEquPos(focus, &longitude, &latitude, &radius)) return false;
    // An orbit cannot be inclined less than the latitude it is launched from.
    if (std::fabs(latitude * DEG) > std::fabs(degrees)) return false;
    return SendNumber(KEY_INPUT_INCLINATION, degrees);
}

bool PerigeeInputClbk(void *, char *str, void *) { return AltitudeInput(KEY_INPUT_PERIGEE, str); }

bool ApogeeInputClbk(void *, char *str, void *) { return AltitudeInput(KEY_INPUT_APOGEE, str); }

bool PayloadNameInputClbk(void *, char *str, void *) {
    char name[256];
    if (!str || std::sscanf(str, "%255s", name) != 1) return false;
    if (!oapiGetObjectByName(name)) return false;
    VESSEL *focus = FocusVessel();
    // The box stays open while no point is free or the attachment fails.
    return focus && focus->SendBufferedKey(KEY_INPUT_PAYLOAD_NAME, false, name) == 1;
}

int LaunchVehicle::AttachPayload(const char *text) {
    ATTACHMENTHANDLE slot = nullptr;
    for (ATTACHMENTHANDLE point : setup.payloadAttachments) {
        if (!GetAttachmentStatus(point)) {
            slot = point;
            break;
        }
    }
    if (!slot) return 0;

    char name[256];
    if (!text || std::sscanf(text, "%255s", name) != 1) return 0;
    OBJHANDLE handle = oapiGetObjectByName(name);
    VESSEL *payload = handle ? oapiGetVesselInterface(handle) : nullptr;
    if (!payload) return 0;

    ATTACHMENTHANDLE parentPoint = nullptr;
    const DWORD n = payload->AttachmentCount(true);
    for (DWORD i = 0; i < n; ++i) {
        ATTACHMENTHANDLE point = payload->GetAttachmentHandle(true, i);
        if (!payload->GetAttachmentStatus(point)) {
            parentPoint = point;
            break;
        }
    }
    if (!parentPoint) return 0;

    if (!AttachChild(handle, slot, parentPoint)) return 0;
    ++work.payloadCount;
    work.emptyMassValid = false;  // the next pre-step counts the payload's mass and name
    return 1;
}

void LaunchVehicle::ReleasePayload() {
    // The outermost payload goes first.
    for (int slot = 2; slot >= 0; --slot) {
        if (DetachChild(setup.payloadAttachments[slot], kPayloadReleaseSpeed)) break;
    }
    UpdateEmptyMass();
}
