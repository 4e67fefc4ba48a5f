// Load time and peak memory of the PDB reader for 1tii and for a structure of
// about 100,000 atoms made of tiled copies of it, beside gemmi's parse time
// of the same files in the same run.
//
//   bench_load [FILE]   (default: tests/fixtures/1tii.pdb of the source tree)
//
// Each file is loaded in a child process so that its peak resident size is
// its own.  The last column, microseconds per atom, should stay about the same
// for both files: loading is linear in the number of atoms.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/layers.h"
#include "model/pdbread.h"
#include "model/session.h"
#include "model/settings.h"
#include "support/tiling.h"

namespace {

struct Result {
  double seconds;
  long atoms;
  long peakKb;
};

long CountAtoms() {
  long n = 0;
  for (short l = 0; l <= lastLayerIndex; l++)
    for (int g = 0; g < layerTable[l].groupCount; g++) n += layerTable[l].groups[g]->atomCount;
  return n;
}

// In a child: load every model, report seconds and atoms through the pipe.
Result Measure(const std::string &path) {
  int fd[2];
  if (pipe(fd)) return {0, 0, 0};
  fflush(stdout);  // the child must not repeat what is buffered
  pid_t pid = fork();
  if (pid == 0) {
    close(fd[0]);
    InitSessionState();
    InitDefaults();
    loadIgnoreSolvent = 0;
    alertMissingConect = alertUnknownAsHetatm = alertSideChainRebuilt = 0;
    for (short i = 0; i < kLayerSlots; i++) InitLayerRecord(i);
    freopen("/dev/null", "w", stdout);  // reader remarks
    auto start = std::chrono::steady_clock::now();
    long offset = 0;
    modelCounter = 0;
    do {
      short layer = (short)(lastLayerIndex + 1);
      if (layer >= kLayerSlots || LoadPDBLayer(layer, nullptr, path.c_str(), 0, &offset, true, layer == 0)) break;
      lastLayerIndex = layer;
    } while (offset);
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    Result r{s, CountAtoms(), 0};
    if (write(fd[1], &r, sizeof r) != (ssize_t)sizeof r) _exit(1);
    _exit(0);
  }
  close(fd[1]);
  Result r{0, 0, 0};
  if (read(fd[0], &r, sizeof r) != (ssize_t)sizeof r) r = {0, 0, 0};
  close(fd[0]);
  int status;
  struct rusage use;
  wait4(pid, &status, 0, &use);
  r.peakKb = use.ru_maxrss;
  return r;
}

double GemmiSeconds(const std::string &path) {
  std::string cmd =
      "/usr/bin/python3 -c 'import sys,time,gemmi; t=time.perf_counter(); gemmi.read_structure(sys.argv[1]); "
      "print(time.perf_counter()-t)' " +
      path;
  FILE *p = popen(cmd.c_str(), "r");
  if (!p) return -1;
  double s = -1;
  if (fscanf(p, "%lf", &s) != 1) s = -1;
  pclose(p);
  return s;
}

}  // namespace

int main(int argc, char **argv) {
  std::string source = argc > 1 ? argv[1] : std::string(CELVANE_SOURCE_DIR) + "/tests/fixtures/1tii.pdb";
  std::string tiled = TileStructure(source, "/tmp/celvane_bench_tiled.pdb", 100000);
  printf("%-32s %9s %10s %12s %12s %10s\n", "file", "atoms", "load (s)", "peak (MB)", "gemmi (s)", "us/atom");
  for (const std::string &f : {source, tiled}) {
    if (f.empty()) continue;
    Result r = Measure(f);
    double g = GemmiSeconds(f);
    const char *name = strrchr(f.c_str(), '/');
    printf("%-32s %9ld %10.4f %12.1f %12.4f %10.3f\n", name ? name + 1 : f.c_str(), r.atoms, r.seconds,
           r.peakKb / 1024.0, g, r.atoms ? r.seconds * 1e6 / r.atoms : 0.0);
  }
  unlink("/tmp/celvane_bench_tiled.pdb");
  return 0;
}
