// Steepest-descent minimisation with an adaptive step.
#include <cmath>
#include "Events.h"
#include "forcefield/energydriver.h"
#include "forcefield/energypairs.h"
#include "model/layers.h"
#include "model/settings.h"
#include "model/torsions.h"
#include "model/notices.h"

void (*minimizeStepHook)(uint16_t step, float energy, double nextStep);

namespace {

// The energy the descent lowers: the total plus, under the harmonic
// constraint, the restraint that holds the atoms to their start.
float DescentEnergy(short layer, uint16_t word) {
  float e = ComputeEnergy(layer, 0, layerTable[layer].groupCount, word);
  return (word & kEnergyRestraint) ? float(e + energyRestraintSum) : e;
}

}  // namespace

float MinimizeSteepest(short layer, uint16_t steps, bool *moved) {
  if (moved) *moved = false;
  if (layer < 0 || layer > lastLayerIndex || !layerTable[layer].groups) return 0;
  Layer &L = layerTable[layer];
  uint16_t word = uint16_t(((emReportFlags << 8) | emTerms) & ~kEnergyReport);
  // One lock setting, the dialog's: locked non-selected groups, or every
  // group moving and held by the harmonic restraint.
  bool allMove = harmonicLockMode != 0;
  if (allMove) word |= kEnergyRestraint;
  bool caFixed = (emReportFlags & 0x8) != 0;

  // The non-bonded partners are found once for the whole run; each step
  // only reads the moved positions.
  KeptNonBonded kept;
  if ((word & kEnergyLennardJones) && KeepNonBonded(layer, word, &kept) == 0) keptNonBonded = &kept;

  UInt32 deadline = TickCount() + 30;
  float previous = DescentEnergy(layer, word), last = previous;
  // A start that is no number gives no direction: say so instead of a pass
  // that silently stops at its first step.
  bool cannotStart = !std::isfinite(previous);
  if (cannotStart) {
    ShowMessage("Minimization cannot start: the energy is not a finite number (atoms lie on top of each other).",
                false);
    steps = 0;
  }
  for (uint16_t i = 0; i < steps; i++) {
    double sum = 0, largest = 0;
    for (int gi = 0; gi < L.groupCount; gi++) {
      Group *g = L.groups[gi];
      if (!g || !(allMove || (g->flags & kGroupSelected))) continue;
      for (int a = 0; a < g->atomCount + g->hydrogenSlots; a++) {
        if (IsMissing(GroupAtoms(g)[a])) continue;
        const Point3D &f = L.atomRecords[gi][a].force;
        double f2 = f.x * f.x + f.y * f.y + f.z * f.z;
        sum += f2;
        if (f2 > largest) largest = f2;
      }
    }
    // No force on any moving atom: a minimum (or nothing may move); no step
    // length can be derived from it, nor from infinite forces (a zero
    // factor would turn the positions into non-numbers).
    if (!(sum > 0) || !std::isfinite(sum)) {
      if (i == 0 && !std::isfinite(sum)) {
        ShowMessage("Minimization cannot start: the forces are not finite numbers (atoms lie on top of each other).",
                    false);
        cannotStart = true;
      }
      break;
    }
    double factor = emStep / std::sqrt(sum);
    for (int gi = 0; gi < L.groupCount; gi++) {
      Group *g = L.groups[gi];
      if (!g) continue;
      bool moves = allMove || (g->flags & kGroupSelected);
      bool keepCA = caFixed && IsAminoAcidResidue(g);
      Point3D *p = GroupAtoms(g);
      for (int a = 0; a < g->atomCount + g->hydrogenSlots; a++) {
        Point3D &f = L.atomRecords[gi][a].force;
        if (moves && !(keepCA && a == 1) && !IsMissing(p[a])) {
          p[a] = {p[a].x + factor * f.x, p[a].y + factor * f.y, p[a].z + factor * f.z};
          if (moved && (f.x != 0 || f.y != 0 || f.z != 0)) *moved = true;
        }
        f = {0, 0, 0};
      }
    }
    float e = DescentEnergy(layer, word);
    last = e;
    bool lower = e < previous;
    // A rise halves the step; it is not undone.
    emStep = lower ? std::fmin(emStep * 0.5 * 2.4, double(emMaxStep)) : emStep * 0.5;
    if (minimizeStepHook) minimizeStepHook(i, e, emStep);
    if (lower && emStopOnForce && largest < emForceThreshold * emForceThreshold) {
      ShowMessageNumber("Note: Forces acting on atoms are all below the threshold you set at step ", i, false);
      break;
    }
    if (lower && emStopOnDeltaE && previous - e < emDeltaEThreshold) {
      ShowMessageNumber("Note: delta E is now below the threshold you set at step ", i, false);
      break;
    }
    previous = e;
    if (TickCount() > deadline) {
      if (ShowProgress(32, steps, i) != 0) break;
      deadline = TickCount() + 30;
    }
  }
  DisposeProgressWindow();
  // A pass that could not start has nothing to report: the alert said why.
  if (cannotStart) {
    keptNonBonded = nullptr;
    RestoreAfterEnergy(layer);
    return std::nanf("");
  }
  // The per-residue energies are stored whether or not a report is asked
  // for, so the Align window's plot follows the minimised layer.  Where the
  // report is, when no window can show it, is said once the command has let
  // go of the view (a pass each: said once).
  ComputeEnergy(layer, 0, L.groupCount,
                uint16_t(word | (emTerms & kEnergyReport) | kEnergyStoreResidues | kEnergyRestore | kEnergyOneOfMany));
  keptNonBonded = nullptr;
  return last;
}
