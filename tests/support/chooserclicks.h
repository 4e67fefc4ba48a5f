// The real program's choosers and alerts answered from outside, as a user
// does: a file double-clicked in the open chooser's list, a name typed into
// the save chooser, a button of an alert clicked.
#pragma once
#include <string>

// Waits for the open chooser and double-clicks name in its list, the
// chooser showing folder (whose files, all on the list's first page, it
// lists as the Standard File list does: folders first, then by name without
// regard to case), until the chooser has gone.  False when no chooser came,
// name is not there or the chooser stayed.
bool OpenFromChooser(const std::string &folder, const std::string &name);

// Waits for the save chooser, types name over the offered one and presses
// Return.  False when no chooser came.
bool SaveFromChooser(const std::string &name);

// Waits for a window of the program of exactly that size ("374x168") and
// clicks (h, v) in it; false when none came.
bool ClickInWindowOfSize(const std::string &size, int h, int v);

// Waits for a window of the program of exactly that size and gives it the
// keys (KeysIn's steps) with the pointer on (h, v) of it; false when none came.
bool KeysInWindowOfSize(const std::string &size, int h, int v, const std::string &steps);

// The message alert answered with OK once it has come; false when none came.
bool AnswerMessageWhenShown();
// The Yes or No alert answered Yes once it has come; false when none came.
bool AnswerYesWhenShown();
