// Stand-ins until the scene export exists.
#include "display/povscene.h"
#include "windows/messages.h"

short AskPovJob(const char *) {
  ShowMessage("not yet implemented", false);
  return 0;
}
short WritePovScene(const char *) { return 1; }
