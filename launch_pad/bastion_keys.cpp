// Keys of the pad: G moves a tower, B an arm (with Shift those of position B), K forces the floodlights
// off, V switches venting off.
#include "bastion.h"

namespace {

// A status outside the four known ones is left as it is.
void Toggle(int &status) {
    if (status == CLOSED || status == CLOSING) {
        status = OPENING;
    } else if (status == OPENING || status == OPEN) {
        status = CLOSING;
    }
}

void Flip(int &flag) {
    if (flag == 0) {
        flag = 1;
    } else if (flag == 1) {
        flag = 0;
    }
}

}  // namespace

int bastion::clbkConsumeBufferedKey(DWORD key, bool down, char *kstate) {
    if (!down) return 0;

    // A key sent without a key-state buffer counts as pressed without Shift.
    if (kstate && KEYMOD_SHIFT(kstate)) {
        switch (key) {
        case OAPI_KEY_G: Toggle(statuses[TOWER_B]); return 1;
        case OAPI_KEY_B: Toggle(statuses[UMBILICAL_B]); return 1;
        default: return 0;
        }
    }

    switch (key) {
    case OAPI_KEY_G: Toggle(statuses[TOWER_A]); return 1;
    case OAPI_KEY_B: Toggle(statuses[UMBILICAL_A]); return 1;
    case OAPI_KEY_K: Flip(lightsOff); return 1;
    case OAPI_KEY_V: Flip(ventOff); return 1;
    default: return 0;
    }
}
