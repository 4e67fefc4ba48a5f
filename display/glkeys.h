// The modifier keys of the last key released in the 3D view; the File and
// Save menus count a modifier held in either this or the current event.
#pragma once
#include <cstdint>

extern uint16_t glKeyModifiers;
