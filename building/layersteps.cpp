// What building/ does when layers come and go: a new layer takes its place in
// the alignment and may be fitted onto the reference; the torsion tool ends
// with its layer; the threading tables end with the last layer; the reader's
// incomplete side chains are rebuilt from the rotamer library.  Registered
// with model/ from here, so model/ never calls up into building/.
#include "building/aligncolumns.h"
#include "building/layeralign.h"
#include "building/rotamers.h"
#include "building/structalign.h"
#include "building/termini.h"
#include "building/threading.h"
#include "building/torsiontool.h"
#include "model/extension.h"
#include "model/hooks.h"
#include "model/layers.h"
#include "model/notices.h"
#include "model/secstruct.h"
#include "model/session.h"
#include "model/settings.h"

namespace {

// Columns a project file brought are kept; other layers start in sequence
// order and may be fitted onto the reference.
void AlignNewLayer(short layer) {
  if (fileHadAlignColumns) {
    // A project's "HHT" groups were written as hydrogens of their residues.
    RestoreSavedHHTGroups(layer);
  } else {
    ResetLayerAlignment(layer);
    // Editing may have opened columns in the layers loaded before.
    OpenEditedColumns(layer);
  }
  RebuildAlignRows();
  if (loadDetectSS) DetectSecondaryStructure(layer);
  if (loadThreadingEnergy) ComputeThreadingEnergy(layer, layer, 0, 1);
  if (!fileHadAlignColumns && layer != 0 && loadMagicFit) {
    rmsLayerA = referenceLayer;
    rmsLayerB = layer;
    uint16_t segments = 0;
    AlignLayerSequences(referenceLayer, layer, kAllSegments, &segments);
    if (loadStructuralAlignment && GenerateStructuralAlignment(referenceLayer, layer))
      ShowMessage("These structures seem to be too badly superimposed to compute a strucural alignment", false);
  }
}

void EndTorsionToolOnLayer(short layer) {
  if (torsionToolActive && torsionLayer == layer) EndTorsionTool();
}

void EndWithLastLayer() {
  if (torsionToolActive) EndTorsionTool();
  FreeMeanForceTables();
}

short RebuildReadSideChains(short layer) { return RebuildSideChains(layer); }

bool RegisterBuildingSteps() {
  rebuildSideChainsStep = RebuildReadSideChains;
  return AddLayerLoadedStep(AlignNewLayer) && AddLayerRemovedStep(EndTorsionToolOnLayer) &&
         AddLayersClosedStep(EndWithLastLayer);
}

}  // namespace

extern const bool buildingStepsRegistered;
const bool buildingStepsRegistered = RegisterBuildingSteps();
