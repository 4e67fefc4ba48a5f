// Operating-system utilities: waiting, the beep, the double-click interval.
#pragma once
#include "MacTypes.h"

// Waits numTicks (1/60 s) while running the host pump; *finalTicks (if not
// null) receives TickCount at the end.
void Delay(long numTicks, unsigned long *finalTicks);
void SysBeep(short duration);
// The longest time (ticks) between two clicks that make a double click.
UInt32 GetDoubleClickInterval();
UInt32 GetCaretTime();
