// The force-field energy driver: a layer put into force-field form and back,
// the energy of a group range with its per-residue report, and steepest descent.
#pragma once
#include <cstdint>
#include "model/layers.h"

// Bits of the flag word of ComputeEnergy.
enum : uint16_t {
  kEnergyBonds = 0x1,
  kEnergyAngles = 0x2,
  kEnergyImpropers = 0x4,
  kEnergyTorsions = 0x8,
  kEnergyRestraint = 0x10,
  kEnergyLennardJones = 0x20,  // the non-bonded pass
  kEnergyCoulomb = 0x40,       // only inside the non-bonded pass
  kEnergyReport = 0x80,        // report file, then a text window on it
  kEnergyPrepare = 0x100,
  kEnergyRestore = 0x200,
  kEnergyCutoff = 0x400,       // non-bonded partners within neighbourCutoff only
  kEnergyMarkedOnly = 0x2000,  // non-bonded pass only for groups already marked
  // Per-residue results stored in the layer's EnergyRecord without a report
  // (the Align window's plot asks for them).
  kEnergyStoreResidues = 0x4000,
  // One report of a command that writes many (a layer each, a minimisation
  // pass each): "no text window left" and where the reports are wait for
  // the end of the command, when the view is drawn again, and are said once.
  kEnergyOneOfMany = 0x8000,
};
constexpr uint32_t kCutoffMark = 0x08000000;  // group flag: partner within the cut-off

extern double emStep;  // current steepest-descent step, nm

// Terminal groups and hydrogens added, topology set up, coordinates in nm,
// forces cleared, reference positions taken.  0, or 1 when the set-up
// failed (the coordinates then stay in angstroms).
short PrepareEnergy(short layer);
// Coordinates back to angstroms and the hydrogen table rebuilt.  0.
short RestoreAfterEnergy(short layer);
// The hydrogen table made afresh from the force-field hydrogens of the groups.
void RebuildHydrogenEntries(short layer);
// Total energy (kJ/mol) of bonds, angles, impropers, torsions, Lennard-Jones
// and Coulomb of groups [first, end) and the pairs with at least one group
// in it; the restraint is computed but not part of the total.
float ComputeEnergy(short layer, uint16_t first, uint16_t end, uint16_t flags);
// Path of the last report written (empty when none).
extern char energyReportPath[1024];
// Restraint energy of the last ComputeEnergy (kJ/mol; outside its total).
extern double energyRestraintSum;
// Atoms of the last ComputeEnergy's range that its topologies name but that
// have no position: every term they take part in is left out.  The residues
// holding them ("LYS A 6, ..."; cut short with "..." when long).
extern int energyLeftOutAtoms;
extern char energyLeftOutResidues[256];
// 0 when a total is a finite number; otherwise the user is told why no
// energy can be shown, and 1.
short CheckEnergyTotal(float total);
// Centre and radius of the sphere around a group's placed atoms (hydrogen
// slots included); false when it has none.
bool GroupSphere(const Group *g, Point3D *centre, double *radius);

// Steepest descent on a prepared layer; the layer is restored (or reported
// and restored) before the return.  The energy after the last step (the
// restraint included under the harmonic constraint); not a number, after
// one alert and without a report, when the pass cannot start (its energy or
// forces are not numbers).  *moved, when given: whether an atom moved.
float MinimizeSteepest(short layer, uint16_t steps, bool *moved = nullptr);
// Called after every step with its 0-based index, energy and the step length
// for the next one (null: nothing); for tests and the probe.
extern void (*minimizeStepHook)(uint16_t step, float energy, double nextStep);
