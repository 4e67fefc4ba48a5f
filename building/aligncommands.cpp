// Tools menu: fitting, Magic Fit, Improve Fit and the structural alignment.
#include "building/aligncommands.h"
#include <cstring>
#include "building/aligncolumns.h"
#include "building/fitrms.h"
#include "building/frames.h"
#include "building/layeralign.h"
#include "building/structalign.h"
#include "building/superpose.h"
#include "model/layers.h"
#include "model/session.h"
#include "model/settings.h"
#include "shell/menus.h"
#include "model/notices.h"
#include "windows/questions.h"
#include "windows/alignwindow.h"
#include "windows/graphicwindow.h"

namespace {

// Drives superposition and structural alignment of the current layer (rmsLayerB) against the
// reference layer (rmsLayerA). The fit routines take their settings from globals such as
// fitAtomSet and rmsCutoff, so the commands set these before each call. ImproveFit is the shared
// core: Improve Fit calls it directly, and the iterative Magic Fit calls it after each sequence
// alignment until one attempt succeeds. Columns are saved before a structural alignment is tried,
// so that a failure can put them back.
const char kBadlySuperimposed[] =
    "These structures seem to be too badly superimposed to compute a strucural alignment";

bool ShiftHeld() { return (currentEvent.modifiers & shiftKey) != 0; }

void SaveLayerFrame(short layer, Point3D frame[7]) { memcpy(frame, layerTable[layer].framePoints, 7 * sizeof(Point3D)); }

}  // namespace

short ImproveFit() {
  if (rmsLayerA == rmsLayerB) {
    ShowMessage("Cannot fit a layer onto itself!", false);
    return 1;
  }
  // The copy lives in each group's scratch word, so it lasts only until the next
  // SaveAlignmentColumns; both failure exits below depend on it.
  SaveAlignmentColumns();
  if (GenerateStructuralAlignment(rmsLayerA, rmsLayerB)) {
    RestoreAlignmentColumns();
    return 1;
  }
  // From here on each way out must put the user's atom set back.
  uint16_t savedAtomSet = fitAtomSet;
  fitAtomSet = 1;
  referenceLayer = rmsLayerA;
  rmsCutoff = 2.75;
  SelectByReferenceRMS(rmsLayerB);
  double best = ComputeSelectionRMS(rmsLayerA, rmsLayerB);
  double cutoff = 1.5;
  // Six passes at cutoffs 1.5, 1.7, 1.9, 2.1, 2.3 and 2.5 pick the core to fit on, while the RMS
  // that judges a pass is taken at 2.75, so that passes can be compared.
  for (int pass = 0; pass < 6; pass++, cutoff += 0.2) {
    Point3D saved[7];
    SaveLayerFrame(rmsLayerB, saved);
    rmsCutoff = cutoff;
    if (SelectByReferenceRMS(rmsLayerB) < 4) {
      RestoreAlignmentColumns();
      fitAtomSet = savedAtomSet;
      return 1;
    }
    ResetLayerAlignment(rmsLayerA);
    ResetLayerAlignment(rmsLayerB);
    if (FitFromSelection(rmsLayerA, rmsLayerB) != 0) continue;
    GenerateStructuralAlignment(rmsLayerA, rmsLayerB);
    rmsCutoff = 2.75;
    SelectByReferenceRMS(rmsLayerB);
    double now = ComputeSelectionRMS(rmsLayerA, rmsLayerB);
    // A pass must gain more than 0.005 to count: with best at 1.200, 1.196 ends the loop and 1.190
    // goes on. Ending without a gain is still success.
    if (now >= best - 0.005) {
      // No gain: back to the position before this pass, and its alignment.
      RestoreFrame(saved, rmsLayerB, 0);
      GenerateStructuralAlignment(rmsLayerA, rmsLayerB);
      SelectByReferenceRMS(rmsLayerB);
      ComputeSelectionRMS(rmsLayerA, rmsLayerB);
      break;
    }
    best = now;
  }
  fitAtomSet = savedAtomSet;
  return 0;
}

void ToolsFitMolecules() {
  rmsLayerA = referenceLayer;
  rmsLayerB = controlLayer;
  if (AskRmsOptions() != 0) return;
  RedrawGraphicWindow();
  uint16_t saved = fitAtomSet;
  fitAtomSet = 1;
  // The fit runs with atom set 1, but the RMS afterwards is computed with the user's own set,
  // restored in between.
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
  if (ImproveFit() != 0) ShowMessage("Protein does not fit well; aborting.", false);
  SetAlignScrollRange();
  redrawFlags |= 0x2f;
}

void ToolsMagicFit(bool iterative) {
  bool rawControl = controlLayer >= 0 && (layerTable[controlLayer].flags & kLayerRawSequence);
  // With the option key down, or for a raw sequence, only the sequences are aligned: no RMS
  // options are asked and ImproveFit is not run.
  if ((currentEvent.modifiers & optionKey) || rawControl) {
    if (controlLayer == referenceLayer) {
      ShowMessage("Cannot fit a seq onto itself (Current Layer is the Reference Layer)", false);
      return;
    }
    uint16_t count = 0;
    AlignLayerSequences(referenceLayer, controlLayer, kAllSegments, &count);
    SetAlignScrollRange();
    redrawFlags |= 0x2a | 0x4;
    return;
  }
  rmsLayerA = referenceLayer;
  rmsLayerB = controlLayer;
  if (AskRmsOptions() != 0) return;
  RedrawGraphicWindow();
  uint16_t segment = kAllSegments, count = 0;
  for (;;) {
    AlignLayerSequences(rmsLayerA, rmsLayerB, segment, &count);
    if (!iterative || ImproveFit() == 0) break;
    // Whole sequence first, then each segment of the best alignment alone.
    uint16_t next = segment == kAllSegments ? 0 : uint16_t(segment + 1);
    // With count 3 the attempts are the whole sequence, then segments 0, 1 and 2. With count 1
    // there is nothing narrower to try, so the first failure is final.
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
  for (short layer = first; layer >= 0 && layer <= last; layer++) {
    if (layer == referenceLayer) continue;
    // Saving anew for each layer means a failure undoes that layer's attempt alone and keeps the
    // alignments already made for earlier layers.
    SaveAlignmentColumns();
    if (GenerateStructuralAlignment(referenceLayer, layer)) {
      RestoreAlignmentColumns();
      ShowMessage(kBadlySuperimposed, false);
    }
    SetAlignScrollRange();
  }
  redrawFlags |= 0x4;
}
