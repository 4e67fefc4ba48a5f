// Stand-in until outside programs can be launched.
#include "shell/launch.h"
#include "windows/messages.h"

void OpenHelpPage(const char *) { ShowMessage("not yet implemented", false); }
void LaunchPovRay() { ShowMessage("not yet implemented", false); }
