// The program's dialogs on the headless host, for tests: its resource file
// opened, and the answers a question dialog takes queued ahead.
#pragma once

#include <string>
#include <vector>
#include "MacTypes.h"

// Makes the headless host current and clean and opens the program's
// resources (once per test program), so alerts and dialogs run.
void UseProgramDialogs();
// The model-count dialog's answer: count typed, then OK (or Cancel).
void ScriptModelCount(bool confirm, int count);
// Holds the mouse button down, as a user cancelling the operation under way
// does: the next progress refresh reports the cancel.
void HoldButtonToCancelProgress();
// A screen point 5 pixels inside the top left of item of dialog dialogId, as
// the dialog will be placed (centred, a third down the screen).
Point PointInPlacedDialogItem(short dialogId, short item);
// The messages shown, without the notes that say where a load's log is (the
// loads show them when no text window is left to show the log in).
std::vector<std::string> MessagesBesidesLoadLogs();
// The titles (file paths) of the open text windows, slot by slot.
std::vector<std::string> TextWindowTitles();
