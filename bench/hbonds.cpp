// Times the H-bond table (Compute H-bonds) and the secondary-structure
// assignment (Detect Secondary Structure) on 1ubq, 1tii and 24 tiled copies
// of 1tii, beside PyMOL's polar contacts (distance mode 2) and dss of the
// same files in the same run, a row of each program in turn; and the time
// of the clash selection.  Each figure is
// the median of ROUNDS runs on the loaded structure.
//
//   bench_hbonds [ROUNDS] [FIXTURE-FOLDER]   (default 5, tests/fixtures)
//   BENCH_SIZES=1ubq,1tii,tiled picks rows; BENCH_NO_PYMOL=1 leaves PyMOL out.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "benchload.h"
#include "model/hbondtable.h"
#include "model/layers.h"
#include "model/secstruct.h"
#include "support/tiling.h"

namespace {

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// PyMOL's "contacts <s> dss <s> atoms <n>" line for the file.
std::string Pymol(const std::string &pdb, int rounds) {
  std::string command = "/usr/bin/python3 " CELVANE_SOURCE_DIR "/bench/pymol_analysis.py " + pdb + " " +
                        std::to_string(rounds) + " 2>/dev/null";
  return LastLineOf(command);
}

}  // namespace

int main(int argc, char **argv) {
  const int rounds = argc > 1 && atoi(argv[1]) > 0 ? atoi(argv[1]) : 5;
  std::string fixtures = argc > 2 ? argv[2] : std::string(CELVANE_SOURCE_DIR) + "/tests/fixtures";
  const std::string tiled = TileStructure(fixtures + "/1tii.pdb", "/tmp/celvane_bench_hbonds_tiled.pdb", 24 * 5684);
  const struct {
    const char *name;
    std::string path;
  } files[] = {{"1ubq", fixtures + "/1ubq.pdb"}, {"1tii", fixtures + "/1tii.pdb"}, {"tiled", tiled}};
  const bool pymol = !getenv("BENCH_NO_PYMOL");
  printf("%-6s %8s %11s %11s   %s\n", "", "atoms", "H-bonds s", "sec. str. s", "results");
  for (const auto &f : files) {
    if (!Wanted(f.name)) continue;
    if (!Load(f.path)) return 1;
    Layer &L = layerTable[0];
    long atoms = 0;
    for (int g = 0; g < L.groupCount; g++) atoms += L.groups[g]->atomCount;
    std::vector<double> hb, ss;
    long entries = 0;
    for (int r = 0; r < rounds; r++) {
      auto t0 = std::chrono::steady_clock::now();
      entries = ComputeLayerHBonds(0);
      hb.push_back(Seconds(t0));
      t0 = std::chrono::steady_clock::now();
      DetectSecondaryStructure(0);
      ss.push_back(Seconds(t0));
    }
    // What the two found, to see that the results have not changed.
    double distances = 0;
    long pairs = 0;
    for (int i = 0; i < L.hbondCount; i++) {
      const HBondEntry &e = L.hbonds[i];
      distances += e.distance;
      pairs += (i % 13 + 1) * (e.groupA * 7 + e.atomA * 3 + e.groupB * 5 + e.atomB);
    }
    // The clash selection (no PyMOL counterpart), once.
    auto t0 = std::chrono::steady_clock::now();
    SelectClashingGroups(0, false, false, false);
    const double clashes = Seconds(t0);
    int clashing = 0;
    for (int g = 0; g < L.groupCount; g++) clashing += (L.groups[g]->flags & kGroupSelected) ? 1 : 0;
    int helix = 0, strand = 0;
    for (int g = 0; g < L.groupCount; g++) {
      helix += (L.groups[g]->flags & kGroupHelix) ? 1 : 0;
      strand += (L.groups[g]->flags & kGroupStrand) ? 1 : 0;
    }
    printf("%-6s %8ld %11.5f %11.5f   %ld entries (distances %.3f, check %ld), %d helix, %d strand\n", f.name, atoms,
           Median(hb), Median(ss), entries, distances, pairs, helix, strand);
    printf("%-6s %8s %11.5f %11s   clash selection: %d groups\n", "", "", clashes, "", clashing);
    fflush(stdout);
    CloseLoadedLayers();
    if (!pymol) continue;
    std::string line = Pymol(f.path, rounds);
    double contacts = 0, dss = 0;
    long theirs = 0;
    if (sscanf(line.c_str(), "contacts %lf dss %lf atoms %ld", &contacts, &dss, &theirs) != 3) {
      printf("%-6s PyMOL gave no figures\n", "");
      continue;
    }
    printf("%-6s %8ld %11.5f %11.5f   PyMOL (polar contacts, dss); ratios %.2f, %.2f\n", "", theirs, contacts, dss,
           contacts > 0 ? Median(hb) / contacts : 0, dss > 0 ? Median(ss) / dss : 0);
    fflush(stdout);
  }
  unlink(tiled.c_str());
  return 0;
}
