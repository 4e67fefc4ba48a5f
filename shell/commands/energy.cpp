// Tools > Compute Energy (Force Field) and Energy Minimisation….
#include "shell/commands/energy.h"
#include <cmath>
#include "shell/commands/layerrange.h"
#include "forcefield/energydriver.h"
#include "model/atomchange.h"
#include "model/layers.h"
#include "model/selection.h"
#include "model/session.h"
#include "model/settings.h"
#include "shell/menus.h"
#include "windows/energydialogs.h"
#include "model/notices.h"

void ToolsComputeForceFieldEnergy() {
  if (controlLayer < 0 || controlLayer > lastLayerIndex) return;
  if (!RawSequenceConfirmed()) return;
  if (EditForceFieldTerms() != 0) return;
  bool all = (currentEvent.modifiers & shiftKey) != 0;
  short first = all ? 0 : controlLayer, last = all ? lastLayerIndex : controlLayer;
  const uint16_t series = first < last ? kEnergyOneOfMany : 0;
  for (short l = first; l <= last; l++)
    if (layerTable[l].groups &&
        CheckEnergyTotal(ComputeEnergy(l, 0, layerTable[l].groupCount,
                                       uint16_t(forceFieldTerms | kEnergyPrepare | kEnergyRestore | series))) != 0)
      break;
  if (energyPlotKind == kEnergyForceField) redrawFlags |= 0x4;
}

void ToolsEnergyMinimisation() {
  if (controlLayer < 0 || controlLayer > lastLayerIndex) return;
  if (!RawSequenceConfirmed()) return;
  if (CountSelectedGroups(controlLayer) == 0) {
    ShowMessage("No residues selected for minimization", false);
    return;
  }
  HeldValue<uint8_t> busy(drawingBusy, 1);
  if (PrepareEnergy(controlLayer) == 0) {
    bool ran = false;
    for (const JobStep &pass : emSchedule) {
      if (!pass.enabled) continue;
      if (pass.method != 1) {
        ShowMessage("Conjugate Gradients not yet available", false);
        continue;
      }
      if (ran && PrepareEnergy(controlLayer) != 0) break;
      bool moved = false;
      const float energy = MinimizeSteepest(controlLayer, uint16_t(pass.steps > 0 ? pass.steps : 0), &moved);
      // The minimiser moved the hydrogens with the rest: they stay where it
      // took them.
      if (moved) EndLayerAtomChange(controlLayer, kAtomsMoved | kHydrogensFollowed);
      ran = true;
      // A pass that cannot start ends the command: its alert is the only one.
      if (!std::isfinite(energy)) break;
    }
    // A pass that did not run leaves the layer in nm.
    if (!ran) RestoreAfterEnergy(controlLayer);
  }
  // The minimiser stored the new per-residue energies: the Align window's
  // plot shows them now, not at some later redraw.
  redrawFlags |= 0x1 | 0x4;
}
