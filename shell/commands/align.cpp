// Tools menu: fitting, Magic Fit, Improve Fit and the structural alignment.
#include "shell/commands/align.h"
#include <cstdio>
#include <cstring>
#include <string>
#include "building/aligncolumns.h"
#include "building/fitrms.h"
#include "building/improvefit.h"
#include "building/layeralign.h"
#include "building/structalign.h"
#include "building/threadmodel.h"
#include "building/superpose.h"
#include "model/atomchange.h"
#include "model/layers.h"
#include "model/session.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "shell/menus.h"
#include "shell/picking.h"
#include "model/notices.h"
#include "windows/questions.h"
#include "windows/alignwindow.h"
#include "windows/controlpanel.h"
#include "windows/graphicwindow.h"
#include "windows/windowslots.h"

namespace {

// Runs the fitting commands on a pair of layers, normally the reference layer and the current one.
// The fits that ask for options put the pair into rmsLayerA and rmsLayerB first, stop if the
// dialog returns nonzero, and then work from those globals. Magic Fit has two routes: a
// sequence-only alignment, taken with the option key or for a raw-sequence layer, and a real
// superposition that can be refined segment by segment. Commands that change the alignment reset
// the scroll range and set redrawFlags rather than drawing the Align window themselves.
const char kBadlySuperimposed[] =
    "These structures seem to be too badly superimposed to compute a strucural alignment";

bool ShiftHeld() { return (currentEvent.modifiers & shiftKey) != 0; }

}  // namespace

void ShowRMSInMessageLine(int atoms, double rms) {
  if (!toolbarSlot.window) return;
  snprintf(messageLine, sizeof messageLine, "nb atoms involved: %d    RMS: ", atoms);
  AppendReal(messageLine, rms);
  size_t len = strlen(messageLine);
  // The two extra characters and the new terminator go in only if all fit: the last write is at
  // len + 2, which must stay inside the buffer.
  if (len + 2 < sizeof messageLine) messageLine[len] = ' ', messageLine[len + 1] = char(0x81), messageLine[len + 2] = 0;
  DrawPromptArea();
}

void ToolsFitMolecules() {
  rmsLayerA = referenceLayer;
  rmsLayerB = controlLayer;
  if (AskRmsOptions() != 0) return;
  RedrawGraphicWindow();
  uint16_t saved = fitAtomSet;
  // The fit always runs with atom set 1. The user's own set is put back before
  // ComputeSelectionRMS, so that call sees the setting unchanged.
  fitAtomSet = 1;
  short result = FitFromSelection(rmsLayerA, rmsLayerB);
  fitAtomSet = saved;
  if (result == 0) {
    RedrawGraphicWindow();
    ComputeSelectionRMS(rmsLayerA, rmsLayerB);
  }
}

void ToolsImproveFit() {
  if (controlLayer == referenceLayer) {
    ShowMessage("Cannot fit a seq onto itself (Current Layer is the Reference Layer)", false);
    return;
  }
  rmsLayerA = referenceLayer;
  rmsLayerB = controlLayer;
  // A failed fit is only reported; the scroll range and the redraw below still follow.
  if (ImproveFit() != 0) ShowMessage("Protein does not fit well; aborting.", false);
  SetAlignScrollRange();
  redrawFlags |= 0x2f;
}

namespace {

// The layer's atom positions as bytes, to tell whether a command moved any.
std::string LayerAtomBytes(short layer) {
  // A layer without groups gives an empty string, so comparing it before and after shows no
  // change.
  std::string bytes;
  const Layer &L = layerTable[layer];
  for (uint16_t g = 0; L.groups && g < L.groupCount; g++)
    bytes.append(reinterpret_cast<const char *>(GroupAtoms(L.groups[g])), L.groups[g]->atomCount * sizeof(Point3D));
  return bytes;
}

}  // namespace

void ToolsMagicFit(bool iterative) {
  // The controlLayer >= 0 test must come first, since the index is used on layerTable right after
  // it.
  bool rawControl = controlLayer >= 0 && (layerTable[controlLayer].flags & kLayerRawSequence);
  if ((currentEvent.modifiers & optionKey) || rawControl) {
    if (controlLayer == referenceLayer) {
      ShowMessage("Cannot fit a seq onto itself (Current Layer is the Reference Layer)", false);
      return;
    }
    uint16_t count = 0;
    AlignLayerSequences(referenceLayer, controlLayer, kAllSegments, &count);
    RelocateSingleInsertions(referenceLayer, controlLayer);
    MoveIsolatedModelResidues(referenceLayer, controlLayer);
    // The gaps are refined on the reference's backbone, copied onto the
    // model's: a change of its atoms once any stands elsewhere.
    const std::string before = LayerAtomBytes(controlLayer);
    RefineModelGaps(referenceLayer, controlLayer);
    // Without this comparison a refinement that moved nothing would still be recorded as an atom
    // change.
    if (LayerAtomBytes(controlLayer) != before) EndLayerAtomChange(controlLayer, kAtomsMoved);
    SetAlignScrollRange();
    controlPanelLayer = controlLayer;
    redrawFlags |= 0x2a;
    // Only a raw sequence with updateThreading on is threaded onto the reference; the settings
    // pointer may be null and is tested first.
    if (rawControl && modelServiceSettings && modelServiceSettings->updateThreading)
      ThreadModelOnReference(referenceLayer, controlLayer);
    else
      redrawFlags |= 0x4;
    return;
  }
  rmsLayerA = referenceLayer;
  rmsLayerB = controlLayer;
  if (AskRmsOptions() != 0) return;
  RedrawGraphicWindow();
  uint16_t segment = kAllSegments, count = 0;
  // If count stays 3 and every ImproveFit fails, segment runs kAllSegments, 0, 1, 2; then next is
  // 3 and the message ends the loop. With count 1 the first failure ends it. Without iterative,
  // the || stops before ImproveFit, so a single alignment is made.
  for (;;) {
    AlignLayerSequences(rmsLayerA, rmsLayerB, segment, &count);
    if (!iterative || ImproveFit() == 0) break;
    // Whole sequence first, then each segment of the best alignment alone.
    uint16_t next = segment == kAllSegments ? 0 : uint16_t(segment + 1);
    if (count > 1 && next < count) {
      segment = next;
      continue;
    }
    ShowMessage("Protein does not fit well; aborting. You'll have to regenerate the structural alignment of previously "
                "aligned proteins",
                false);
    break;
  }
  SetAlignScrollRange();
  redrawFlags |= 0x2f;
}

void ToolsGenerateStructuralAlignment() {
  short first = ShiftHeld() ? 0 : controlLayer, last = ShiftHeld() ? lastLayerIndex : controlLayer;
  // The layer >= 0 test ends the loop at once when there is no current layer.
  for (short layer = first; layer >= 0 && layer <= last; layer++) {
    if (layer == referenceLayer) continue;
    // Saved afresh for each layer, so a failure undoes that layer's columns alone and keeps the
    // alignments already made in this loop.
    SaveAlignmentColumns();
    if (GenerateStructuralAlignment(referenceLayer, layer)) {
      RestoreAlignmentColumns();
      ShowMessage(kBadlySuperimposed, false);
    }
    SetAlignScrollRange();
  }
  redrawFlags |= 0x4;
}
