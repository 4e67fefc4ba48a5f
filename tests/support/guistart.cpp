#include "support/guistart.h"

#include <cstring>

#include "Dialogs.h"
#include "Events.h"
#include "HeadlessTest.h"
#include "Menus.h"
#include "Quickdraw.h"
#include "TextEdit.h"
#include "Windows.h"
#include "resources/programresources.h"
#include "shell/hooks.h"
#include "toolbox/host/host.h"

bool StartToolboxOnX(const char *name, const LatitudeResourceFile *files, short fileCount) {
  static int state = 0;
  if (state == 1 && tbhost::CurrentHost() != tbhost::X11Host()) {
    // A test since worked the program's menus and dialogs on the headless
    // host: its windows go with it, and the X host is current again.
    HeadlessReset();
    tbhost::UseHost(tbhost::X11Host());
  }
  if (state) return state == 1;
  static int argc = 1;
  static char programName[64];
  strncpy(programName, name, sizeof programName - 1);
  static char *argv[] = {programName, nullptr};
  static const char *const fallback[] = {"*foreground: black", nullptr};
  static LatitudeStartupRecord record;
  record = {kLatitudeAllFlags, FOUR_CHAR("Kw7m"), "Latitude", fallback, files, fileCount};
  state = StartLatitude(&argc, argv, &record) == 0 && strcmp(tbhost::CurrentHost()->name, "x11") == 0 ? 1 : -1;
  if (state == 1) {
    InitGraf(&qd.thePort);
    InitFonts();
    FlushEvents(everyEvent, 0);
    InitWindows();
    InitMenus();
    TEInit();
    InitDialogs(nullptr);
    InitCursor();
    // The 3D window hands its presses and keys to the shell, as StartUp sets up.
    InstallShellHooks();
  }
  return state == 1;
}

bool StartProgramOnX(const char *name) {
  static const LatitudeResourceFile files[] = {
      {"qorta", FOUR_CHAR("APPL"), qortaResourceFork, qortaResourceForkSize},
      {"System", FOUR_CHAR("SYSM"), latitudeSystemFork, latitudeSystemForkSize}};
  return StartToolboxOnX(name, files, 2);
}

void PumpEventsFor(int ticks) {
  EventRecord e;
  UInt32 end = TickCount() + UInt32(ticks);
  while (SInt32(end - TickCount()) > 0) WaitNextEvent(everyEvent & ~updateMask, &e, 1, nullptr);
}
