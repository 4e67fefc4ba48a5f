// The non-bonded pass of a layer kept between evaluations: the atoms that
// take part, their types, charges and exclusion and 1-4 partners are found
// once, and every evaluation after that only reads the positions and walks
// the pairs, several partners at a time where the machine can.  Each pair's
// terms are computed as the per-group pass of ComputeEnergy computes them;
// only the sums are taken in another order, so energies and forces agree
// with it to the last few bits.
#pragma once
#include <cstdint>
#include <vector>
#include "model/layers.h"

struct KeptPairSpecial {
  uint32_t partner;  // index among the kept atoms
  bool excluded;     // otherwise a 1-4 pair with the parameters below
  double c12, c6;
};

struct KeptNonBonded {
  short layer = -1;
  Group **groups = nullptr;  // the layer's group table when kept
  uint16_t groupCount = 0;
  bool withCoulomb = false;
  // Per kept atom, in the order the per-group pass visits them.
  std::vector<uint16_t> group;
  std::vector<Point3D *> position;
  std::vector<AtomRecord *> record;
  std::vector<int32_t> type;          // 0-based force-field type
  std::vector<double> scaledCharge;   // Coulomb factor x charge (as atom a)
  std::vector<double> charge;         // charge (as atom b)
  std::vector<uint32_t> firstSpecial;  // specials of atom i: [firstSpecial[i], firstSpecial[i + 1])
  std::vector<KeptPairSpecial> specials;
  // Lennard-Jones parameters of a normal pair by type, types x types.
  uint32_t typeCount = 0;
  std::vector<double> c12, c6;
  // Work arrays of one evaluation.
  std::vector<double> x, y, z, fx, fy, fz;
};

// Keeps the non-bonded pass of a set-up layer (flags: ComputeEnergy's word;
// only the Coulomb bit matters).  0, or 1 when the layer's pair lists do not
// have the shape this expects (the per-group pass is then used).
short KeepNonBonded(short layer, uint16_t flags, KeptNonBonded *kept);
// Lennard-Jones and Coulomb of every pair of the kept layer, forces added to
// the atom records; per-group sums added to the two totals in group order as
// the per-group pass adds them.  false (nothing added or changed) when the
// layer no longer matches what was kept.
bool KeptNonBondedEnergy(KeptNonBonded *kept, double *lj, double *coulomb);

// The kept pass ComputeEnergy uses for a whole-layer non-bonded pass without
// cut-off and without per-residue columns (null: none; the minimiser sets it
// for the length of its run).
extern KeptNonBonded *keptNonBonded;
