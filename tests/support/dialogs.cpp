#include "support/dialogs.h"

#include <string>

#include "HeadlessTest.h"
#include "Resources.h"
#include "resources/programresources.h"

void UseProgramDialogs() {
  static short ref = kResFileNotOpened;
  HeadlessReset();
  if (ref == kResFileNotOpened) ref = OpenResourceImage("qorta", 'rsrc', qortaResourceFork, qortaResourceForkSize);
  UseResFile(ref);
}

void ScriptModelCount(bool confirm, int count) {
  HeadlessAnswerDialogText(4, std::to_string(count).c_str());
  HeadlessAnswerDialog(confirm ? 1 : 2);
}

void HoldButtonToCancelProgress() { HeadlessMouseDown(Point{0, 0}); }
