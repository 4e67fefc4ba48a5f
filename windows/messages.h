// Messages, alerts and the progress window: the message alert (ALRT 199), the
// yes/no questions (196, 195), the Accept/Discard confirmations (197), the
// numbered message table and the "Completion" window with its bar.
#pragma once
#include <cstddef>
#include <string>
#include <vector>
#include "Quickdraw.h"
#include "model/notices.h"

constexpr short kMessageAlert = 199, kYesNoAlert = 196, kNoYesAlert = 195, kMutationAlert = 197,
                kSaveChangesAlert = 198;

// "Save changes to 'name' ?" before an edited layer is closed: 1 Save,
// 2 Cancel (also Esc), 3 Don't Save.
enum { kSaveChangesSave = 1, kSaveChangesCancel = 2, kSaveChangesDiscard = 3 };
short AskSaveChanges(const char *name);

// Shows the waiting messages, oldest first (an idle task).
void ShowWaitingMessages();
// While held, messages that ask nothing (ShowMessage, ShowMessageNumber,
// not fatal) wait with the notes left for later instead of coming up: the
// start-up's loads run before any window is drawn.
void HoldMessages(bool hold);
// 1 Accept, 2 Discard.  The mutation names the replaced residue from
// mutationFormerName (building/mutation.h).
short ConfirmMutation();
short ConfirmTorsion();

// Progress window state.
extern WindowPtr progressWindow;  // null while closed (DisposeProgressWindow)
extern short progressKind;
extern double progressScale;      // bar pixels per unit of the total
extern Rect progressFillRect;     // the slice filled by the last call
extern const Rect progressBarRect;  // the bar's frame, window coordinates

// The text of the window for kind (kind 0: "KBytes Downloaded: ...").
void ProgressText(short kind, double total, double current, char *buf, size_t size);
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
