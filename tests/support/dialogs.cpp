/*
 * Prepares the program's dialogs for headless tests and reads back what they showed.
 * UseProgramDialogs makes the program's resources current, and PointInPlacedDialogItem relies on
 * them to find a dialog by its id. Answers and mouse presses are scripted before the tested code
 * asks for them.
 */
#include "support/dialogs.h"

#include <string>

#include "Dialogs.h"
#include "HeadlessTest.h"
#include "Menus.h"
#include "Quickdraw.h"
#include "Resources.h"
#include "resources/programresources.h"
#include "shell/hooks.h"
#include "windows/dialogkit.h"
#include "windows/messages.h"
#include "windows/windowslots.h"
#include "Windows.h"

void UseProgramDialogs() {
  // Kept between calls, so the resource image is opened once and later calls only make it current
  // again.
  static short ref = kResFileNotOpened;
  // The reset disposes every window: the program must forget its progress
  // window first, or the next progress call draws into freed memory.
  DisposeProgressWindow();
  HeadlessReset();
  // The map reads ask through the shell's hook, as in the program.
  InstallShellHooks();
  if (ref == kResFileNotOpened) ref = OpenResourceImage("qorta", 'rsrc', qortaResourceFork, qortaResourceForkSize);
  UseResFile(ref);
}

void ScriptModelCount(bool confirm, int count) {
  HeadlessAnswerDialogText(4, std::to_string(count).c_str());
  HeadlessAnswerDialog(confirm ? 1 : 2);
}

void HoldButtonToCancelProgress() { HeadlessMouseDown(Point{0, 0}); }

Point PointInPlacedDialogItem(short dialogId, short item) {
  DialogPtr probe = GetNewDialog(dialogId, nullptr, reinterpret_cast<WindowPtr>(-1));
  short type;
  Handle h;
  Rect r;
  GetDialogItem(probe, item, &type, &h, &r);
  Rect placed = probe->portRect;
  DisposeDialog(probe);
  PlaceDialogRect(&placed, (*GetMainDevice())->gdRect, GetMBarHeight());
  // Item rectangles are relative to the dialog: one placed at top 100 with an item at top 20 gives
  // a vertical position of 125, 5 pixels inside the item.
  return Point{short(placed.top + r.top + 5), short(placed.left + r.left + 5)};
}

std::vector<std::string> MessagesBesidesLoadLogs() {
  std::vector<std::string> others;
  for (const std::string &m : shownMessages)
    if (m.rfind("Loading details can be found in your 'usrstuff' directory in the file", 0) != 0) others.push_back(m);
  return others;
}

std::vector<std::string> TextWindowTitles() {
  std::vector<std::string> titles;
  for (const WindowSlot &slot : textWindows) {
    if (!slot.window) continue;
    Str255 title;
    GetWTitle(slot.window, title);
    // Byte 0 of a Str255 holds its length and the text starts at byte 1.
    titles.push_back(std::string(reinterpret_cast<const char *>(title + 1), title[0]));
  }
  return titles;
}
