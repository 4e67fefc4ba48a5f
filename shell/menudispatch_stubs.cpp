// Stand-in until the menu handlers exist: only File > Quit is the program's
// yet, so that a run can be ended from its menu.
#include "Menus.h"
#include "shell/menus.h"
#include "shell/startup.h"

short DoMenuCommand(int32_t menuResult) {
  if (((menuResult >> 16) & 0xFFFF) != 129 || (menuResult & 0xFFFF) != 19) return 0;
  CloseAllAndQuit();
  HiliteMenu(0);
  return 1;
}
void RebuildRecentFilesMenu() {}
