// The program's entry point: the porting kit's start call, the Toolbox set-up
// and the event loop.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Events.h"
#include "Memory.h"
#include "PortingKit.h"
#include "Processes.h"
#include "Quickdraw.h"
#include "Windows.h"
#include "model/settings.h"
#include "resources/programresources.h"
#include "shell/startup.h"

static const char *const fallbackResources[] = {
    "*menubarPlacement: document", "*menuManager.background: grey", "*foreground: black", nullptr};

int main(int argc, char **argv) {
  quitRequested = 0;
  const LatitudeResourceFile files[] = {
      {"qorta", FOUR_CHAR("APPL"), qortaResourceFork, qortaResourceForkSize},
      {"System", FOUR_CHAR("SYSM"), latitudeSystemFork, latitudeSystemForkSize},
      {"System Font", FOUR_CHAR("FONT"), latitudeFontFork, latitudeFontForkSize},
  };
  const LatitudeStartupRecord startup = {kLatitudeAllFlags, FOUR_CHAR("Kw7m"), "Latitude",
                                         fallbackResources, files, 3};
  if (StartLatitude(&argc, argv, &startup) != 0) return 1;

  MaxApplZone();
  for (int i = 0; i < 32; i++) MoreMasters();
  InitGraf(&qd.thePort);
  InitFonts();
  FlushEvents(everyEvent, 0);
  InitWindows();
  InitCursor();

  InitDefaults();
  if (ReadEnvironment() != 0) return 1;
  LoadCommandLineFiles(argc, argv);
  RunEventLoop();
  ExitToShell();
  return 0;
}
