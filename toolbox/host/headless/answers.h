// Scripted answers of the headless host, as the modal calls take them.
#pragma once
#include "MacTypes.h"

#include <string>

namespace tbhost {

struct DialogAnswer {
  enum Kind { kItem, kText, kKey } kind;
  short item;
  std::string text;
  UInt8 charCode;
  UInt16 modifiers;
};
// The next answer for ModalDialog, removed; false when none is queued or the
// headless host is not in use.
bool TakeDialogAnswer(DialogAnswer *answer);
bool TakeAlertAnswer(short *item);
bool TakeMenuAnswer(short *menuID, short *item);
// A modal call found nothing to do: counted and reported.  Returns false
// once a loop has been unanswered so often that it would never end.
bool NoteUnanswered(const char *what);
// Clears the answers and the modal state of the menus (HeadlessReset).
void ResetAnswers();

}  // namespace tbhost
