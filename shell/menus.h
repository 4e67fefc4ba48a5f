// The menu bar: building it at start-up, enabling its items before each
// choice, and turning a choice into a call of the handler of that menu.
#pragma once
#include <cstdint>
#include "Events.h"
#include "shell/menubar.h"  // the menu ids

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

// One row per menu the program handles; the Apple menu is handled inline.
struct MenuHandlerEntry {
  short menuId;
  void (*handler)(short item);
};
extern const MenuHandlerEntry menuHandlers[];
extern const int menuHandlerCount;

// The modifiers a File or Save command honours: the current event's and
// those of the last key released in the 3D view.
uint16_t FileMenuModifiers();

void HandleAppleMenu(short item);
void HandleFileMenu(short item);
void HandleSaveMenu(short item);
// Before layers first..last are discarded: each edited one asks "Save
// changes?" and is saved when the user says so.  False when the user
// cancelled (or a save did not happen): then nothing may be closed.
bool ConfirmDiscardLayers(short first, short last);
// File > Close with the tool window in front, which Delete in the 3D view
// and the layer windows shares: asks about edits, then closes the current
// layer, or every layer when all is set or only one is loaded; the windows,
// tools and message line that showed it follow.
void CloseCurrentLayer(bool all);
void HandleDiscardMenu(short item);
void HandleOpenMapMenu(short item);
void HandleOpenSurfaceMenu(short item);
void HandleOpenPotentialMenu(short item);
// Open EDM items 1 DN6, 2 CCP4, 3 X-PLOR: the chooser kind, the recent-files
// kind and the reader (0 read, 1 failed; length is the file's size).
struct MapReaderEntry {
  short chooserKind;
  char recentKind;
  short (*read)(const char *path, long length);
};
extern MapReaderEntry mapReaderEntries[3];
// File > Quit: leaves hardware stereo, closes every layer and the tool window
// and sets quitRequested (the 'quit' Apple event ends the same way).
void QuitProgram();

// Handlers of the other menus and sub-menus, each in the file of its commands.
void HandleEditMenu(short item);
void HandleSelectMenu(short item);
void HandleGroupKindMenu(short item);
void HandleBuildMenu(short item);
void HandleToolsMenu(short item);
void HandleDisplayMenu(short item);
void HandleWindowMenu(short item);
void HandleColorMenu(short item);
void HandleViewMenu(short item);
void HandlePrefsMenu(short item);
void HandleFixSidechainsMenu(short item);
void HandleLabelKindMenu(short item);
void HandleModellingMenu(short item);
void HandlePropertyMenu(short item);
void HandleSSMenu(short item);
void HandleSetPhiPsiMenu(short item);
void HandleRemoteJobMenu(short item);
