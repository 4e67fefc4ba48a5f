// Stand-in until the text windows are built: no window can be opened.
#include "windows/textwindows.h"

short OpenTextWindow(const char *) { return 1; }
