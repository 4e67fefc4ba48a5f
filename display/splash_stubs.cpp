// Stand-ins until the splash window and the picture export exist.
#include "display/splash.h"
#include "windows/messages.h"

void ShowSplash() {}
short DumpScreenTGA(const char *) {
  ShowMessage("not yet implemented", false);
  return 1;
}
