// Molecular-surface time and triangle count for 1tii and about 136,000 atoms
// (waters left out) of tiled copies of it, beside PyMOL's surface of the same
// files (Debian's "pymol", surface_quality 0) in the same run; PyMOL's time
// is its surface's build, not the export that hands its triangles over.
// Both sides give wall and processor seconds: on a loaded machine the
// processor seconds of the build are the steadier figure.
//
//   bench_surface [QUALITY]   (the program's surface quality, default 0)
//
// BENCH_NO_PYMOL=1 leaves PyMOL out.
#include <time.h>
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "model/layers.h"
#include "model/records.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "support/loading.h"
#include "benchload.h"
#include "support/tiling.h"
#include "surfaces/cavities.h"
#include "surfaces/surface.h"

namespace {

// Processor seconds this process has used.
double ProcessorSeconds() {
  timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// PyMOL's "area .. triangles .. seconds .." line for the file.
std::string Pymol(const std::string &pdb) {
  std::string command = "/usr/bin/python3 " CELVANE_SOURCE_DIR "/tests/support/pymol_surface.py " + pdb + " 0 2>/dev/null";
  return LastLineOf(command);
}

}  // namespace

int main(int argc, char **argv) {
  const uint16_t quality = uint16_t(argc > 1 ? atoi(argv[1]) : 0);
  const std::string source = std::string(CELVANE_SOURCE_DIR) + "/tests/fixtures/1tii.pdb";
  // About 136,000 atoms without waters, as bench_glview draws.
  // This run's own folder: runs side by side must not remove each other's files.
  char folder[] = "/tmp/bench-surface-XXXXXX";
  if (!mkdtemp(folder)) return 1;
  const std::string tiled = TileStructure(source, std::string(folder) + "/tiled.pdb", 141000);
  const bool pymol = !getenv("BENCH_NO_PYMOL");
  printf("%-10s %8s %10s %10s %10s %9s %8s   %s\n", "file", "atoms", "seconds", "(cpu)", "triangles", "patches",
         "seconds", pymol ? "PyMOL (surface_quality 0)" : "");
  for (const std::string &file : {source, tiled}) {
    ResetForLoading();
    snprintf(userFolder, sizeof userFolder, "%s", folder);
    LoadAllModelsQuietly(file.c_str());
    controlLayer = 0;
    surfaceQuality = quality;
    long atoms = 0;
    for (int g = 0; g < layerTable[0].groupCount; g++) atoms += layerTable[0].groups[g]->atomCount;
    auto start = std::chrono::steady_clock::now();
    double startCpu = ProcessorSeconds();
    short failed = ComputeMolecularSurface(0);
    double seconds = Seconds(start), cpu = ProcessorSeconds() - startCpu;
    // The cavity follow-up: patches numbered, their areas and volumes.
    Layer &L = layerTable[0];
    start = std::chrono::steady_clock::now();
    LabelSurfacePatches(0);
    L.cavities = static_cast<CavityRecord *>(calloc(size_t(L.cavityCount) + 1, sizeof(CavityRecord)));
    for (uint32_t r = 0; L.cavities && r <= L.cavityCount; r++) L.cavities[r].rank = uint16_t(r);
    ComputeCavityAreaVolume(0);
    double patchSeconds = Seconds(start);
    printf("%-10s %8ld %10.3f %10.3f %10u %9u %8.3f   %s\n", file == source ? "1tii" : "tiled", atoms, seconds, cpu,
           failed ? 0u : L.triangleCount, unsigned(L.cavityCount) + 1, patchSeconds, pymol ? Pymol(file).c_str() : "");
    CloseLoadedLayers();
  }
  unlink(tiled.c_str());
  rmdir(folder);
  return 0;
}
