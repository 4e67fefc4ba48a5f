// Times one force-field energy evaluation and 100 steepest-descent steps on
// 1ubq and on 1tii, beside GROMACS (gromos43a1 from pdb2gmx) doing a rerun
// and 100 steps of `steep` on the same structures in the same run.  Both
// sides count every pair: GROMACS's plain cut-off lies beyond the molecule's
// widest pair, in a box more than twice that, so no pair is cut and no
// periodic image is met.  Both run on one thread.  GROMACS's rerun is its
// start-up and one evaluation; its steep run's time less the rerun's is
// what its steps took, given for 100 steps.
//
//   bench_energy [FIXTURE-FOLDER]   (default tests/fixtures)
//
// CELVANE_GMX names the gmx program to time (default: gmx on the search
// path), for a GROMACS built for this CPU; BENCH_ROUNDS=N runs N rounds, the
// two programs in turn; BENCH_SIZES=1ubq picks structures; BENCH_NO_GMX=1
// leaves GROMACS out.
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "forcefield/energydriver.h"
#include "forcefield/forcefield.h"
#include "model/layers.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "support/loading.h"

namespace {

// The fastest step of a descent (the machine is shared: the best step
// shows the program's own pace).
std::chrono::steady_clock::time_point lastStep;
double fastestStep;

void TimeStep(uint16_t, float, double) {
  const auto now = std::chrono::steady_clock::now();
  fastestStep = std::min(fastestStep, std::chrono::duration<double>(now - lastStep).count());
  lastStep = now;
}

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Runs a shell command with its output in log; seconds taken, or -1 when it
// failed.
double TimeShell(const std::string &command, const std::string &log) {
  std::fflush(stdout);
  auto t0 = std::chrono::steady_clock::now();
  int status = std::system(("(" + command + ") >>" + log + " 2>&1").c_str());
  double s = Seconds(t0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? s : -1;
}

// Seconds of the 100 steps, or -1; *commandSeconds gets Compute Energy's.
double Program(const std::string &pdb, double *commandSeconds) {
  ResetForLoading();
  snprintf(baseFolder, sizeof baseFolder, "%s", CELVANE_SOURCE_DIR);
  char tmp[] = "/tmp/bench-energy-XXXXXX";
  snprintf(userFolder, sizeof userFolder, "%s", mkdtemp(tmp));
  if (LoadAllModelsQuietly(pdb.c_str()) < 1) {
    printf("  cannot load %s\n", pdb.c_str());
    return -1;
  }
  for (int g = 0; g < layerTable[0].groupCount; g++) layerTable[0].groups[g]->flags |= kGroupSelected;
  // Tools > Compute Energy's evaluation: set-up (hydrogens, topology, nm),
  // every term, back to angstroms; the best of three, the machine may be
  // shared.
  double command = 1e30;
  for (int k = 0; k < 3; k++) {
    const auto t = std::chrono::steady_clock::now();
    ComputeEnergy(0, 0, layerTable[0].groupCount, 0x6F | 0x100 | 0x200);
    command = std::min(command, Seconds(t));
  }
  auto t0 = std::chrono::steady_clock::now();
  PrepareEnergy(0);
  double prepare = Seconds(t0);
  // The evaluation alone, on the prepared layer.
  float e = 0;
  double one = 1e30;
  for (int k = 0; k < 3; k++) {
    t0 = std::chrono::steady_clock::now();
    e = ComputeEnergy(0, 0, layerTable[0].groupCount, 0x6F);
    one = std::min(one, Seconds(t0));
  }
  for (int g = 0; g < layerTable[0].groupCount; g++)
    for (int a = 0; a < layerTable[0].groups[g]->atomCount + layerTable[0].groups[g]->hydrogenSlots; a++)
      layerTable[0].atomRecords[g][a].force = {0, 0, 0};
  int atoms = 0;
  for (int g = 0; g < layerTable[0].groupCount; g++)
    atoms += layerTable[0].groups[g]->atomCount + layerTable[0].groups[g]->hydrogenSlots;
  emTerms = 0x6F;
  emStopOnDeltaE = emStopOnForce = 0;
  fastestStep = 1e30;
  minimizeStepHook = TimeStep;
  t0 = lastStep = std::chrono::steady_clock::now();
  float last = MinimizeSteepest(0, 100);
  double steep = Seconds(t0);
  minimizeStepHook = nullptr;
  printf("  Celvane: %d atoms, Compute Energy (set-up, evaluation, restore) %.4f s; set-up %.3f s, one evaluation "
         "%.4f s (%.1f kJ/mol), 100 steps %.3f s (%.1f kJ/mol), fastest step %.2f ms\n",
         atoms, command, prepare, one, e, steep, last, fastestStep * 1e3);
  if (commandSeconds) *commandSeconds = command;
  return steep;
}

// The widest distance between two atoms of a .gro file (nm), 0 when none.
double WidestPair(const std::string &gro) {
  FILE *f = fopen(gro.c_str(), "r");
  if (!f) return 0;
  std::vector<double> x, y, z;
  char line[256];
  int n = 0;
  if (fgets(line, sizeof line, f) && fgets(line, sizeof line, f)) n = atoi(line);
  for (int i = 0; i < n && fgets(line, sizeof line, f); i++) {
    if (strlen(line) < 44) break;
    auto field = [&](int at) { return atof(std::string(line + at, 8).c_str()); };
    x.push_back(field(20)), y.push_back(field(28)), z.push_back(field(36));
  }
  fclose(f);
  double widest = 0;
  for (size_t i = 0; i < x.size(); i++)
    for (size_t j = i + 1; j < x.size(); j++) {
      const double dx = x[i] - x[j], dy = y[i] - y[j], dz = z[i] - z[j];
      widest = std::max(widest, dx * dx + dy * dy + dz * dz);
    }
  return std::sqrt(widest);
}

// The gmx program as a shell word.
std::string GmxCommand() {
  const char *named = getenv("CELVANE_GMX");
  if (!named || !*named) return "gmx";
  std::string quoted = "'";
  for (const char *c = named; *c; c++) quoted += *c == '\'' ? std::string("'\\''") : std::string(1, *c);
  return quoted + "'";
}

// Seconds of 100 steep steps (start-up and first evaluation taken off), or
// -1; *rerunSeconds gets the rerun's (start-up and one evaluation).
double Gromacs(const std::string &pdb, double *rerunSeconds) {
  const std::string gmx = GmxCommand() + " -quiet ";
  char tmp[] = "/tmp/bench-gmx-XXXXXX";
  std::string work = mkdtemp(tmp), log = work + "/log.txt";
  std::string cd = "cd " + work + " && ";
  std::string prep = cd + "grep -E '^(ATOM|TER|END)' " + pdb + " > in.pdb && " + gmx +
                     "pdb2gmx -f in.pdb -o conf.gro -p topol.top -ff gromos43a1 -water none -ignh";
  if (TimeShell(prep, log) < 0) {
    printf("  GROMACS: set-up failed (see %s)\n", log.c_str());
    return -1;
  }
  // Every pair: the cut-off beyond the widest pair, the box more than twice
  // the cut-off (no pair reaches a periodic image).
  const double cutoff = std::ceil((WidestPair(work + "/conf.gro") + 0.5) * 10) / 10;
  const double box = 2 * cutoff + 0.5;
  char sizes[512];
  snprintf(sizes, sizeof sizes,
           "cutoff-scheme=Verlet\\ncoulombtype=Cut-off\\ncoulomb-modifier=None\\nvdw-modifier=None\\n"
           "rcoulomb=%.1f\\nrvdw=%.1f\\nrlist=%.1f\\nverlet-buffer-tolerance=-1\\nepsilon-r=1\\nnstcalcenergy=1\\n",
           cutoff, cutoff, cutoff);
  const std::string common = sizes;
  std::string mdp = cd + "printf 'integrator=md\\nnsteps=0\\n" + common + "' > rerun.mdp && printf 'integrator=steep\\n" +
                    "nsteps=100\\nemtol=0\\n" + common + "' > steep.mdp";
  const std::string centre = cd + gmx + "editconf -f conf.gro -o box.gro -c -box " + std::to_string(box);
  if (TimeShell(centre, log) < 0 || TimeShell(mdp, log) < 0 ||
      TimeShell(cd + gmx + "grompp -f rerun.mdp -c box.gro -p topol.top -o rerun.tpr -maxwarn 10", log) < 0 ||
      TimeShell(cd + gmx + "grompp -f steep.mdp -c box.gro -p topol.top -o steep.tpr -maxwarn 10", log) < 0) {
    printf("  GROMACS: set-up failed (see %s)\n", log.c_str());
    return -1;
  }
  const std::string one = "OMP_NUM_THREADS=1 ";
  double rerun = TimeShell(cd + one + gmx + "mdrun -nt 1 -s rerun.tpr -rerun box.gro -deffnm rerun", log);
  double steep = TimeShell(cd + one + gmx + "mdrun -nt 1 -s steep.tpr -deffnm steep", log);
  if (rerun < 0 || steep < 0) {
    bool rdtscp = std::system(("grep -q rdtscp " + log).c_str()) == 0;
    printf("  GROMACS: mdrun %s (see %s)\n", rdtscp ? "refuses this CPU (built for rdtscp)" : "failed", log.c_str());
    return -1;
  }
  // How far steep went: its log ends "... in N steps".  Single precision
  // stops it early ("converged to machine precision"), so its steps are
  // given for 100: its time less the rerun's (start-up and the first
  // evaluation), at the pace its steps ran.
  int done = 0;
  if (FILE *f = popen(("grep -oE 'in [0-9]+ steps' " + work + "/steep.log | tail -1").c_str(), "r")) {
    if (fscanf(f, "in %d", &done) != 1) done = 0;
    pclose(f);
  }
  const double steps = done > 0 ? (steep - rerun) * 100 / done : steep - rerun;
  printf("  GROMACS: cut-off %.1f nm in a %.1f nm box, rerun %.3f s (start-up and one evaluation), steep %.3f s for %d "
         "steps, %.3f s for 100 without the start-up\n",
         cutoff, box, rerun, steep, done, steps);
  if (rerunSeconds) *rerunSeconds = rerun;
  return steps;
}

}  // namespace

int main(int argc, char **argv) {
  std::string folder = argc > 1 ? argv[1] : std::string(CELVANE_SOURCE_DIR) + "/tests/fixtures";
  const int rounds = getenv("BENCH_ROUNDS") ? std::max(1, atoi(getenv("BENCH_ROUNDS"))) : 1;
  const char *sizes = getenv("BENCH_SIZES");
  const bool gromacs = !getenv("BENCH_NO_GMX");
  for (int round = 1; round <= rounds; round++) {
    for (const char *name : {"1ubq", "1tii"}) {
      if (sizes && !strstr(sizes, name)) continue;
      const std::string pdb = folder + "/" + name + ".pdb";
      printf("%s.pdb (round %d)\n", name, round);
      double command = -1, rerun = -1;
      const double ours = Program(pdb, &command), theirs = gromacs ? Gromacs(pdb, &rerun) : -1;
      if (command > 0 && rerun > 0) printf("  one energy, Celvane / GROMACS rerun: %.2f\n", command / rerun);
      if (ours > 0 && theirs > 0) printf("  100 steps, Celvane / GROMACS: %.2f\n", ours / theirs);
    }
  }
  return 0;
}
