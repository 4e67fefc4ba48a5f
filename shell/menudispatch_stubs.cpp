// Stand-in until the menu handlers exist: no menu is the program's yet.
#include "shell/menus.h"

short DoMenuCommand(int32_t) { return 0; }
void RebuildRecentFilesMenu() {}
