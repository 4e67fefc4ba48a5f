// Iterative superposition through the structural alignment.
#include "building/improvefit.h"
#include <cstring>
#include "building/aligncolumns.h"
#include "building/fitrms.h"
#include "model/frames.h"
#include "building/structalign.h"
#include "building/superpose.h"
#include "model/layers.h"
#include "model/session.h"
#include "model/settings.h"
#include "model/notices.h"

namespace {

void SaveLayerFrame(short layer, Point3D frame[7]) { memcpy(frame, layerTable[layer].framePoints, 7 * sizeof(Point3D)); }

}  // namespace

short ImproveFit() {
  if (rmsLayerA == rmsLayerB) {
    ShowMessage("Cannot fit a layer onto itself!", false);
    return 1;
  }
  // Both failing returns below bring these columns back; a successful run keeps the new alignment.
  SaveAlignmentColumns();
  if (GenerateStructuralAlignment(rmsLayerA, rmsLayerB)) {
    RestoreAlignmentColumns();
    return 1;
  }
  uint16_t savedAtomSet = fitAtomSet;
  fitAtomSet = 1;
  referenceLayer = rmsLayerA;
  // The starting score is taken at 2.75, the cutoff each pass is scored with too, so best and now
  // compare like with like. The growing cutoff only picks the core that is fitted.
  rmsCutoff = 2.75;
  SelectByReferenceRMS(rmsLayerB);
  double best = ComputeSelectionRMS(rmsLayerA, rmsLayerB);
  double cutoff = 1.5;
  // Six passes at most, with cutoffs 1.5, 1.7, 1.9, 2.1, 2.3 and 2.5.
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
    // A pass has to lower the RMS by more than 0.005 to count: with best at 1.200, 1.190 goes on
    // to the next pass, while 1.197 is undone and ends the loop.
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
