// Keys, input boxes and the head-up display: how the user reaches a vessel.
#pragma once

#include <string>

#include "world.h"

namespace vhost {

// A buffered key to a vessel's clbkConsumeBufferedKey with a 256-byte key state (bit 0x80: held);
// the key itself and the modifiers given are marked held while it is down. Gives the handler's result.
// The timeline line names the key as ParseKeyName reads it, its code after it ("Shift+G (0x22) down -> 1").
int DeliverKey(World &w, Vessel &v, DWORD key, bool down, bool shift, bool ctrl);
// Key names (HostKeys.h): letters, digits, F1..F10, SPACE, RETURN, MINUS, EQUALS, COMMA, PERIOD,
// NUMPAD0..NUMPAD9, SUBTRACT (numeric-keypad minus), ADD, MULTIPLY, DECIMAL, ... with an optional
// "Shift+" and/or "Ctrl+" in front.
bool ParseKeyName(const std::string &text, DWORD &key, bool &shift, bool &ctrl);

// Hands a text to the open input box's callback; the box closes when the callback accepts it.
// False when no box is open.
bool AnswerInputBox(World &w, const std::string &text, bool &accepted);

// Draws the vessel's head-up display on a recording drawing surface; the texts land in its record.
bool DrawHud(World &w, Vessel &v);

}  // namespace vhost
