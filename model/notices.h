// How model, building, force-field and surface code tells the user
// something or asks a yes/no question: messages, the progress window and its
// cancel.  Declared here, below the windows that implement them (windows/),
// so that algorithms never include a window's header.
#pragma once

constexpr int kLongestMessage = 147;  // longest text of the message table

// Shows text (cut at 255 characters) with one OK button; fatal ends the
// program after the alert.  Returns the item hit (1).
short ShowMessage(const char *text, bool fatal);
// ShowMessage once the event loop is idle again, for a note at the end of
// work that runs while the program starts or the view is busy (a load).  At
// most eight wait; later ones are dropped.
void ShowMessageWhenIdle(const char *text);
// As ShowMessage with "  (n)" after the text.
void ShowMessageNumber(const char *text, long n, bool fatal);
// True for Yes (the default: Return and Enter), false for No (Esc).
bool AskYesNo(const char *text);
// No is the default: Return, Enter and Esc answer No; true only for a
// click on Yes.
bool AskNoYes(const char *text);
// Text n of the message table, NUL included, into buf (at least
// kLongestMessage + 1 bytes); "Completion" for any number not in it.
void GetMessageText(char *buf, short n);
// Creates the window when needed and draws it afresh for kind.
void SetUpProgressWindow(short kind, double total, double current);
// Shows how far an operation is; 0 normally, 1 when the user holds the mouse
// button down (cancel).  Callers call it at most every 30 ticks.
short ShowProgress(short kind, double total, double current);
// Closes the window; nothing when it is closed.
void DisposeProgressWindow();

// ---- What surfaces/ asks of the windows ----------------------------------------
// Redraws the 3D view (a map read does before its values come in, so the
// dialog it closed leaves no trace while the progress window runs).
void RedrawGraphicWindow();

// ---- building/ and forcefield/ ----------------------------------------------
// What the algorithms of building/ and forcefield/ show besides messages.

// Opens a text window on the file (a report or an error list); 0 opened, 1 no
// window could be opened (the caller tells the user where the file is).
short OpenTextWindow(const char *path);
// The Align window's scroll range follows the alignment's new length.
void SetAlignScrollRange();
