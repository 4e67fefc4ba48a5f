// The menu bar: building it at start-up, enabling its items before each
// choice, and turning a choice into a call of the handler of that menu.
#pragma once
#include <cstdint>
#include "Events.h"

// The event being dispatched (modifiers: 0x100 command, 0x200 shift,
// 0x800 option, 0x1000 control).  Filled by the event loop; the 3D view's key
// actions overwrite its modifiers.
extern EventRecord currentEvent;

// Loads and inserts the 24 menus and keeps their handles.
void BuildMenuBar();
// Enables and checks the items for the present state; draws the bar.
void AdjustMenus();

// Menu id in the high 16 bits, item in the low 16 (as MenuSelect and MenuKey
// give it): 1 when the menu is the program's, 0 otherwise.
short DoMenuCommand(int32_t menuResult);
// Retitles File items 21 to 25 with the first five recent files.
void RebuildRecentFilesMenu();
