// Stand-in until the text windows are built: there are none to close.
#include "windows/textwindows.h"

void CloseLoopResultWindows() {}
