// Times the Poisson-Boltzmann solver (dielectric grid and solve, 1.5 points
// per angstrom, 20 points of margin, force-field partial charges, dielectric
// 4 inside and 80 outside, no ions) on 1ubq and 1tii beside APBS solving the
// same grid (same size, spacing and centre, the same charges and radii, the
// linear equation with the van der Waals boundary), the two alternating in
// each round so that both see the same load.  APBS runs twice a round: with
// its OpenMP threads as it starts by default, and with one thread
// (OMP_NUM_THREADS=1), as the program's solver runs.
//
//   bench_poisson [ROUNDS] [FIXTURE-FOLDER]   (default 3, tests/fixtures)
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "benchload.h"
#include "model/frames.h"
#include "forcefield/forcefield.h"
#include "model/records.h"
#include "model/settings.h"
#include "shell/commands/electrostatics.h"
#include "surfaces/poisson.h"
#include "windows/messages.h"

namespace {

constexpr float kScale = 1.5f;
constexpr int kMargin = 20;

// The layer's atoms in its file frame as PQR records: heavy atoms with their
// van der Waals radius, the force field's hydrogens with none, as the
// solver's dielectric grid has them.
void WritePqr(const std::string &path) {
  const Layer &L = layerTable[0];
  UpdateLayerMatrix(0);
  FILE *f = fopen(path.c_str(), "w");
  if (!f) return;
  int serial = 1;
  for (uint16_t g = 0; g < L.groupCount; g++) {
    const Point3D *p = GroupAtoms(L.groups[g]);
    for (uint16_t a = 0; a < AllAtoms(L.groups[g]); a++) {
      if (IsMissing(p[a])) continue;
      const AtomRecord &r = L.atomRecords[g][a];
      const Point3D q = ToFrame(p[a], &L.orientationInverse, L.orientationShift);
      const double radius =
          a < L.groups[g]->atomCount ? elementTable[r.element < kElementCount ? r.element : 0].vdwRadius : 0;
      fprintf(f, "ATOM  %5d  X   RES A%4d    %8.3f%8.3f%8.3f %8.5f %6.3f\n", serial++, g % 10000 + 1, q.x, q.y,
              q.z, double(r.charge), radius);
    }
  }
  fclose(f);
}

// APBS's input for the grid of slot 0.
void WriteApbsInput(const std::string &path) {
  const MapSlot &s = mapSlots[0];
  double length[3], centre[3];
  for (int a = 0; a < 3; a++) {
    length[a] = s.gridStep[a] * (s.size[a] - 1);
    centre[a] = s.gridStep[a] * (s.firstIndex[a] + s.lastIndex[a]) / 2;
  }
  FILE *f = fopen(path.c_str(), "w");
  if (!f) return;
  fprintf(f,
          "read\n  mol pqr mol.pqr\nend\nelec name pb\n  mg-manual\n  dime %d %d %d\n  glen %.6f %.6f %.6f\n"
          "  gcent %.6f %.6f %.6f\n  mol 1\n  lpbe\n  bcfl mdh\n  pdie 4\n  sdie 80\n  chgm spl0\n  srfm mol\n"
          "  srad 0.0\n  sdens 10.0\n  temp 298.15\n  calcenergy no\n  calcforce no\nend\nquit\n",
          s.size[0], s.size[1], s.size[2], length[0], length[1], length[2], centre[0], centre[1], centre[2]);
  fclose(f);
}

// Seconds of one APBS run in folder (threads: OMP_NUM_THREADS, or 0 for
// APBS's own choice), or -1 when it failed.
double RunApbs(const std::string &folder, int threads) {
  std::fflush(stdout);
  const std::string env = threads ? "OMP_NUM_THREADS=" + std::to_string(threads) + " " : "";
  const auto t0 = std::chrono::steady_clock::now();
  const int status = std::system(("cd " + folder + " && " + env + "apbs apbs.in >apbs.log 2>&1").c_str());
  const double s = Seconds(t0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? s : -1;
}

// The grid APBS solved on, from its log ("Grid dimensions: ...").
std::string ApbsGrid(const std::string &folder) {
  FILE *f = fopen((folder + "/apbs.log").c_str(), "r");
  if (!f) return "?";
  char line[512];
  std::string found = "?";
  while (fgets(line, sizeof line, f)) {
    const char *at = strstr(line, "Grid dimensions:");
    if (!at) continue;
    int x, y, z;
    if (sscanf(at, "Grid dimensions: %d x %d x %d", &x, &y, &z) == 3) found = std::to_string(x) + "x" +
                                                                               std::to_string(y) + "x" +
                                                                               std::to_string(z);
  }
  fclose(f);
  return found;
}

// One solve on 1ubq or 1tii: seconds, with the solver's last message.
double Ours(std::string *said) {
  shownMessages.clear();
  const auto t0 = std::chrono::steady_clock::now();
  short failed = MakeDielectricGrid(0, 0, kScale, kMargin);
  if (!failed) failed = SolvePoissonBoltzmann(0, 0);
  const double s = Seconds(t0);
  *said = shownMessages.empty() ? "" : shownMessages.back();
  return failed ? -1 : s;
}

}  // namespace

int main(int argc, char **argv) {
  const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
  const std::string fixtures = argc > 2 ? argv[2] : std::string(CELVANE_SOURCE_DIR) + "/tests/fixtures";
  solventDielectric = 80;
  proteinDielectric = 4;
  ionicStrength = 0;
  pbUpdateDisplay = 0;
  printf("%-6s %-12s %5s %9s %9s %7s %9s %7s  %s\n", "file", "grid", "round", "Celvane s", "APBS s", "ratio",
         "APBS-1 s", "ratio", "Celvane's message / APBS's grid");
  for (const char *name : {"1ubq", "1tii"}) {
    if (!Load(fixtures + "/" + name + ".pdb")) return 1;
    // The force field's charges, set up as the potential command does.
    electrostaticMethod = 0;
    usePartialCharges = 1;
    keepPotentialMap = 0;
    mapPotentialToSurface = 0;
    ComputeElectrostaticPotential(0, 0);
    char tmp[] = "/tmp/bench-poisson-XXXXXX";
    if (!mkdtemp(tmp)) {
      printf("  no scratch folder\n");
      return 1;
    }
    const std::string folder = tmp;
    if (MakeDielectricGrid(0, 0, kScale, kMargin) != 0) {
      printf("  no dielectric grid for %s\n", name);
      return 1;
    }
    WritePqr(folder + "/mol.pqr");
    WriteApbsInput(folder + "/apbs.in");
    char grid[40];
    snprintf(grid, sizeof grid, "%dx%dx%d", mapSlots[0].size[0], mapSlots[0].size[1], mapSlots[0].size[2]);
    for (int r = 1; r <= rounds; r++) {
      std::string said;
      const double ours = Ours(&said);
      const double apbs = RunApbs(folder, 0), single = RunApbs(folder, 1);
      printf("%-6s %-12s %5d %9.3f %9.3f %7.2f %9.3f %7.2f  %s / %s\n", name, grid, r, ours, apbs,
             apbs > 0 && ours > 0 ? ours / apbs : 0.0, single, single > 0 && ours > 0 ? ours / single : 0.0,
             said.c_str(), ApbsGrid(folder).c_str());
      std::fflush(stdout);
    }
    std::system(("rm -rf " + folder).c_str());
    FreeForceField();
  }
  for (MapSlot &m : mapSlots) free(m.values), m = MapSlot{};
  CloseLoadedLayers();
  return 0;
}
