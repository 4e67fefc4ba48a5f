// The Prefs menu: each item runs one preference dialog, and the preference
// file is rewritten after it.
#include "model/mapslots.h"
#include "model/session.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "prefs/preffile.h"
#include "shell/menus.h"
#include "windows/alignprefs.h"
#include "windows/energydialogs.h"
#include "windows/mapdialog.h"
#include "windows/messages.h"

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

void HandlePrefsMenu(short item) {
  if (item < 1) return;
  if (item == 1) item = short(lastPrefsItem);
  lastPrefsItem = uint16_t(item);
  short answer;
  switch (item) {
    case 16:
      answer = EditMapPreferences();
      if (answer == 0) redrawFlags |= 0x41;
      break;
    case 17: EditMinimizePrefs(); break;
    case 21:
      answer = EditAlignPrefs();
      if (answer == 0) redrawFlags |= 0x4;
      break;
    default:
      ShowMessage("not yet implemented", false);
      return;
  }
  // OK or Cancel, the file follows the settings at once.
  WritePreferences(MakeDataPath("usrstuff", nullptr, "Default.prf"));
}
