#include "shell/startup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Events.h"
#include "Quickdraw.h"
#include "Windows.h"
#include "model/layers.h"
#include "model/settings.h"
#include "model/textutil.h"

uint8_t quitRequested = 0;
char browserCommand[100];
char povCommand[100];
char povPath[1024];
char minimizeJobPath[1024];
char charmmJobPath[100];
char amberJobPath[100];
char gromosJobPath[100];

// Copies an environment variable into a fixed buffer; a value that does not
// fit is refused rather than cut, since a cut path names another file.
static void ReadVariable(const char *name, char *dest, size_t size) {
  dest[0] = 0;
  const char *v = getenv(name);
  if (!v) return;
  if (strlen(v) >= size) {
    fprintf(stderr, "environment variable '%s' is too long and is ignored.\n", name);
    return;
  }
  strcpy(dest, v);
}

short ReadEnvironment() {
  ReadVariable("QORTA_BASE", baseFolder, sizeof baseFolder);
  ReadVariable("QORTA_USRSTUFF", userFolder, sizeof userFolder);
  if (!userFolder[0]) {
    fprintf(stderr,
            "FATAL: you must set an environment variable named 'QORTA_USRSTUFF' pointing on your "
            "'usrstuff' directory (usually /usr/people/yourname/.qorta/usrstuff).\n");
    return 1;
  }
  ReadVariable("QORTA_PDB_PATH", localPdbPath, sizeof localPdbPath);
  ReadVariable("QORTA_WWW", browserCommand, sizeof browserCommand);
  ReadVariable("QORTA_POV", povCommand, sizeof povCommand);
  ReadVariable("QORTA_POV_PATH", povPath, sizeof povPath);
  ReadVariable("QORTA_MINIMIZE_PATH", minimizeJobPath, sizeof minimizeJobPath);
  ReadVariable("QORTA_MINIMIZE_AMBER", amberJobPath, sizeof amberJobPath);
  ReadVariable("QORTA_MINIMIZE_GROMOS", gromosJobPath, sizeof gromosJobPath);
  ReadVariable("QORTA_MINIMIZE_CHARMM", charmmJobPath, sizeof charmmJobPath);
  return 0;
}
