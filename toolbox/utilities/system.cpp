// The machine as the program sees it, ending the program, and the desk
// calls that have nothing to do on this platform.
#include "OSUtils.h"
#include "Processes.h"
#include "Desk.h"
#include "toolbox/windows/windows_internal.h"

#include <cstdio>
#include <cstdlib>

OSErr SysEnvirons(short versionRequested, SysEnvRec *theWorld) {
  if (versionRequested <= 0) return envBadVers;
  theWorld->environsVersion = versionRequested > 2 ? 2 : versionRequested;
  theWorld->machineType = 0;
  theWorld->systemVersion = 0x0755;
  theWorld->processor = 4;  // the 68040, the last the Toolbox knew
  theWorld->hasFPU = true;
  theWorld->hasColorQD = true;
  theWorld->keyBoardType = 0;
  theWorld->atDrvrVersNum = 0;
  theWorld->sysVRefNum = 0;
  return versionRequested > 2 ? OSErr(envVersTooBig) : OSErr(noErr);
}

void ExitToShell() {
  tbwin::DisposeAllWindows();
  fflush(nullptr);
  exit(0);
}

void SystemClick(const EventRecord *, WindowPtr) {}
void SystemTask() {}
short OpenDeskAcc(ConstStr255Param) { return 0; }
void CloseDeskAcc(short) {}
short DIBadMount(Point, UInt32 evtMessage) { return short(evtMessage >> 16); }
