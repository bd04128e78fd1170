// Buffered keys of the vehicle, and the pseudo-keys that bring back the text of its input boxes.
#include <cstring>

#include "input_boxes.h"
#include "launch_vehicle.h"
#include "scenario_values.h"

namespace {

constexpr int kInputBoxLength = 50;  // characters visible in an input box

// Taken keys whose entry is cleared so that nothing reading the same key state sees them held.
void ClearKeyState(char *kstate, DWORD key) { kstate[key] = 0; }

bool ModifierHeld(const char *kstate) { return KEYMOD_SHIFT(kstate) || KEYMOD_CONTROL(kstate); }

// An autopilot switch: off turns on, and on or any other number (only from a scenario) turns off.
int Toggled(int on) { return on == 0 ? 1 : 0; }

void OpenBox(const char *title, InputBoxCallback callback) {
    oapiOpenInputBox(title, callback, nullptr, kInputBoxLength, nullptr);
}

}  // namespace

int LaunchVehicle::clbkConsumeBufferedKey(DWORD key, bool down, char *kstate) {
    // Pseudo-keys first: they arrive as key-ups and their key state is text.
    if (key >= KEY_INPUT_PAYLOAD_NAME && key <= KEY_INPUT_INCLINATION) return ConsumePseudoKey(key, kstate);
    if (!down || ModifierHeld(kstate)) return 0;

    switch (key) {
    case OAPI_KEY_E:
        work.aftView = !work.aftView;
        SetCameraView();
        return 1;
    case OAPI_KEY_P:
        if (work.payloadCount < 3) OpenBox("Enter Payload Name", PayloadNameInputClbk);
        return 1;
    case OAPI_KEY_G:
        if (!kThreeStage) return 0;
        if (state.fairingJettisoned == 1 && state.flightStage == SECOND_STAGE &&
            state.spinState == SPIN_IDLE) {
            state.spinState = SPINNING_UP;  // the spin table's frame steps take it from here
        }
        return 1;
    case OAPI_KEY_J:
        // Any other number than 0 or 1 (only from a scenario) is taken without effect.
        if (state.fairingJettisoned == 0) {
            JettisonFairing();
        } else if (state.fairingJettisoned == 1) {
            ReleasePayload();
        }
        return 1;
    case OAPI_KEY_K: OpenBox("Enter Apogee Alt.> 160 (km)", ApogeeInputClbk); return 1;
    case OAPI_KEY_L:
        ClearKeyState(kstate, OAPI_KEY_L);
        OpenBox("Enter Equ.Inc\xB0(+North : -South)", InclinationInputClbk);
        return 1;
    case OAPI_KEY_V:
        if (state.flightStage == FIRST_STAGE) {
            state.upperStageAutopilotOn = 0;
            state.firstStageAutopilotOn = Toggled(state.firstStageAutopilotOn);
            ZeroAttitudeGroups();
        } else if (state.flightStage == SECOND_STAGE) {
            state.firstStageAutopilotOn = 0;
            state.upperStageAutopilotOn = Toggled(state.upperStageAutopilotOn);
            ZeroAttitudeGroups();
        }
        return 1;
    case OAPI_KEY_N:
        if (state.flightStage == FIRST_STAGE) JettisonFirstStage();
        return 1;
    case OAPI_KEY_M: OpenBox("Enter Perigee Alt.> 160 (km)", PerigeeInputClbk); return 1;
    case OAPI_KEY_SUBTRACT:
        if (!kThreeStage) return 0;
        ClearKeyState(kstate, OAPI_KEY_SUBTRACT);
        return 1;
    default: return 0;
    }
}

int LaunchVehicle::ConsumePseudoKey(DWORD key, const char *kstate) {
    // Any module may send these codes: the text is read no further than the 256 bytes the host's
    // key-state buffer has, terminated or not.
    char text[256] = {0};
    if (kstate) std::memcpy(text, kstate, strnlen(kstate, sizeof text - 1));
    if (key == KEY_INPUT_PAYLOAD_NAME) return AttachPayload(text);

    double value;
    if (!ReadNumber(text, value)) return 1;
    // Bounded like a value read from the scenario, so the saved line holds it and reads it back.
    if (key == KEY_INPUT_INCLINATION) {
        state.targetInclination = BoundScenarioReal(value * RAD);
        return 1;
    }
    // Whichever altitude is entered, the lower of the pair stays the perigee.
    const double altitude = BoundScenarioReal(value * 1000);  // m
    if (key == KEY_INPUT_PERIGEE) {
        if (value > state.apogeeAltitude / 1000) {
            state.perigeeAltitude = state.apogeeAltitude;
            state.apogeeAltitude = altitude;
        } else {
            state.perigeeAltitude = altitude;
        }
    } else {
        if (value < state.perigeeAltitude / 1000) {
            state.apogeeAltitude = state.perigeeAltitude;
            state.perigeeAltitude = altitude;
        } else {
            state.apogeeAltitude = altitude;
        }
    }
    ApplyCutoffRule();
    return 1;
}
