// X key symbols to Mac key codes (US keyboard) and Mac Roman characters, and the
// classic KeyMap bit layout; used by the X11 host's key events and GetKeys.
#pragma once
#include "MacTypes.h"

namespace tbhost {

// Mac virtual key code of an X key symbol (the key's first column), or -1.
int MacKeyCodeOfKeysym(unsigned long keysym);
// Mac Roman character of a key symbol (shift already applied) with the given
// Mac modifiers (control makes control characters), or -1
// when the key gives none (modifier keys, unknown keys).
int MacCharOfKeysym(unsigned long keysym, UInt16 macModifiers);
// Mac Roman byte for a Unicode code point, or -1 when Mac Roman lacks it.
int MacRomanOfUnicode(unsigned long cp);

// KeyMap layout (as the Host interface has it): key code k is bit (k & 7) of
// byte (k >> 3) of the 16 bytes.
void SetKeyMapBit(UInt32 keys[4], int macKeyCode);
bool KeyMapBit(const UInt32 keys[4], int macKeyCode);

}  // namespace tbhost
