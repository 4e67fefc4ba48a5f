// Outside commands for the tests.
#include "support/commands.h"
#include <cstdio>

int RunCommand(const std::string &command, std::string *out) {
  FILE *p = popen((command + " 2>&1").c_str(), "r");
  if (!p) return -1;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out->append(buf, n);
  // The status is in wait's encoding, so an exit code of 1 comes back as 256.
  return pclose(p);
}
