// Until the text windows are built no text window can be opened: the callers
// say where the file is or that the command is not yet implemented.
#include "windows/textwindows.h"
#include "windows/windows_standin.h"

void CloseLoopResultWindows() {}
short OpenTextWindow(const char *) { return 1; }
short OpenTextWindow(unsigned short) { return 1; }
