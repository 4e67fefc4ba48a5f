// Times Build Loop (the phi/psi search, with the tables of the data folder)
// on 1ubq for spans of 5, 8 and 12 residues, Scan Loop Database (the whole
// shipped "_loopDB_") for a 6-residue gap of 1ubq, and Fix Selected
// Sidechains > Quick and Dirty on every residue of 1tii.
//
//   bench_loops [FIXTURE-FOLDER]   (default tests/fixtures)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "building/loopsearch.h"
#include "building/rotamers.h"
#include "building/sidechainfix.h"
#include "building/termini.h"
#include "model/layers.h"
#include "model/session.h"
#include "model/textutil.h"
#include "support/loading.h"
#include "benchload.h"

namespace {

uint16_t GroupOfResidue(int number) {
  const Layer &L = layerTable[0];
  for (uint16_t g = 0; g < L.groupCount; g++)
    if (L.groups[g]->code <= 'Y' && !(L.groups[g]->flags & (kGroupNTermPseudo | kGroupCTermPseudo)) &&
        atoi(L.groups[g]->number) == number)
      return g;
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  std::string fixtures = argc > 1 ? argv[1] : std::string(CELVANE_SOURCE_DIR) + "/tests/fixtures";
  printf("Build Loop on 1ubq (phi/psi tables of _stuff_)\n");
  // N-terminal anchors: Thr 7 (span 5), Glu 51 (span 8), Ala 46 (span 12).
  const struct {
    int anchor, span;
  } loops[] = {{7, 5}, {51, 8}, {46, 12}};
  for (const auto &l : loops) {
    if (!Load(fixtures + "/1ubq.pdb")) return 1;
    AddCTerminalOxygens(0);
    AddNTerminalHydrogens(0);
    auto t0 = std::chrono::steady_clock::now();
    short failed = BuildLoopByPhiPsi(0, GroupOfResidue(l.anchor), uint16_t(l.span));
    double s = Seconds(t0);
    printf("  span %2d from residue %2d: %8.3f s, %lu loops%s\n", l.span, l.anchor, s,
           (unsigned long)loopsFoundCount, failed ? " (refused)" : "");
  }
  printf("Scan Loop Database on 1ubq (the whole _loopDB_ of _stuff_)\n");
  {
    if (!Load(fixtures + "/1ubq.pdb")) return 1;
    AddCTerminalOxygens(0);
    AddNTerminalHydrogens(0);
    // Thr 7 to Thr 14: Leu 8 .. Thr 13, six residues, are the gap.
    auto t0 = std::chrono::steady_clock::now();
    const int runs = 20;
    short failed = 0;
    for (int r = 0; r < runs && !failed; r++) failed = ScanLoopDatabase(0, GroupOfResidue(7), 7);
    double s = Seconds(t0) / runs;
    printf("  6-residue gap after residue 7: %8.4f s per scan, %lu lines%s\n", s, (unsigned long)loopsFoundCount,
           failed ? " (refused)" : "");
  }
  printf("Quick fix of every side chain of 1tii\n");
  if (!Load(fixtures + "/1tii.pdb")) return 1;
  Layer &L = layerTable[0];
  int residues = 0;
  for (uint16_t g = 0; g < L.groupCount; g++)
    if (L.groups[g]->code <= 'Y') L.groups[g]->flags |= kGroupSelected, residues++;
  auto t0 = std::chrono::steady_clock::now();
  QuickFixSidechains(0, 0, L.groupCount, false);
  printf("  %d residues: %.3f s\n", residues, Seconds(t0));
  return 0;
}
