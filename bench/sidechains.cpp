// Times side-chain fixing on il2 (tests/fixtures): the quick fix of every
// residue, then the exhaustive search of a few residues side by side in the
// core (3 from group 15, Leu 18, by default), and the ratio of the two.  The search's result (its
// rotamers and the summed energy of the residues) is printed so runs before
// and after a change can be compared.
//
//   bench_sidechains [RESIDUES] [FIRST-GROUP] [PDB]   (default 3, 15, tests/fixtures/il2.pdb)
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "building/rotamers.h"
#include "building/sidechainfix.h"
#include "forcefield/energydriver.h"
#include "building/termini.h"
#include "forcefield/forcefield.h"
#include "model/layers.h"
#include "model/session.h"
#include "model/settings.h"
#include "support/loading.h"
#include "benchload.h"

namespace {

void SelectOnly(int first, int count) {
  Layer &L = layerTable[0];
  for (int g = 0; g < L.groupCount; g++) {
    const bool in = g >= first && g < first + count;
    if (in) L.groups[g]->flags |= kGroupSelected;
    else L.groups[g]->flags &= ~uint32_t(kGroupSelected);
  }
}

}  // namespace

int main(int argc, char **argv) {
  const int residues = argc > 1 ? std::max(1, std::min(10, atoi(argv[1]))) : 3;
  const int firstWanted = argc > 2 ? std::max(0, atoi(argv[2])) : 15;
  const std::string pdb = argc > 3 ? argv[3] : std::string(CELVANE_SOURCE_DIR) + "/tests/fixtures/il2.pdb";
  std::string lib = std::string(CELVANE_SOURCE_DIR) + "/_stuff_/Rotolib.aa";
  snprintf(pathBuffer, sizeof pathBuffer, "%s", lib.c_str());
  if (LoadRotamerLibrary() != 0) {
    printf("cannot read %s\n", lib.c_str());
    return 1;
  }
  if (!Load(pdb)) {
    printf("cannot load %s\n", pdb.c_str());
    return 1;
  }
  const int groups = layerTable[0].groupCount;
  // The best of three: the machine may be shared.
  double quick = 1e30;
  for (int k = 0; k < 3; k++) {
    Load(pdb);
    SelectOnly(0, layerTable[0].groupCount);
    auto t0 = std::chrono::steady_clock::now();
    QuickFixSidechains(0, 0, uint16_t(layerTable[0].groupCount), false);
    quick = std::min(quick, Seconds(t0));
  }
  Load(pdb);
  const int first = std::min(firstWanted, groups - residues);
  SelectOnly(first, residues);
  controlLayer = 0;
  AddCTerminalOxygens(0);
  BuildHydrogenTable(0);
  auto t0 = std::chrono::steady_clock::now();
  ExhaustiveFixSidechains(0);
  const double exhaustive = Seconds(t0);
  printf("%s: %d residues\n", pdb.c_str(), groups);
  printf("  quick fix of every residue: %.4f s\n", quick);
  printf("  exhaustive search of %d residues from group %d: %.3f s (%.0f quick fixes)\n", residues, first, exhaustive,
         exhaustive / quick);
  // The residues' energies as the search left them, and a sum over their
  // side-chain coordinates: the same figures mean the same rotamers.
  printf("  result:");
  double energy = 0, coordinates = 0;
  for (int g = first; g < first + residues; g++) {
    const Group *G = layerTable[0].groups[g];
    const Point3D *p = GroupAtoms(G);
    for (int a = 4; a < G->atomCount; a++) coordinates += p[a].x + 2 * p[a].y + 3 * p[a].z;
    printf(" %c%s", G->code, G->number);
  }
  for (int g = first; g < first + residues; g++)
    energy += ComputeEnergy(0, uint16_t(g), uint16_t(g + 1),
                            kEnergyLennardJones | kEnergyCoulomb | kEnergyPrepare | kEnergyRestore | kEnergyCutoff);
  printf(", side-chain coordinate sum %.6f, summed non-bonded energy %.3f kJ/mol\n", coordinates, energy);
  CloseLoadedLayers();
  FreeRotamerLibrary();
  return 0;
}
