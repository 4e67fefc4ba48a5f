// The program's entry point: the porting kit's start call, the start-up
// steps, the event loop and the end of the run.
#include <cstdio>
#include <cstdlib>

#include "PortingKit.h"
#include "Processes.h"
#include "resources/programresources.h"
#include "shell/eventloop.h"
#include "shell/startup.h"

// Motif's virtual keys bound are those its one keyboard-driven widget here
// uses, the mutation pop-up's column of buttons: Motif asks the X server
// about each binding as the display opens, a wait each over a display far
// away.
static const char *const fallbackResources[] = {
    "*menubarPlacement: document", "*menuManager.background: grey", "*foreground: black",
    "*defaultVirtualBindings: osfCancel:<Key>Escape\\n osfActivate:<Key>KP_Enter\\n osfLeft:<Key>Left\\n "
    "osfUp:<Key>Up\\n osfRight:<Key>Right\\n osfDown:<Key>Down",
    nullptr};

int main(int argc, char **argv) {
  const LatitudeResourceFile files[] = {
      {"qorta", FOUR_CHAR("APPL"), qortaResourceFork, qortaResourceForkSize},
      {"System", FOUR_CHAR("SYSM"), latitudeSystemFork, latitudeSystemForkSize},
      {"System Font", FOUR_CHAR("FONT"), latitudeFontFork, latitudeFontForkSize},
  };
  const LatitudeStartupRecord startup = {kLatitudeAllFlags, FOUR_CHAR("Kw7m"), "Latitude",
                                         fallbackResources, files, 3};
  if (StartLatitude(&argc, argv, &startup) != 0) return 1;
  StartUp(argc, argv);
  RunEventLoop();
  EndRun();
  // A run that could not open its first file must not look like a success.
  if (runExitStatus != 0) {
    fflush(nullptr);
    exit(runExitStatus);
  }
  ExitToShell();
}
