// The Prefs menu: each item runs one preference dialog, and the preference
// file is rewritten after it.
#include "display/colouring.h"
#include "display/colours.h"
#include "model/layers.h"
#include "model/mapslots.h"
#include "model/session.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "prefs/preffile.h"
#include "shell/menus.h"
#include "shell/pendingservices.h"
#include "surfaces/surfaceimport.h"
#include "windows/alignprefs.h"
#include "windows/choosers.h"
#include "windows/energydialogs.h"
#include "windows/displayprefs.h"
#include "windows/generalprefs.h"
#include "windows/graphicwindow.h"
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

// The electrostatic preferences, then the current layer's surface brought in
// line: a potential map newly mapped onto it, the colours after a new ramp.
short ElectrostaticPreferences() {
  const uint8_t wasMapped = mapPotentialToSurface;
  const float ramp[3] = {potentialRampRed, potentialRampWhite, potentialRampBlue};
  const short answer = EditElectrostaticPrefs();
  if (answer != 0 || controlLayer < 0 || controlLayer > lastLayerIndex) return answer;
  if (!layerTable[controlLayer].surfaceVertices || !mapPotentialToSurface) return answer;
  const MapSlot &slot = mapSlots[currentMapSlot];
  if (!wasMapped && slot.values && slot.kind != 0) MapPotentialToSurface(short(currentMapSlot), controlLayer);
  if (ramp[0] != potentialRampRed || ramp[1] != potentialRampWhite || ramp[2] != potentialRampBlue)
    ColorSurfaceByPotential(controlLayer);
  return answer;
}

// The stereo preferences, drawn over by nothing while they run; a new kind of
// stereo ends the hardware stereo shown.  The 3D view is drawn first, where
// the menu uncovered it: its expose comes while the drawing is held, and
// would leave the window's background there beside the dialog.
void StereoPreferences() {
  RedrawGraphicWindow();
  HeldValue<uint8_t> busy(drawingBusy, uint8_t(drawingBusy | 0x5));
  const uint16_t hardware = hardwareStereo;
  if (EditStereoPrefs() == 0) {
    if (hardware != hardwareStereo && stereoOn && stereoMode >= 1 && stereoMode <= 3) LeaveHardwareStereo();
    redrawFlags |= 0x1;
  }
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
  if (item == 1) {
    item = short(lastPrefsItem);
    // A remembered item that is no command (from another preference file)
    // repeats General..., the first of the dialogs.
    if (item < 3 || item > 28 || item == 5 || item == 13 || item == 18 || item == 24) item = 6;
  }
  lastPrefsItem = uint16_t(item);
  short answer;
  switch (item) {
    // Opening or saving another file leaves Default.prf as it is.
    case 3: OpenPreferences(); return;
    case 4: SavePreferencesAs(); return;
    case 6: EditGeneralPrefs(); break;
    case 7: EditLoadPrefs(); break;
    case 8: EditRealTimePrefs(); break;
    case 9: EditRockAndRollPrefs(); break;
    case 10:
      if (EditLabelPrefs() == 0) redrawFlags |= 0x1;
      break;
    case 11:
      if (EditColorPrefs() == 0) {
        UpdateColorIndices();
        redrawFlags |= 0x1;
      }
      break;
    case 12:
      if (EditRibbonPrefs() == 0) redrawFlags |= 0x1;
      break;
    case 14:
      if (EditSurfacePrefs() == 0) redrawFlags |= 0x1;
      break;
    case 15:
      if (ElectrostaticPreferences() == 0) redrawFlags |= 0x1;
      break;
    case 16:
      answer = EditMapPreferences();
      if (answer == 0) redrawFlags |= 0x41;
      break;
    case 17: EditMinimizePrefs(); break;
    case 19: EditHBondPrefs(); break;
    case 20:
      if (EditRamaPrefs() == 0) redrawFlags |= 0x8;
      break;
    case 21:
      answer = EditAlignPrefs();
      if (answer == 0) redrawFlags |= 0x4;
      break;
    case 22: EditModellingPrefs(); break;
    case 23: EditNetworkPrefs(); break;
    case 25: EditRenderPrefs(); break;
    case 26: EditLightPrefs(); break;
    case 27: StereoPreferences(); break;
    case 28: AskLineWidth(); break;
    default:
      ShowMessage("not yet implemented", false);
      return;
  }
  // OK or Cancel, the file follows the settings at once.
  WritePreferences(MakeDataPath("usrstuff", nullptr, "Default.prf"));
}
