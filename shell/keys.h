// Key commands: keys typed without the command key, in a Toolbox window or
// in the 3D view (whose window is the marker (WindowPtr)1).
#pragma once
#include <cstdint>
#include "Windows.h"

// Classic key characters.
enum : char {
  kKeyHome = 1, kKeyEnter = 3, kKeyEnd = 4, kKeyHelp = 5, kKeyBackspace = 8, kKeyTab = 9,
  kKeyPageUp = 11, kKeyPageDown = 12, kKeyReturn = 13, kKeyEscape = 27, kKeyLeft = 28,
  kKeyRight = 29, kKeyUp = 30, kKeyDown = 31, kKeyDelete = 127
};

// The layer last shown alone by control-Tab; -1 none.
extern int16_t cycleLayer;

void DoKeyDown(WindowPtr window, char c, bool shift, bool control, bool option);
