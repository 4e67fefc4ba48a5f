/*
 * Polls file status against the program's own settling rule, and reads the kernel's count of bytes
 * this process has read.
 */
#include "support/keptfiles.h"

#include <sys/stat.h>
#include <time.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "model/fileidentity.h"

bool WaitUntilSettled(const std::vector<std::string> &paths) {
  // The rule counts whole seconds of the file clock: a few of them pass.
  for (int tries = 0; tries < 600; tries++) {
    // Each round asks about all paths afresh, so they must be settled together. 600 rounds of 0.1
    // s make the minute.
    bool settled = true;
    for (const std::string &p : paths) {
      struct stat st;
      if (stat(p.c_str(), &st) != 0) return false;
      settled = settled && SettledVersion(IdentityOfStatus(st));
    }
    if (settled) return true;
    const struct timespec tenth = {0, 100000000};
    nanosleep(&tenth, nullptr);
  }
  return false;
}

int64_t BytesReadSoFar() {
  FILE *f = fopen("/proc/self/io", "r");
  if (!f) return -1;
  char line[128];
  // Stays -1 when no rchar line turns up.
  int64_t bytes = -1;
  while (fgets(line, sizeof line, f))
    if (strncmp(line, "rchar:", 6) == 0) bytes = strtoll(line + 6, nullptr, 10);
  fclose(f);
  return bytes;
}
