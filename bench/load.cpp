// Load time and peak memory of the PDB reader for 1tii and for a structure of
// about 100,000 atoms made of tiled copies of it, beside gemmi's parse time
// of the same files in the same run; then the slow parts of a load: 2,000 and
// 8,000 residues of tiled 1tii with every side chain cut to CB (all rebuilt
// from the rotamer library) and one HETATM group of 10,000 atoms without
// CONECT records (bonded by distance); and 1tii after a header of 100,000 and
// of 1,000,000 REMARK lines (80 MB), beside gemmi's read of the same files.
//
//   bench_load [FILE]   (default: tests/fixtures/1tii.pdb of the source tree)
//
// BENCH_SIZES picks rows: "1tii", "tiled", "remarks", "slow" (all by default).
//
// Each file is loaded in a process of its own (this program run again) so
// that its peak resident size is its own; its page faults during the load are
// counted too.  Each row takes
// the fastest of BENCH_RUNS (3) loads and of as many gemmi reads, run in
// turn, and gives their ratio.  Microseconds per atom should stay about the
// same for both files: loading is linear in the number of atoms.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "building/rotamers.h"
#include "model/layers.h"
#include "model/pdbread.h"
#include "model/session.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "support/tiling.h"

namespace {

struct Result {
  double seconds;
  long atoms;
  long peakKb;
  long faults;  // page faults during the load
};

long CountAtoms() {
  long n = 0;
  for (short l = 0; l <= lastLayerIndex; l++)
    for (int g = 0; g < layerTable[l].groupCount; g++) n += layerTable[l].groups[g]->atomCount;
  return n;
}

// The load itself, in a process of its own: every model of path, with the
// seconds, atoms and page faults written to fd.
int LoadAndReport(int fd, const char *path) {
  InitSessionState();
  InitDefaults();
  loadIgnoreSolvent = 0;
  alertMissingConect = alertUnknownAsHetatm = alertSideChainRebuilt = 0;
  for (short i = 0; i < kLayerSlots; i++) InitLayerRecord(i);
  snprintf(pathBuffer, sizeof pathBuffer, "%s/_stuff_/Rotolib.aa", CELVANE_SOURCE_DIR);
  if (LoadRotamerLibrary()) return 1;
  if (!freopen("/dev/null", "w", stdout)) return 1;  // reader remarks
  struct rusage before;
  getrusage(RUSAGE_SELF, &before);
  auto start = std::chrono::steady_clock::now();
  long offset = 0;
  modelCounter = 0;
  do {
    short layer = (short)(lastLayerIndex + 1);
    if (layer >= kLayerSlots || LoadPDBLayer(layer, nullptr, path, 0, &offset, true, layer == 0)) break;
    lastLayerIndex = layer;
  } while (offset);
  double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  struct rusage after;
  getrusage(RUSAGE_SELF, &after);
  Result r{s, CountAtoms(), 0, after.ru_minflt - before.ru_minflt};
  return write(fd, &r, sizeof r) == (ssize_t)sizeof r ? 0 : 1;
}

// Loads path in a new process: this program run again, not a fork of it, so
// that the load starts as a fresh program's does (as gemmi's read does in
// its own process), not in a copy of this one's memory.
Result Measure(const std::string &path) {
  // The program's own path, read before the fork (a tool running the bench,
  // valgrind say, shows it there rather than itself).
  char self[4096];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return {0, 0, 0, 0};
  self[n] = 0;
  int fd[2];
  if (pipe(fd)) return {0, 0, 0, 0};
  fflush(stdout);  // the child must not repeat what is buffered
  pid_t pid = fork();
  if (pid == 0) {
    close(fd[0]);
    char fdText[16];
    snprintf(fdText, sizeof fdText, "%d", fd[1]);
    execl(self, "bench_load", "--load", fdText, path.c_str(), (char *)nullptr);
    _exit(127);
  }
  close(fd[1]);
  Result r{0, 0, 0, 0};
  if (read(fd[0], &r, sizeof r) != (ssize_t)sizeof r) r = {0, 0, 0, 0};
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

// Copies of source's amino acids, side chains cut to CB, 60 A apart, each copy
// its own chain, until residues residues are written.
std::string CutResidues(const std::string &source, const std::string &out, long residues) {
  std::ifstream in(source);
  std::vector<std::string> atoms;
  std::string line;
  while (std::getline(in, line)) {
    if (line.compare(0, 4, "ATOM") != 0 || line.size() < 54) continue;
    std::string name = line.substr(12, 4);
    if (name == " N  " || name == " CA " || name == " C  " || name == " O  " || name == " CB ") atoms.push_back(line);
  }
  if (atoms.empty()) return "";
  std::ofstream o(out);
  long written = 0, serial = 1;
  for (long c = 0; written < residues && c < 62; c++) {
    std::string last;
    for (const std::string &a : atoms) {
      std::string key = a.substr(17, 10);
      if (key != last) {
        if (written == residues) break;
        written++;
        last = key;
      }
      o << TiledAtomLine(a, c, serial++) << "\n";
    }
    o << "TER\n";
  }
  o << "END\n";
  return out;
}

// source after a header of lines REMARK lines of 80 characters.
std::string LongHeader(const std::string &source, const std::string &out, long lines) {
  std::ifstream in(source);
  std::ofstream o(out);
  char buf[96];
  for (long i = 0; i < lines; i++) {
    snprintf(buf, sizeof buf, "REMARK 999 %-69ld", i);
    o << buf << "\n";
  }
  o << in.rdbuf();
  return out;
}

// True when BENCH_SIZES is unset or names the row.
bool Wanted(const char *row) {
  const char *sizes = getenv("BENCH_SIZES");
  return !sizes || strstr(sizes, row);
}

// One HETATM group of n atoms at the density of organic matter (0.1 atoms per
// cubic angstrom, about three within 2 A of each), without CONECT records.
std::string HeteroCluster(const std::string &out, long n) {
  std::ofstream o(out);
  double side = std::cbrt(n / 0.1);
  unsigned seed = 11;
  auto next = [&seed]() {
    seed = seed * 1103515245u + 12345u;
    return ((seed >> 8) & 0xFFFF) / 65536.0;
  };
  for (long i = 0; i < n; i++) {
    char buf[128];
    snprintf(buf, sizeof buf, "HETATM%5ld  C%-2ld CLU A   1    %8.3f%8.3f%8.3f  1.00 20.00           C",
             (i + 1) % 100000, i % 100, next() * side, next() * side, next() * side);
    o << buf << "\n";
  }
  o << "END\n";
  return out;
}

// Our load and gemmi's read in turn, BENCH_RUNS times each (3 unless set),
// each in a process of its own: the fastest of each, so that both sides
// have the same chances on a shared machine.
void PrintRow(const std::string &f, const char *label) {
  const char *runsText = getenv("BENCH_RUNS");
  int runs = runsText ? atoi(runsText) : 3;
  if (runs < 1) runs = 1;
  Result best{0, 0, 0, 0};
  double g = -1;
  for (int i = 0; i < runs; i++) {
    Result r = Measure(f);
    if (i == 0 || r.seconds < best.seconds) best.seconds = r.seconds;
    best.atoms = r.atoms;
    if (r.peakKb > best.peakKb) best.peakKb = r.peakKb;
    if (r.faults > best.faults) best.faults = r.faults;
    double s = GemmiSeconds(f);
    if (s > 0 && (g < 0 || s < g)) g = s;
  }
  const char *name = strrchr(f.c_str(), '/');
  if (!label) label = name ? name + 1 : f.c_str();
  printf("%-32s %9ld %10.4f %12.1f %8ld %12.4f %10.3f %8.2f\n", label, best.atoms, best.seconds,
         best.peakKb / 1024.0, best.faults, g, best.atoms ? best.seconds * 1e6 / best.atoms : 0.0,
         g > 0 ? best.seconds / g : 0.0);
  fflush(stdout);
}

}  // namespace

int main(int argc, char **argv) {
  if (argc == 4 && strcmp(argv[1], "--load") == 0) return LoadAndReport(atoi(argv[2]), argv[3]);
  std::string source = argc > 1 ? argv[1] : std::string(CELVANE_SOURCE_DIR) + "/tests/fixtures/1tii.pdb";
  // The files of this run in a folder of its own, so runs side by side keep theirs.
  char folder[] = "/tmp/celvane-bench-load-XXXXXX";
  if (!mkdtemp(folder)) return 1;
  const std::string dir = folder;
  printf("%-32s %9s %10s %12s %8s %12s %10s %8s\n", "file", "atoms", "load (s)", "peak (MB)", "faults", "gemmi (s)",
         "us/atom", "ratio");
  if (Wanted("1tii")) PrintRow(source, nullptr);
  if (Wanted("tiled")) {
    std::string tiled = TileStructure(source, dir + "/tiled.pdb", 100000);
    if (!tiled.empty()) PrintRow(tiled, nullptr);
    unlink((dir + "/tiled.pdb").c_str());
  }
  if (Wanted("remarks")) {
    for (long lines : {100000L, 1000000L}) {
      std::string path = LongHeader(source, dir + "/remarks.pdb", lines);
      PrintRow(path, lines == 100000 ? "100,000 REMARK lines, 1tii" : "1,000,000 REMARK lines, 1tii");
      unlink(path.c_str());
    }
  }
  if (!Wanted("slow")) {
    rmdir(folder);
    return 0;
  }

  printf("\n%-32s %9s %10s %12s\n", "slow parts of a load", "atoms", "load (s)", "peak (MB)");
  struct {
    const char *label;
    std::string path;
  } slow[] = {
      {"2,000 incomplete residues", CutResidues(source, dir + "/cut2000.pdb", 2000)},
      {"8,000 incomplete residues", CutResidues(source, dir + "/cut8000.pdb", 8000)},
      {"10,000-atom HETATM group", HeteroCluster(dir + "/cluster.pdb", 10000)},
  };
  for (const auto &s : slow) {
    if (s.path.empty()) continue;
    Result r = Measure(s.path);
    printf("%-32s %9ld %10.4f %12.1f\n", s.label, r.atoms, r.seconds, r.peakKb / 1024.0);
    unlink(s.path.c_str());
  }
  rmdir(folder);
  return 0;
}
