// Stand-in until the menu bar is built: no menus yet.
#include "shell/menus.h"

EventRecord currentEvent;

void BuildMenuBar() {}
void AdjustMenus() {}
