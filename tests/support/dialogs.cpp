#include "support/dialogs.h"

#include <string>

#include "HeadlessTest.h"
#include "Resources.h"
#include "resources/programresources.h"
#include "windows/messages.h"

void UseProgramDialogs() {
  static short ref = kResFileNotOpened;
  // The reset disposes every window: the program must forget its progress
  // window first, or the next progress call draws into freed memory.
  DisposeProgressWindow();
  HeadlessReset();
  if (ref == kResFileNotOpened) ref = OpenResourceImage("qorta", 'rsrc', qortaResourceFork, qortaResourceForkSize);
  UseResFile(ref);
}

void ScriptModelCount(bool confirm, int count) {
  HeadlessAnswerDialogText(4, std::to_string(count).c_str());
  HeadlessAnswerDialog(confirm ? 1 : 2);
}

void HoldButtonToCancelProgress() { HeadlessMouseDown(Point{0, 0}); }
