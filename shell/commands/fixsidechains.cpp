// Tools > Fix Selected Sidechains: the quick and the exhaustive side-chain
// fixing on the current layer, or on every layer with shift.
#include "building/sidechainfix.h"
#include "building/termini.h"
#include "forcefield/forcefield.h"
#include "model/atomchange.h"
#include "model/layers.h"
#include "model/notices.h"
#include "model/session.h"
#include "shell/commands/layerrange.h"
#include "shell/menus.h"
#include "shell/tools/mutationtool.h"
#include "shell/tools/torsiontool.h"

void HandleFixSidechainsMenu(short item) {
  // An open mutation or torsion edit is accepted or discarded first: the
  // fixing moves the same side chains.
  if (mutationActive) MutateTool(true, -1);
  if (torsionToolActive) TorsionTool();
  short first, last;
  switch (item) {
    case 1:
      if (!CommandRange(&first, &last)) return;
      for (short l = first; l <= last; l++)
        if (layerTable[l].groups) {
          QuickFixSidechains(l, 0, layerTable[l].groupCount, true);
          EndLayerAtomChange(l, kAtomsMoved | kAtomSetChanged);
        }
      break;
    case 2:
      if (!CommandRange(&first, &last)) return;
      if (layerTable[controlLayer].groups) {
        AddCTerminalOxygens(controlLayer);
        BuildHydrogenTable(controlLayer);
      }
      for (short l = first; l <= last; l++)
        if (layerTable[l].groups) {
          ExhaustiveFixSidechains(l);
          EndLayerAtomChange(l, kAtomsMoved | kAtomSetChanged);
        }
      break;
    case 3: ShowMessage("In development.", false); return;
    default: return;
  }
  redrawFlags |= 0x1;  // the 3D view
}
