// TextEdit internals for the Dialog Manager.
#pragma once
#include "TextEdit.h"

namespace tbte {

// TEKey with the modifiers of the key event itself (shift extends the
// selection with the arrows), rather than the keys held now.
void KeyWithModifiers(CharParameter key, UInt16 modifiers, TEHandle hTE);
// The lines TETextBox breaks text into in a box width pixels wide, in the
// current port's font.
short TextBoxLines(const void *text, long length, short width);

}  // namespace tbte
