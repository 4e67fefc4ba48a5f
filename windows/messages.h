// Messages, alerts and the progress window: the message alert (ALRT 199), the
// yes/no questions (196, 195), the Accept/Discard confirmations (197), the
// numbered message table and the "Completion" window with its bar.
#pragma once
#include <cstddef>
#include <string>
#include <vector>
#include "Quickdraw.h"

constexpr short kMessageAlert = 199, kYesNoAlert = 196, kNoYesAlert = 195, kMutationAlert = 197;
constexpr int kLongestMessage = 147;  // longest text of the message table

// Shows text (cut at 255 characters) with one OK button; fatal ends the
// program after the alert.  Returns the item hit (1).
short ShowMessage(const char *text, bool fatal);
// ShowMessage once the event loop is idle again, for a note at the end of
// work that runs while the program starts or the view is busy (a load).  At
// most eight wait; later ones are dropped.
void ShowMessageWhenIdle(const char *text);
// Shows the waiting messages, oldest first (an idle task).
void ShowWaitingMessages();
// As ShowMessage with "  (n)" after the text.
void ShowMessageNumber(const char *text, long n, bool fatal);
// True for Yes (the default: Return and Enter), false for No (Esc).
bool AskYesNo(const char *text);
// No is the default: Return, Enter and Esc answer No; true only for a
// click on Yes.
bool AskNoYes(const char *text);
// 1 Accept, 2 Discard.  The mutation tool saves the replaced residue's name
// in mutationFormerName before it changes the side chain.
extern char mutationFormerName[4];
short ConfirmMutation();
short ConfirmTorsion();
// Text n of the message table, NUL included, into buf (at least
// kLongestMessage + 1 bytes); "Completion" for any number not in it.
void GetMessageText(char *buf, short n);

// Progress window state.
extern WindowPtr progressWindow;  // null while closed (DisposeProgressWindow)
extern short progressKind;
extern double progressScale;      // bar pixels per unit of the total
extern Rect progressFillRect;     // the slice filled by the last call
extern const Rect progressBarRect;  // the bar's frame, window coordinates

// The text of the window for kind (kind 0: "KBytes Downloaded: ...").
void ProgressText(short kind, double total, double current, char *buf, size_t size);
// Creates the window when needed and draws it afresh for kind.
void SetUpProgressWindow(short kind, double total, double current);
// Shows how far an operation is; 0 normally, 1 when the user holds the mouse
// button down (cancel).  Callers call it at most every 30 ticks.
short ShowProgress(short kind, double total, double current);
// Closes the window; nothing when it is closed.
void DisposeProgressWindow();
// The 3D view's mouse and key actions wait while this holds: a drawing is
// under way or an operation shows its progress (the view still redraws on
// expose when drawingBusy allows).
bool ViewActionsBlocked();

// Test access: the messages the alerts showed (their parameters joined),
// the latest kMessageLogSize since the last ResetHeadlessDialogs (which also
// clears the alert stage).
constexpr size_t kMessageLogSize = 256;
extern std::vector<std::string> shownMessages;
void ResetHeadlessDialogs();
