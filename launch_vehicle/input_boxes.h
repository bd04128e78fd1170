// The vehicle's four input boxes and the pseudo-keys through which their text comes back. The boxes
// are opened without user data: each callback hands its text to whichever vessel has the focus.
#pragma once

#include "Orbitersdk.h"

// Codes of the buffered keys that carry an input box's text in place of the key state.
enum PseudoKey : DWORD {
    KEY_INPUT_PAYLOAD_NAME = 2901,
    KEY_INPUT_APOGEE = 2902,
    KEY_INPUT_PERIGEE = 2903,
    KEY_INPUT_INCLINATION = 2904,
};

bool PayloadNameInputClbk(void *id, char *str, void *usrdata);
bool ApogeeInputClbk(void *id, char *str, void *usrdata);
bool PerigeeInputClbk(void *id, char *str, void *usrdata);
bool InclinationInputClbk(void *id, char *str, void *usrdata);

// The first number of a text, in double ("%lf") or single precision ("%f"); false when the text holds
// none or it is not finite, so "nan" or "inf" cannot become a target orbit.
bool ReadNumber(const char *text, double &value);
bool ReadNumber(const char *text, float &value);
