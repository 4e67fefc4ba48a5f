// Times the H-bond table, secondary structure and accessibility on 1tii and
// on a structure of about 100,000 atoms (copies of 1tii), beside DSSP
// (mkdssp) and FreeSASA on the same files in the same run.
//
//   bench_analysis [PATH-TO-1tii.pdb]   (default tests/fixtures/1tii.pdb)
//
// BENCH_SIZES picks rows ("1tii", "large"); BENCH_NO_PEERS=1 leaves DSSP and
// FreeSASA out (mkdssp takes minutes on the large file); accessibility is the
// fastest of BENCH_ROUNDS passes (3), with its processor time and a check on
// its values.
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>
#include "model/accessibility.h"
#include "model/hbondtable.h"
#include "model/layers.h"
#include "model/secstruct.h"
#include "support/loading.h"

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Processor time of this thread.
double ThreadSeconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// Runs argv with its output discarded; seconds taken, or -1 when it failed.
double TimeProgram(std::vector<const char *> argv) {
  argv.push_back(nullptr);
  std::fflush(stdout);  // or the child's freopen writes the parent's buffer again
  auto t0 = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    FILE *null = freopen("/dev/null", "w", stdout);
    FILE *null2 = freopen("/dev/null", "w", stderr);
    (void)null;
    (void)null2;
    execvp(argv[0], const_cast<char *const *>(argv.data()));
    _exit(127);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) < 0) return -1;
  double s = Seconds(t0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? s : -1;
}

// A copy of the ATOM and CRYST1 lines with a header DSSP accepts; copies
// of the structure are laid out 150 A apart, residue numbers offset by 500.
long WriteStructure(const char *from, const std::string &to, int copies) {
  std::ifstream in(from);
  std::vector<std::string> atoms;
  std::string line;
  while (std::getline(in, line))
    if (line.compare(0, 6, "ATOM  ") == 0 && line.size() >= 54) atoms.push_back(line);
  std::ofstream out(to);
  out << "HEADER    BENCHMARK                               01-JAN-00   XXXX              \n";
  long serial = 0;
  for (int k = 0; k < copies; k++) {
    double dx = 150.0 * (k % 3), dy = 150.0 * ((k / 3) % 3), dz = 150.0 * (k / 9);
    for (const std::string &a : atoms) {
      char buf[128];
      int resnum = std::atoi(a.substr(22, 4).c_str()) + 500 * k;
      double x = std::atof(a.substr(30, 8).c_str()) + dx, y = std::atof(a.substr(38, 8).c_str()) + dy,
             z = std::atof(a.substr(46, 8).c_str()) + dz;
      std::snprintf(buf, sizeof buf, "ATOM  %5ld%s%4d%s%8.3f%8.3f%8.3f%s", ++serial % 100000, a.substr(11, 11).c_str(),
                    resnum, a.substr(26, 4).c_str(), x, y, z, a.size() > 54 ? a.substr(54).c_str() : "");
      out << buf << "\n";
    }
    out << "TER\n";
  }
  out << "END\n";
  return serial;
}

void Run(const char *path) {
  ResetForLoading();
  auto t0 = std::chrono::steady_clock::now();
  LoadAllModels(path);
  double load = Seconds(t0);
  if (lastLayerIndex < 0) {
    std::printf("%s: nothing loaded\n", path);
    return;
  }
  long atoms = 0;
  for (int g = 0; g < layerTable[0].groupCount; g++) atoms += layerTable[0].groups[g]->atomCount;
  std::printf("%s: %ld atoms, %d groups (load %.2f s)\n", path, atoms, layerTable[0].groupCount, load);
  t0 = std::chrono::steady_clock::now();
  long n = ComputeLayerHBonds(0, true);
  std::printf("  H-bonds (cell list)        %8.3f s  %ld entries\n", Seconds(t0), n);
  if (atoms < 20000) {
    t0 = std::chrono::steady_clock::now();
    ComputeLayerHBonds(0, false);
    std::printf("  H-bonds (full scan)        %8.3f s\n", Seconds(t0));
  }
  t0 = std::chrono::steady_clock::now();
  DetectSSBonds(0);
  DetectSecondaryStructure(0);
  std::printf("  secondary structure        %8.3f s\n", Seconds(t0));
  // Accessibility: the fastest of BENCH_ROUNDS passes (3 unless set), each
  // size alike, so that a busy machine's pauses count less.
  std::vector<double> f(layerTable[0].groupCount);
  const char *roundsText = getenv("BENCH_ROUNDS");
  int rounds = roundsText ? std::atoi(roundsText) : 3;
  // The processor time of the pass beside it: on a shared machine the wall
  // time of a long pass counts the waits for a processor.
  double accessSeconds = -1, accessCpu = -1;
  for (int r = 0; r < (rounds < 1 ? 1 : rounds); r++) {
    double c0 = ThreadSeconds();
    t0 = std::chrono::steady_clock::now();
    ComputeAccessibleFractions(0, f.data(), true);
    double s = Seconds(t0), c = ThreadSeconds() - c0;
    if (accessSeconds < 0 || s < accessSeconds) accessSeconds = s;
    if (accessCpu < 0 || c < accessCpu) accessCpu = c;
  }
  // A check on the values, bit for bit: their sum and a hash of their bits.
  double sum = 0;
  uint64_t hash = 1469598103934665603ull;
  for (double v : f) {
    if (v >= 0) sum += v;
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    hash = (hash ^ bits) * 1099511628211ull;
  }
  std::printf("  accessibility (cell list)  %8.3f s  (processor %.3f s)  sum %.6f, check %016llx\n", accessSeconds,
              accessCpu, sum, (unsigned long long)hash);
  if (getenv("BENCH_NO_PEERS")) {
    CloseLoadedLayers();
    return;
  }
  std::string dsspOut = std::string(path) + ".dssp";
  std::printf("  mkdssp                     %8.3f s\n", TimeProgram({"mkdssp", "--output-format", "dssp", path,
                                                                     dsspOut.c_str()}));
  unlink(dsspOut.c_str());
  std::printf("  freesasa                   %8.3f s\n", TimeProgram({"freesasa", "--format=rsa", path}));
  CloseLoadedLayers();
}

}  // namespace

int main(int argc, char **argv) {
  const char *source = argc > 1 ? argv[1] : "tests/fixtures/1tii.pdb";
  char dir[] = "/tmp/celvane-bench-XXXXXX";
  if (!mkdtemp(dir)) return 1;
  std::string small = std::string(dir) + "/1tii.pdb", large = std::string(dir) + "/large.pdb";
  WriteStructure(source, small, 1);
  long n = WriteStructure(source, large, 18);
  std::printf("(DSSP and FreeSASA read the same files; the large one holds %ld atoms)\n", n);
  const char *sizes = getenv("BENCH_SIZES");
  if (!sizes || strstr(sizes, "1tii")) Run(small.c_str());
  if (!sizes || strstr(sizes, "large")) Run(large.c_str());
  unlink(small.c_str());
  unlink(large.c_str());
  rmdir(dir);
  return 0;
}
