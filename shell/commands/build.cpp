// The Build menu: chain ends, backbone cuts and links, residues, bonds,
// waters and hydrogens added and removed.  The pick tools it starts work on
// the following clicks in the 3D view (shell/tools/buildtools.cpp).
#include <string>
#include <vector>
#include "building/groupedit.h"
#include "building/peptidefit.h"
#include "building/termini.h"
#include "model/atomchange.h"
#include "model/bonds.h"
#include "model/layers.h"
#include "model/notices.h"
#include "model/records.h"
#include "model/selection.h"
#include "model/session.h"
#include "model/textutil.h"
#include "shell/commands/hydrogens.h"
#include "shell/commands/layerrange.h"
#include "shell/hbondtools.h"
#include "shell/menus.h"
#include "shell/picking.h"
#include "shell/picktools.h"
#include "windows/controlpanel.h"

namespace {

void AddCTerminalOxygensCommand() {
  short first, last;
  if (!CommandRange(&first, &last)) return;
  for (short l = first; l <= last; l++)
    if (layerTable[l].groups) {
      if (AddCTerminalOxygens(l)) ShowMessage("Not enough memory to add the OXT groups.", false);
      EndLayerAtomChange(l, kAtomSetChanged | kHBondsKept);
    }
  SetAlignScrollRange();
  controlPanelLayer = controlLayer;
  redrawFlags |= 0x27;
}

void LigateBackboneCommand() {
  if (controlLayer < 0 || controlLayer > lastLayerIndex || !layerTable[controlLayer].groups) return;
  LinkBackbone(controlLayer, true);
  EndLayerAtomChange(controlLayer, kAtomSetChanged | kHBondsKept);
  redrawFlags |= 0x1;
}

void AddHydrogensMenuCommand() {
  if (controlLayer < 0 || controlLayer > lastLayerIndex) return;
  if (!RawSequenceConfirmed()) return;
  const bool all = (currentEvent.modifiers & shiftKey) != 0;
  AddHydrogensCommand(all);
  // The hydrogens just placed are the layer's: not placed afresh again.
  for (short l = all ? 0 : controlLayer; l <= (all ? lastLayerIndex : controlLayer); l++)
    EndLayerAtomChange(l, kAtomSetChanged | kHydrogensFollowed | kHBondsKept);
}

void RemoveSelectedResiduesCommand() {
  short first, last;
  if (!CommandRange(&first, &last)) return;
  for (short l = first; l <= last; l++)
    if (layerTable[l].groups && CountSelectedGroups(l) > 0) {
      RemoveSelectedGroups(l);
      EndLayerAtomChange(l, kAtomSetChanged | kHBondsKept);
    }
  controlPanelLayer = controlLayer;
  redrawFlags |= 0x2f;
}

void RemoveHydrogensCommand(bool nonPolarOnly) {
  short first, last;
  if (!CommandRange(&first, &last)) return;
  std::vector<uint32_t> before;
  for (short l = first; l <= last; l++) before.push_back(layerTable[l].hydrogenCount + layerTable[l].groupCount);
  if (!nonPolarOnly) {
    RemoveHydrogens(first, last, true);
    redrawFlags |= 0x7;
  } else {
    for (short l = first; l <= last; l++)
      if (layerTable[l].groups) RemoveNonPolarHydrogens(l);
  }
  // The H-bonds that ended on a removed hydrogen went with it.
  for (short l = first; l <= last; l++)
    if (layerTable[l].hydrogenCount + layerTable[l].groupCount != before[size_t(l - first)])
      EndLayerAtomChange(l, kAtomSetChanged | kHBondsKept);
  redrawFlags |= 0x1;
}

// The fragments that fit go to "bestfit.txt", shown in a text window.
void FindBestFittingPeptidesCommand() {
  if (controlLayer < 0 || controlLayer > lastLayerIndex || !layerTable[controlLayer].groups) return;
  const MapSlot &m = mapSlots[currentMapSlot < kMapSlotCount ? currentMapSlot : 0];
  if (!m.values) {
    ShowMessage("You must load an electron density map before trying to fit peptides onto a backbone.", false);
    return;
  }
  if (FindBestFittingPeptides(controlLayer) == 0) return;
  redrawFlags |= 0x1;
  std::string path = MakeDataPath("usrstuff", nullptr, "bestfit.txt");
  if (OpenTextWindow(path.c_str()) != 0)
    ShowMessage(("The fragments that fit are listed in your 'usrstuff' directory in the file: " + path).c_str(), false);
}

// A pick tool starts afresh: any pick half made ends first.
void StartTool(short (*tool)()) {
  EndPickMode();
  tool();
}

}  // namespace

void HandleBuildMenu(short item) {
  switch (item) {
    case 1:
    case 2:
      // The loop tools rebuild groups that an open mutation or torsion edit holds.
      EndPickMode();
      if (mutationActive || torsionToolActive)
        ShowMessage("You cannot rebuild loop while a mutation or torsion is under process.", false);
      else
        LoopAnchorTool(item == 2);
      break;
    case 3: FindBestFittingPeptidesCommand(); break;
    case 5: AddCTerminalOxygensCommand(); break;
    case 6: StartTool(BreakBackboneTool); break;
    case 7: LigateBackboneCommand(); break;
    case 9: StartTool(AddResidueTool); break;
    case 10: StartTool(AddBondTool); break;
    case 11: StartTool(AddHBondTool); break;
    case 12: StartTool(AddWaterTool); break;
    case 13: AddHydrogensMenuCommand(); break;
    case 15: RemoveSelectedResiduesCommand(); break;
    case 16: StartTool(RemoveBondTool); break;
    case 17: StartTool(RemoveHBondTool); break;
    case 18: RemoveHydrogensCommand(false); break;
    case 19: RemoveHydrogensCommand(true); break;
    default: break;
  }
}
