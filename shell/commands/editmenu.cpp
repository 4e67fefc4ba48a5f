// Edit menu (130).  Shift means every layer where an item works per layer.
#include <unistd.h>
#include <cstring>
#include "building/aligncolumns.h"
#include "model/frames.h"
#include "model/layers.h"
#include "model/load.h"
#include "model/notices.h"
#include "model/pdbwrite.h"
#include "model/secstruct.h"
#include "model/selection.h"
#include "model/session.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "shell/commands/editmenu.h"
#include "shell/menus.h"
#include "shell/undo.h"
#include "windows/alignwindow.h"
#include "windows/controlpanel.h"
#include "windows/questions.h"

namespace {

// Dispatches the Edit menu and builds merged layers by way of a temporary PDB file. The merge
// turns the layers into the reference layer's file frame, writes the selected groups, loads the
// file back as a layer and then restores the old orientation. The two searching items share
// FindNextMotif and the position held in motifSearchStart. Most items finish by setting
// redrawFlags for the windows they affect.
constexpr char kMergeFile[] = "_merge_.pdb";
constexpr char kMergeConnectivity[] = "qorta_cnct_merge.tmp";

bool CurrentLayerLoaded() { return controlLayer >= 0 && controlLayer <= lastLayerIndex; }

// A negative hit means no match and leaves the windows unscrolled, though the panel layer and
// redraw flags are set either way.
void FindNextMotif() {
  const short hit = FindSeqMotif(controlLayer);
  if (hit >= 0) ScrollWindowsTo(controlLayer, hit);
  controlPanelLayer = controlLayer;
  redrawFlags |= 0x2e;
}

}  // namespace

short CreateMergedLayer() {
  if (CountLayersWithSelection() < 2) {
    ShowMessage("You need to select at least one group in two layers to create a merged layer.", false);
    return 1;
  }
  if (referenceLayer < 0 || referenceLayer > lastLayerIndex) return 1;
  char path[kPathSize];
  strncpy(path, MakeDataPath("usrstuff", "", kMergeFile), sizeof path - 1);
  path[sizeof path - 1] = 0;
  // Every layer is written in the reference layer's file frame.
  Point3D saved[7];
  // Must be copied before ResetOrientation, because RestoreFrame needs the frame points as they
  // were on entry.
  memcpy(saved, layerTable[referenceLayer].framePoints, sizeof saved);
  // A local copy, so the frame is restored on the same layer even if loading changes
  // referenceLayer.
  const short reference = referenceLayer;
  ResetOrientation(reference, true);
  const short written = WriteProgramPDBFile(0, path, true);
  unlink(MakeDataPath("usrstuff", "", kMergeConnectivity));
  const short before = lastLayerIndex;
  if (written == 0) {
    const uint8_t centre = centreOnLoad;
    // Centring is off during this load only, so the new layer keeps the coordinates it was written
    // with; the user's setting returns right after.
    centreOnLoad = 0;
    strncpy(pathBuffer, path, kPathSize - 1);
    pathBuffer[kPathSize - 1] = 0;
    LoadStructureFiles(kLoadMerge, false, true);
    centreOnLoad = centre;
  }
  // The new layer was read in that frame too: everything turns back together.
  RestoreFrame(saved, reference, 1);
  redrawFlags |= 0x2f;
  // A clean write is not enough: the load must also have raised lastLayerIndex, or the merge
  // counts as failed.
  return written == 0 && lastLayerIndex > before ? 0 : 1;
}

void HandleEditMenu(short item) {
  const bool shift = currentEvent.modifiers & shiftKey;
  const short first = shift ? 0 : controlLayer, last = shift ? lastLayerIndex : controlLayer;
  switch (item) {
    case 1:
      if (shift)
        RedoLastAction();
      else
        UndoLastAction();
      break;
    case 2: RedoLastAction(); break;
    case 8:
      CompressAlignmentGaps();
      SetAlignScrollRange();
      redrawFlags |= 0x4;
      break;
    case 9:
      for (short l = first; l >= 0 && l <= last; l++) ResetLayerAlignment(l);
      SetAlignScrollRange();
      redrawFlags |= 0x4;
      break;
    case 10:
      // Shift searches on for the previous motif without asking. A cancelled dialog leaves before
      // motifSearchStart is reset, so the old search position survives.
      if (!shift) {
        if (AskFindSequence() != 0) break;
        motifSearchStart = 0;
      }
      FindNextMotif();
      break;
    case 11: FindNextMotif(); break;
    case 13: CreateMergedLayer(); break;
    case 14:
      if (!CurrentLayerLoaded()) break;
      RenameLayerComponents();
      // The names have changed, so the layer's topology is marked out of date.
      layerTable[controlLayer].flags |= kLayerTopologyStale;
      redrawFlags |= 0x2f;
      break;
    case 15:
      // The || keeps CheckSelectedHetatms from being called with an invalid layer; a nonzero
      // result from it stops the renaming.
      if (!CurrentLayerLoaded() || CheckSelectedHetatms(controlLayer) != 0) break;
      RenameSelectedHetatms();
      layerTable[controlLayer].flags |= kLayerTopologyStale;
      redrawFlags |= 0xf;
      break;
    case 17:
    case 18:
    case 19:
      if (!CurrentLayerLoaded()) break;
      // Items 17, 18 and 19 become the codes 0, 1 and 2.
      AssignSSToSelected(controlLayer, short(item - 17));
      redrawFlags |= 0x3;
      break;
    case 21:
    case 22:
      ResetOrientation(controlLayer, item == 22);
      redrawFlags |= 0x1;
      break;
    default: break;  // Cut, Copy, Paste and Clear stay disabled
  }
}
