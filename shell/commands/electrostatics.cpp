// Tools > Compute Electrostatic Potential: charges from a fresh force-field
// set-up, then the Coulomb sum onto a kept map and the layer's surface.
#include "shell/commands/electrostatics.h"
#include <cstdio>
#include <cstdlib>
#include "building/termini.h"
#include "display/colouring.h"
#include "forcefield/forcefield.h"
#include "model/layers.h"
#include "model/records.h"
#include "model/session.h"
#include "model/settings.h"
#include "shell/commands/layerrange.h"
#include "surfaces/potential.h"
#include "windows/edminfo.h"
#include "windows/generalprefs.h"
#include "windows/messages.h"

// Prepares a layer's charges and runs the Coulomb sum, optionally into a kept map and onto the
// surface. The command checks the layer, confirms raw sequences and shows the preferences before
// starting the run. The run sets chargeModel while it works and puts it back to 0 at the end,
// whether or not it succeeded.
void SwitchToCoulomb() {
  if (electrostaticMethod == 0) return;
  ShowMessage("Poisson-Boltzman not yet available. You have been switched to Coulomb", false);
  electrostaticMethod = 0;
}

short ComputeElectrostaticPotential(short layer, short slot) {
  if (layer < 0 || layer > lastLayerIndex) return 1;
  slabOn = 0;
  messageLine[0] = 0;
  SwitchToCoulomb();
  chargeModel = usePartialCharges == 1 ? 1 : 2;
  FreeForceField();
  // Terminal atoms are added before the hydrogen table is built, so the table is made from the
  // completed layer.
  AddCTerminalOxygens(layer);
  AddNTerminalHydrogens(layer);
  BuildHydrogenTable(layer);

  short result = 0;
  bool madeMap = false;
  if (keepPotentialMap) {
    if (InitPotentialMap(uint16_t(slot)) != 0) {
      ShowMessage("Can not allocate new potential map.", false);
      result = 1;
    } else {
      // At most eight characters of the layer name are kept: "abcdefghij" gives "abcdefgh.pot".
      snprintf(mapSlots[slot].name, sizeof mapSlots[slot].name, "%.8s.pot", layerTable[layer].name);
      mapSlotCount++;
      currentMapSlot = uint16_t(slot);
      madeMap = true;
    }
  }
  if (result == 0) {
    result = ComputeCoulomb(slot, layer);
    if (result == 0 && mapPotentialToSurface && layerTable[layer].surfaceVertices) ColorSurfaceByPotential(layer);
    // Only a map made by this run is undone, reversing the count and the current slot set above.
    if (result != 0 && madeMap) {
      MapSlot &s = mapSlots[slot];
      free(s.values);
      s.values = nullptr;
      s.kind = 0;
      mapSlotCount--;
      currentMapSlot = 0;
    }
  }
  chargeModel = 0;
  return result;
}

void ComputeElectrostaticPotentialCommand() {
  if (controlLayer < 0 || controlLayer > lastLayerIndex) return;
  if (!RawSequenceConfirmed()) return;
  if (EditElectrostaticPrefs() != 0) return;
  // mapSlotCount serves as the index just past the counted maps: with two maps, the new one goes
  // to slot 2.
  if (ComputeElectrostaticPotential(controlLayer, short(mapSlotCount)) == 0) ResizeEdmInfo();
  redrawFlags |= 0x43;
}
