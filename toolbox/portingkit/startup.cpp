// The porting kit's start call and the Toolbox start-up calls that have
// nothing to set up yet.
#include "PortingKit.h"
#include "Resources.h"
#include "Windows.h"
#include "toolbox/appleevents/appleevents_internal.h"
#include "toolbox/host/host.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

OSType latitudeCreator = 0;

bool HeadlessRequested() {
  const char *v = getenv("CELVANE_HEADLESS");
  return v && *v && strcmp(v, "0") != 0;
}

bool OpenFiles(const LatitudeStartupRecord *s, bool systemPass) {
  for (short i = 0; i < s->resourceFileCount; i++) {
    const LatitudeResourceFile &f = s->resourceFiles[i];
    bool isSystem = f.type == FOUR_CHAR("SYSM") || f.type == FOUR_CHAR("FONT");
    if (isSystem != systemPass) continue;
    if (OpenResourceImage(f.name, f.type, f.address, f.length) == kResFileNotOpened) {
      fprintf(stderr, "Latitude: resource file \"%s\" is damaged\n", f.name ? f.name : "");
      return false;
    }
  }
  return true;
}

}  // namespace

short StartLatitude(int *argc, char **argv, const LatitudeStartupRecord *startup) {
  if (!startup || !argc || (startup->resourceFileCount > 0 && !startup->resourceFiles) ||
      startup->resourceFileCount < 0) {
    fprintf(stderr, "Latitude: no usable start-up record\n");
    return 1;
  }
  latitudeCreator = startup->creator;
  tbhost::SetStartupParams({argc, argv, startup->applicationName, startup->fallbackResources});
  tbhost::InstallExitSignals();
  // System files first, so the application's file ends up current and
  // searched before them.
  if (!OpenFiles(startup, true) || !OpenFiles(startup, false)) return 1;
  // Without a usable display the program has nowhere to show anything and
  // nothing to wait for: the start fails rather than run on unseen.
  if (HeadlessRequested()) {
    tbhost::UseHost(tbhost::HeadlessHost());
  } else if (const char *failure = tbhost::X11StartFailure()) {
    fprintf(stderr, "%s\n", failure);
    return 1;
  } else {
    tbhost::UseHost(tbhost::X11Host());
  }
  short width = 0, height = 0, depth = 0;
  tbhost::CurrentHost()->screenInfo(&width, &height, &depth);
  SetQDScreenBounds(width, height);
  SetQDScreenDepth(depth);
  tbae::ArmStartEvent();
  return 0;
}

OSType LatitudeCreator() { return latitudeCreator; }
