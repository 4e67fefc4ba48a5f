// Menu Manager.  For now only its start-up call.
#pragma once
#include "MacTypes.h"

// Nothing to set up yet: the menu bar is built by the Menu Manager's own calls.
void InitMenus();
