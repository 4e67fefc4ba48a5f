// The non-bonded pass of a layer kept between evaluations: the atoms that
// take part, their types, charges and exclusion and 1-4 partners are found
// once, and every evaluation after that only reads the positions and walks
// the pairs, several partners at a time where the machine can.  Each pair's
// terms are those of the per-group pass of ComputeEnergy, arranged for
// fewer operations (1/r^2 divided out first, the Lennard-Jones parameters
// kept six times over) and summed in another order, so energies and forces
// agree with it to the last few bits.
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
  std::vector<uint32_t> type;          // among the types present, 0-based
  std::vector<double> scaledCharge;   // Coulomb factor x charge (as atom a)
  std::vector<uint32_t> firstSpecial;  // specials of atom i: [firstSpecial[i], firstSpecial[i + 1])
  std::vector<KeptPairSpecial> specials;
  std::vector<uint32_t> skip;  // the partner of each special, for the pair loop
  // Six times the Lennard-Jones parameters of a normal pair: for each type
  // present, a column over the atoms (typeCount x stride).
  uint32_t typeCount = 0, stride = 0;
  std::vector<double> col12, col6;
  // Work arrays of one evaluation, stride long (the atoms, then padding).
  std::vector<double> x, y, z, charge, fx, fy, fz;
  // Each atom's pairs' whole energies (Lennard-Jones six times over), when
  // the groups' are asked for; stride long.
  std::vector<double> ljShare, coulombShare;
};

// Keeps the non-bonded pass of a set-up layer (flags: ComputeEnergy's word;
// only the Coulomb bit matters).  0, or 1 when the layer's pair lists do not
// have the shape this expects or its columns would take too much memory
// (the per-group pass is then used).
short KeepNonBonded(short layer, uint16_t flags, KeptNonBonded *kept);
// Lennard-Jones and Coulomb of every pair of the kept layer, forces added to
// the atom records, the energies to the two totals and, when the two arrays
// (one float per group) are given, each pair's energy halved between its
// two groups as the per-group pass shares it.  false (nothing added or
// changed) when the layer no longer matches what was kept.
bool KeptNonBondedEnergy(KeptNonBonded *kept, double *lj, double *coulomb, float *ljPerGroup,
                         float *coulombPerGroup);

// The kept pass ComputeEnergy uses for a whole-layer non-bonded pass without
// cut-off (null: none; the minimiser sets it for the length of its run).
extern KeptNonBonded *keptNonBonded;
