// Stand-in until the recent-files list is built: keeps the entries in
// recentFiles and leaves pathBuffer as the real routine does, but writes no
// file and touches no menu.
#include <cstring>
#include "model/records.h"
#include "model/textutil.h"
#include "prefs/recentfiles.h"

void AddRecentFile(char kind) {
  if (!addToRecentFiles) return;
  memmove(&recentFiles[1], &recentFiles[0], (kRecentFileCount - 2) * sizeof(RecentFile));
  snprintf(recentFiles[0].path, sizeof recentFiles[0].path, "%s", pathBuffer);
  recentFiles[0].kind = kind;
  MakeDataPath("usrstuff", "", "recfiles.ini");
}
