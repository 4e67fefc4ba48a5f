// Times the two residue-neighbour passes that must grow with the residue
// count, not its square: Fix Selected Sidechains > Quick and Dirty on every
// residue, and the threading energy (the shipped default.PP), on 1ubq, 1tii
// and 24 tiled copies of 1tii (17,088 residues).
//
//   bench_neighbours [FIXTURE-FOLDER]   (default tests/fixtures)
//   BENCH_SIZES=1ubq,1tii,tiled picks rows; BENCH_NO_FIX=1 leaves the fix out;
//   BENCH_THREADING_RUNS=n times the threading energy n times (default: the
//   best of runs for a third of a second); BENCH_FIX_RUNS=n the quick fix
//   (default the best of 3, each on the structure read afresh).
//   BENCH_COLD=1 writes 256 MB before each threading run, so each starts with
//   none of the layer in the caches, as after loading or editing in use:
//   1tii's groups otherwise stay cached between repeated runs and 17,088
//   groups cannot.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "building/rotamers.h"
#include "building/sidechainfix.h"
#include "building/threading.h"
#include "model/layers.h"
#include "model/session.h"
#include "model/textutil.h"
#include "support/loading.h"
#include "benchload.h"
#include "support/tiling.h"

namespace {

// Selects every residue of layer 0; their count.
int SelectResidues() {
  Layer &L = layerTable[0];
  int residues = 0;
  for (uint16_t g = 0; g < L.groupCount; g++)
    if (L.groups[g]->code <= 'Y') L.groups[g]->flags |= kGroupSelected, residues++;
  return residues;
}

}  // namespace

int main(int argc, char **argv) {
  std::string fixtures = argc > 1 ? argv[1] : std::string(CELVANE_SOURCE_DIR) + "/tests/fixtures";
  const std::string tiled = TileStructure(fixtures + "/1tii.pdb", "/tmp/celvane_bench_neighbours_tiled.pdb", 24 * 5684);
  const struct {
    const char *name;
    std::string path;
  } files[] = {{"1ubq", fixtures + "/1ubq.pdb"}, {"1tii", fixtures + "/1tii.pdb"}, {"tiled", tiled}};
  printf("%-6s %9s %14s %14s\n", "", "residues", "quick fix s", "threading s");
  for (const auto &f : files) {
    if (!Wanted(f.name)) continue;
    if (!Load(f.path)) return 1;
    const int residues = SelectResidues();
    // Threading first, on the structure as read.
    ComputeThreadingEnergy(0, 0, kEnergyThreading, 1);  // the table is read once, outside the timing
    // A run of a millisecond is lost in a loaded machine's noise: the best of
    // runs repeated for a third of a second (BENCH_THREADING_RUNS=n runs it
    // n times, 1 for callgrind).
    const char *runsWanted = getenv("BENCH_THREADING_RUNS");
    const int runs = runsWanted ? atoi(runsWanted) : 0;
    double threading = 1e30, spent = 0;
    const bool cold = getenv("BENCH_COLD") != nullptr;
    std::vector<char> sweep(cold ? 256u << 20 : 0);
    for (int run = 0; runs > 0 ? run < runs : (run < 3 || spent < 0.33); run++) {
      if (cold) {
        for (size_t i = 0; i < sweep.size(); i += 64) sweep[i] = char(sweep[i] + run + 1);
        // Keeps the writes: the sum is printed nowhere but read here.
        volatile char keep = sweep[size_t(run) * 4096 % sweep.size()];
        (void)keep;
      }
      auto t0 = std::chrono::steady_clock::now();
      ComputeThreadingEnergy(0, 0, kEnergyThreading, 1);
      const double once = Seconds(t0);
      threading = std::min(threading, once);
      spent += once;
    }
    const float total = layerTable[0].energy ? layerTable[0].energy->energyTotals[kEnergyThreading] : 0;
    // The fix moves the side chains, so each further run starts from the
    // structure read again; the best of 3 (BENCH_FIX_RUNS=n for n).
    const char *fixRunsWanted = getenv("BENCH_FIX_RUNS");
    const int fixRuns = getenv("BENCH_NO_FIX") ? 0 : fixRunsWanted ? atoi(fixRunsWanted) : 3;
    double fix = fixRuns > 0 ? 1e30 : 0;
    for (int run = 0; run < fixRuns; run++) {
      if (run > 0) {
        if (!Load(f.path)) return 1;
        SelectResidues();
      }
      auto t0 = std::chrono::steady_clock::now();
      QuickFixSidechains(0, 0, layerTable[0].groupCount, false);
      fix = std::min(fix, Seconds(t0));
    }
    Layer &L = layerTable[0];
    // A sum over the fixed coordinates, to see that the result has not changed.
    double check = 0;
    for (uint16_t g = 0; g < L.groupCount; g++)
      for (int a = 0; a < L.groups[g]->atomCount; a++) {
        const Point3D p = GroupAtoms(L.groups[g])[a];
        if (!IsMissing(p)) check += (a % 7 + 1) * p.x + (g % 5 + 1) * p.y + p.z;
      }
    printf("%-6s %9d %14.4f %14.5f   (threading total %.3f, coordinate check %.6f)\n", f.name, residues, fix,
           threading, total, check);
  }
  return 0;
}
