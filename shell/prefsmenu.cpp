// The Prefs menu: each item runs one preference dialog, and the preference
// file is rewritten after it.
#include "display/colours.h"
#include "model/mapslots.h"
#include "model/session.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "prefs/preffile.h"
#include "shell/menus.h"
#include "windows/alignprefs.h"
#include "windows/choosers.h"
#include "windows/energydialogs.h"
#include "windows/mapdialog.h"
#include "windows/messages.h"
#include "windows/questions.h"

// With no map loaded the dialog edits the preferences every new map starts
// from; with one it edits that map, and the preferences stay as they were.
static short EditMapPreferences() {
  if (mapSlotCount > 0) return EditMapParams();
  MapSlot &slot = mapSlots[currentMapSlot];
  ApplyMapPreferences(&slot);
  short answer = EditMapParams();
  if (answer == 0) KeepMapPreferences(slot);
  return answer;
}

namespace {

constexpr short kPrefsChooserKind = 3;  // preference and text files

// Prefs > Open...: a file that is no preference file changes nothing.
void OpenPreferences() {
  long size = 0;
  if (ChooseFileToOpen(true, kPrefsChooserKind, &size) != 0) return;
  if (ReadPreferences(pathBuffer) != 0) {
    ShowMessage("This is not a valid Preferences file", false);
    return;
  }
  UpdateColorIndices();
  redrawFlags |= 0x1;
}

void SavePreferencesAs() {
  if (ChooseFileToSave(kPrefsChooserKind) != 0) return;
  if (WritePreferences(pathBuffer) != 0) ShowMessage("Cannot save Prefs", false);
}

void AskLineWidth() {
  double width = lineWidth;
  if (AskReal("Line Width (wireframe rendering)", "=", &width) != 0) return;
  lineWidth = float(width);
  redrawFlags |= 0x1;
}

}  // namespace

void HandlePrefsMenu(short item) {
  if (item < 1) return;
  if (item == 1) item = short(lastPrefsItem);
  lastPrefsItem = uint16_t(item);
  short answer;
  switch (item) {
    // Opening or saving another file leaves Default.prf as it is.
    case 3: OpenPreferences(); return;
    case 4: SavePreferencesAs(); return;
    case 16:
      answer = EditMapPreferences();
      if (answer == 0) redrawFlags |= 0x41;
      break;
    case 17: EditMinimizePrefs(); break;
    case 21:
      answer = EditAlignPrefs();
      if (answer == 0) redrawFlags |= 0x4;
      break;
    case 28: AskLineWidth(); break;
    default:
      ShowMessage("not yet implemented", false);
      return;
  }
  // OK or Cancel, the file follows the settings at once.
  WritePreferences(MakeDataPath("usrstuff", nullptr, "Default.prf"));
}
