// The start-up a gui test makes on the X display: the porting kit's start
// call with the given resource files, then the Toolbox managers.
#pragma once
#include "PortingKit.h"

// True once the X host is running; the first call starts it, later calls
// only report how that went.  `name` is the program name X sees.
bool StartToolboxOnX(const char *name, const LatitudeResourceFile *files, short fileCount);

// StartToolboxOnX with the program's own resource file and the System file,
// as the program starts.
bool StartProgramOnX(const char *name);

// Hands out events for `ticks` ticks, update events left to the windows.
void PumpEventsFor(int ticks);
