// The force-field dialogs: the terms an energy computation uses (DLOG 157)
// and the local energy minimisation preferences (DLOG 165).
#pragma once
#include <cstddef>

// "Force Field Settings": the term and report bits of forceFieldTerms.
// 0 OK, 1 Cancel.
short EditForceFieldTerms();
// "Energy Minimisation Preferences".  0 OK, 1 Cancel.
short EditMinimizePrefs();
// The text of a method pop-up (items 10 to 12) of the minimisation dialog.
void MinimizeMethodText(short item, char *text, size_t size);
