// The Coulomb potential of 1tii's charges on its molecular-surface vertices
// (Tools > Compute Electrostatic Potential with "Map Potential to Surface"),
// then with "Keep Map" onto a new grid as well: times, counts and the range
// of the vertex potentials.
//
//   bench_electrostatics [PDB]   (default tests/fixtures/1tii.pdb)
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "model/frames.h"
#include "forcefield/forcefield.h"
#include "model/layers.h"
#include "model/records.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "shell/commands/electrostatics.h"
#include "support/loading.h"
#include "surfaces/surface.h"

namespace {

// The steady clock never steps back, so an adjustment of the system time cannot distort an
// interval.
double Seconds(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

}  // namespace

int main(int argc, char **argv) {
  const std::string file = argc > 1 ? argv[1] : std::string(CELVANE_SOURCE_DIR) + "/tests/fixtures/1tii.pdb";
  char folder[] = "/tmp/bench-electrostatics-XXXXXX";
  if (!mkdtemp(folder)) return 1;
  ResetForLoading();
  // The scratch folder stands in for the user's own, so the run does not use personal files there.
  snprintf(userFolder, sizeof userFolder, "%s", folder);
  snprintf(baseFolder, sizeof baseFolder, "%s", CELVANE_SOURCE_DIR);
  LoadAllModelsQuietly(file.c_str());
  controlLayer = 0;
  surfaceQuality = 0;
  ResetOrientation(0, true);
  currentMapSlot = 0;
  // Built once, before any timing: both runs fill the same vertices, and the seconds below leave
  // out the surface's construction.
  if (ComputeMolecularSurface(0) != 0) return 1;
  const Layer &L = layerTable[0];
  electrostaticMethod = 0;
  usePartialCharges = 1;
  solventDielectric = 80;
  printf("%-22s %9s %9s %9s %10s %10s %10s\n", "run", "vertices", "charges", "seconds", "min kT/e", "max kT/e",
         "mean kT/e");
  // The first pass fills only the vertices; the second keeps a map too, so the difference between
  // the rows shows what the grid adds.
  for (int keep = 0; keep <= 1; keep++) {
    keepPotentialMap = uint8_t(keep);
    mapPotentialToSurface = 1;
    auto start = std::chrono::steady_clock::now();
    short failed = ComputeElectrostaticPotential(0, short(mapSlotCount));
    double seconds = Seconds(start);
    // Counted after the clock has stopped, over the records as the computation left them; each
    // nonzero charge of either sign adds one.
    long charged = 0;
    for (uint16_t g = 0; g < L.groupCount; g++)
      for (uint16_t a = 0; a < AllAtoms(L.groups[g]); a++) charged += L.atomRecords[g][a].charge != 0;
    // Seeds beyond any expected potential, so the first vertex replaces both; with no vertices
    // they are printed as they stand.
    float lo = 1e30f, hi = -1e30f;
    double sum = 0;
    for (uint32_t v = 0; v < L.vertexCount; v++) {
      const float p = L.surfaceVertices[v].potential;
      lo = std::min(lo, p), hi = std::max(hi, p), sum += p;
    }
    char run[64];
    if (keep)
      snprintf(run, sizeof run, "surface + map %dx%dx%d", mapSlots[0].size[0], mapSlots[0].size[1],
               mapSlots[0].size[2]);
    else
      snprintf(run, sizeof run, "surface vertices");
    // The mean weights vertices equally, not by area. The divisor is at least 1, so an empty
    // surface gives 0 / 1 = 0.
    printf("%-22s %9u %9ld %9.3f %10.3f %10.3f %10.4f%s\n", run, L.vertexCount, charged, seconds, lo, hi,
           sum / std::max(1u, L.vertexCount), failed ? "  (failed)" : "");
  }
  // Clearing each pointer after the free keeps later code from reaching or freeing the released
  // grid.
  for (MapSlot &m : mapSlots) free(m.values), m.values = nullptr;
  CloseLoadedLayers();
  FreeForceField();
  rmdir(folder);
  return 0;
}
