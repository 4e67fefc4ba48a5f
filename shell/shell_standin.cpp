// The record of the stand-in calls of shell/shell_standin.h, for tests.
#include "shell/shell_standin.h"
#include <cstdio>

std::vector<std::string> shellStandinCalls;
int16_t alignHoverRow = -1;

void NoteStandinCall(const char *name, int a, int b) {
  char buf[80];
  snprintf(buf, sizeof buf, "%s(%d,%d)", name, a, b);
  shellStandinCalls.push_back(buf);
}
