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

// What SysEnvirons reports: a colour Macintosh with a floating-point unit.
struct SysEnvRec {
  short environsVersion;
  short machineType;
  short systemVersion;  // 0x0755: System 7.5.5
  short processor;
  Boolean hasFPU;
  Boolean hasColorQD;
  short keyBoardType;
  short atDrvrVersNum;
  short sysVRefNum;
};
enum { envBadVers = -5501, envVersTooBig = -5502 };
OSErr SysEnvirons(short versionRequested, SysEnvRec *theWorld);
