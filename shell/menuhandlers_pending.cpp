// Handlers of the menus whose commands are still to be built.
#include "shell/menus.h"
#include "windows/messages.h"

// Gives the dispatch table a function to call for thirteen menus: each handler ignores its item
// and shows the same message, so the choice still counts as handled and DoMenuCommand clears the
// highlight and returns 1.
static void NotYet() { ShowMessage("not yet implemented", false); }

void HandleEditMenu(short) { NotYet(); }
void HandleSelectMenu(short) { NotYet(); }
void HandleGroupKindMenu(short) { NotYet(); }
void HandleBuildMenu(short) { NotYet(); }
void HandleDisplayMenu(short) { NotYet(); }
void HandleWindowMenu(short) { NotYet(); }
void HandleFixSidechainsMenu(short) { NotYet(); }
void HandleLabelKindMenu(short) { NotYet(); }
void HandleModellingMenu(short) { NotYet(); }
void HandlePropertyMenu(short) { NotYet(); }
void HandleSSMenu(short) { NotYet(); }
void HandleSetPhiPsiMenu(short) { NotYet(); }
void HandleRemoteJobMenu(short) { NotYet(); }
