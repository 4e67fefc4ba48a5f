// The modifier keys of the key being released in the 3D view, while the
// command it sends runs (none otherwise); the File and Save menus count a
// modifier held in either this or the current event.
#pragma once
#include <cstdint>

extern uint16_t glKeyModifiers;
