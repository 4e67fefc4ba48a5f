// The preference file and the recent-files list, read as at start-up.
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
  ReadPreferences(pathBuffer);
  FuzzEnd();
  return 0;
}

int FuzzRecentFiles(const uint8_t *data, size_t size) {
  FuzzBegin();
  std::string path = FuzzWriteInput("recent", data, size);
  snprintf(pathBuffer, sizeof pathBuffer, "%s", path.c_str());
  ReadRecentFiles();
  for (RecentFile &r : recentFiles) r = RecentFile{};
  FuzzEnd();
  return 0;
}
