// The preference file and the recent-files list, read as at start-up and
// written back.
#include <cstdio>

#include "fuzz/harness.h"
#include "model/records.h"
#include "model/textutil.h"
#include "prefs/preffile.h"
#include "prefs/recentfiles.h"

int FuzzPreferences(const uint8_t *data, size_t size) {
  FuzzBegin();
  std::string path = FuzzWriteInput("Celvane.prf", data, size);
  snprintf(pathBuffer, sizeof pathBuffer, "%s", path.c_str());
  // What was read is written back, as quitting does.
  if (ReadPreferences(pathBuffer) == 0) WritePreferences((FuzzFolder() + "/usr/back.prf").c_str());
  FuzzEnd();
  return 0;
}

int FuzzRecentFiles(const uint8_t *data, size_t size) {
  FuzzBegin();
  std::string path = FuzzWriteInput("recent", data, size);
  snprintf(pathBuffer, sizeof pathBuffer, "%s", path.c_str());
  if (ReadRecentFiles() == 0) {
    // The menu texts of the entries, then the list written back.
    Str255 text;
    for (const RecentFile &r : recentFiles) RecentFileMenuText(r.path, text);
    snprintf(pathBuffer, sizeof pathBuffer, "%s/usr/recfiles.ini", FuzzFolder().c_str());
    WriteRecentFiles();
  }
  for (RecentFile &r : recentFiles) r = RecentFile{};
  FuzzEnd();
  return 0;
}
