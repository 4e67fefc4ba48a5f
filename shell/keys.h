// Key commands: keys typed without the command key, in a Toolbox window or
// in the 3D view (whose window is the marker (WindowPtr)1).
#pragma once
#include "Windows.h"

void DoKeyDown(WindowPtr window, char c, bool shift, bool control, bool option);
