// Times one full force-field energy evaluation and 100 steepest-descent
// steps on 1ubq and on 1tii, beside GROMACS (gromos43a1 from pdb2gmx, plain
// cut-off in a large box) doing a rerun and 100 steps of `steep` on the same
// structures in the same run.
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
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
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

// Seconds of the 100 steps, or -1.
double Program(const std::string &pdb) {
  ResetForLoading();
  snprintf(baseFolder, sizeof baseFolder, "%s", CELVANE_SOURCE_DIR);
  char tmp[] = "/tmp/bench-energy-XXXXXX";
  snprintf(userFolder, sizeof userFolder, "%s", mkdtemp(tmp));
  if (LoadAllModelsQuietly(pdb.c_str()) < 1) {
    printf("  cannot load %s\n", pdb.c_str());
    return -1;
  }
  for (int g = 0; g < layerTable[0].groupCount; g++) layerTable[0].groups[g]->flags |= kGroupSelected;
  auto t0 = std::chrono::steady_clock::now();
  PrepareEnergy(0);
  double prepare = Seconds(t0);
  // The best of three: the machine may be shared.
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
  printf("  Celvane: %d atoms, set-up %.3f s, one energy %.4f s (%.1f kJ/mol), 100 steps %.3f s (%.1f kJ/mol), "
         "fastest step %.2f ms\n",
         atoms, prepare, one, e, steep, last, fastestStep * 1e3);
  return steep;
}

// The gmx program as a shell word.
std::string GmxCommand() {
  const char *named = getenv("CELVANE_GMX");
  if (!named || !*named) return "gmx";
  std::string quoted = "'";
  for (const char *c = named; *c; c++) quoted += *c == '\'' ? std::string("'\\''") : std::string(1, *c);
  return quoted + "'";
}

// Seconds of the steep run for 100 steps, or -1.
double Gromacs(const std::string &pdb) {
  const std::string gmx = GmxCommand() + " -quiet ";
  char tmp[] = "/tmp/bench-gmx-XXXXXX";
  std::string work = mkdtemp(tmp), log = work + "/log.txt";
  std::string cd = "cd " + work + " && ";
  std::string prep = cd + "grep -E '^(ATOM|TER|END)' " + pdb +
                     " > in.pdb && " + gmx + "pdb2gmx -f in.pdb -o conf.gro -p topol.top -ff gromos43a1 "
                     "-water none -ignh && " + gmx + "editconf -f conf.gro -o box.gro -d 3.5";
  const char *common =
      "cutoff-scheme=Verlet\\ncoulombtype=Cut-off\\ncoulomb-modifier=None\\nvdw-modifier=None\\n"
      "rcoulomb=3\\nrvdw=3\\nrlist=3\\nverlet-buffer-tolerance=-1\\nepsilon-r=1\\nnstcalcenergy=1\\n";
  std::string mdp = cd + "printf 'integrator=md\\nnsteps=0\\n" + common + "' > rerun.mdp && printf 'integrator=steep\\n" +
                    "nsteps=100\\nemtol=0\\n" + common + "' > steep.mdp";
  if (TimeShell(prep, log) < 0 || TimeShell(mdp, log) < 0 ||
      TimeShell(cd + gmx + "grompp -f rerun.mdp -c box.gro -p topol.top -o rerun.tpr -maxwarn 10", log) < 0 ||
      TimeShell(cd + gmx + "grompp -f steep.mdp -c box.gro -p topol.top -o steep.tpr -maxwarn 10", log) < 0) {
    printf("  GROMACS: set-up failed (see %s)\n", log.c_str());
    return -1;
  }
  double rerun = TimeShell(cd + gmx + "mdrun -nt 1 -s rerun.tpr -rerun box.gro -deffnm rerun", log);
  double steep = TimeShell(cd + gmx + "mdrun -nt 1 -s steep.tpr -deffnm steep", log);
  if (rerun < 0 || steep < 0) {
    bool rdtscp = std::system(("grep -q rdtscp " + log).c_str()) == 0;
    printf("  GROMACS: mdrun %s (see %s)\n", rdtscp ? "refuses this CPU (built for rdtscp)" : "failed", log.c_str());
    return -1;
  }
  // How far steep went: its log ends "... in N steps".  Single precision
  // stops it early ("converged to machine precision"), so its time is also
  // given for 100 steps: start-up (the rerun's time) and each step at the
  // pace it ran.
  int done = 0;
  if (FILE *f = popen(("grep -oE 'in [0-9]+ steps' " + work + "/steep.log | tail -1").c_str(), "r")) {
    if (fscanf(f, "in %d", &done) != 1) done = 0;
    pclose(f);
  }
  const double scaled = done > 0 ? rerun + (steep - rerun) * 100 / done : steep;
  printf("  GROMACS: rerun %.3f s, steep %.3f s for %d steps, %.3f s for 100 (whole mdrun runs, start-up included)\n",
         rerun, steep, done, scaled);
  return scaled;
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
      const double ours = Program(pdb), theirs = gromacs ? Gromacs(pdb) : -1;
      if (ours > 0 && theirs > 0) printf("  100 steps, Celvane / GROMACS: %.2f\n", ours / theirs);
    }
  }
  return 0;
}
