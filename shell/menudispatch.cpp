// Turning a menu choice into a call of that menu's handler.
#include "Menus.h"
#include "display/glkeys.h"
#include "shell/menus.h"

// Splits a menu result into menu id and item, looks the id up in this table and calls the handler
// of that row. The Apple menu has no row and is tested first. Rows are matched by id, so their
// order is free.
const MenuHandlerEntry menuHandlers[] = {
    {kFileMenu, HandleFileMenu},
    {kRemoteJobMenu, HandleRemoteJobMenu},
    {kEditMenu, HandleEditMenu},
    {kSelectMenu, HandleSelectMenu},
    {kGroupKindMenu, HandleGroupKindMenu},
    {kBuildMenu, HandleBuildMenu},
    {kToolsMenu, HandleToolsMenu},
    {kDisplayMenu, HandleDisplayMenu},
    {kWindowMenu, HandleWindowMenu},
    {kColorMenu, HandleColorMenu},
    {kViewMenu, HandleViewMenu},
    {kPrefsMenu, HandlePrefsMenu},
    {kFixSidechainsMenu, HandleFixSidechainsMenu},
    {kLabelKindMenu, HandleLabelKindMenu},
    {kModellingMenu, HandleModellingMenu},
    {kOpenEdmMenu, HandleOpenMapMenu},
    {kOpenSurfaceMenu, HandleOpenSurfaceMenu},
    {kOpenPotentialMenu, HandleOpenPotentialMenu},
    {kDiscardMenu, HandleDiscardMenu},
    {kSaveMenu, HandleSaveMenu},
    {kPropertyMenu, HandlePropertyMenu},
    {kSSMenu, HandleSSMenu},
    {kSetPhiPsiMenu, HandleSetPhiPsiMenu},
};
const int menuHandlerCount = sizeof menuHandlers / sizeof menuHandlers[0];
// Every menu of the bar but the Apple menu.
static_assert(sizeof menuHandlers / sizeof menuHandlers[0] == 23, "one row per menu");

// File item 19 arrives as 0x00810013: the high half gives 129, the low half 19. A result of 0
// matches no row and returns 0.
short DoMenuCommand(int32_t menuResult) {
  const short menuId = short(menuResult >> 16);
  const short item = short(menuResult & 0xFFFF);
  if (menuId == kAppleMenu) {
    HandleAppleMenu(item);
  } else {
    const MenuHandlerEntry *entry = nullptr;
    for (const MenuHandlerEntry &e : menuHandlers)
      if (e.menuId == menuId) entry = &e;
    // Not ours: the title stays highlighted for whoever owns the menu.
    if (!entry) return 0;
    entry->handler(item);
  }
  // Runs once the handler has returned, so the title stays highlighted while the command works.
  HiliteMenu(0);
  return 1;
}

// A bit set in either source counts: 0x200 from the event and 0x800 from the key give 0xA00.
uint16_t FileMenuModifiers() { return uint16_t(currentEvent.modifiers | glKeyModifiers); }
