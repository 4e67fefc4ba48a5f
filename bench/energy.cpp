// Times one full force-field energy evaluation and 100 steepest-descent
// steps on 1ubq and on 1tii, beside GROMACS (gromos43a1 from pdb2gmx, plain
// cut-off in a large box) doing a rerun and 100 steps of `steep` on the same
// structures in the same run.
//
//   bench_energy [FIXTURE-FOLDER]   (default tests/fixtures)
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include "forcefield/energydriver.h"
#include "forcefield/forcefield.h"
#include "model/layers.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "support/loading.h"

namespace {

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

void Program(const std::string &pdb) {
  ResetForLoading();
  snprintf(baseFolder, sizeof baseFolder, "%s", CELVANE_SOURCE_DIR);
  char tmp[] = "/tmp/bench-energy-XXXXXX";
  snprintf(userFolder, sizeof userFolder, "%s", mkdtemp(tmp));
  if (LoadAllModelsQuietly(pdb.c_str()) < 1) {
    printf("  cannot load %s\n", pdb.c_str());
    return;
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
  t0 = std::chrono::steady_clock::now();
  float last = MinimizeSteepest(0, 100);
  double steep = Seconds(t0);
  printf("  Celvane: %d atoms, set-up %.3f s, one energy %.4f s (%.1f kJ/mol), 100 steps %.3f s (%.1f kJ/mol)\n",
         atoms, prepare, one, e, steep, last);
}

void Gromacs(const std::string &pdb) {
  char tmp[] = "/tmp/bench-gmx-XXXXXX";
  std::string work = mkdtemp(tmp), log = work + "/log.txt";
  std::string cd = "cd " + work + " && ";
  std::string prep = cd + "grep -E '^(ATOM|TER|END)' " + pdb +
                     " > in.pdb && gmx -quiet pdb2gmx -f in.pdb -o conf.gro -p topol.top -ff gromos43a1 "
                     "-water none -ignh && gmx -quiet editconf -f conf.gro -o box.gro -d 3.5";
  const char *common =
      "cutoff-scheme=Verlet\\ncoulombtype=Cut-off\\ncoulomb-modifier=None\\nvdw-modifier=None\\n"
      "rcoulomb=3\\nrvdw=3\\nrlist=3\\nverlet-buffer-tolerance=-1\\nepsilon-r=1\\nnstcalcenergy=1\\n";
  std::string mdp = cd + "printf 'integrator=md\\nnsteps=0\\n" + common + "' > rerun.mdp && printf 'integrator=steep\\n" +
                    "nsteps=100\\nemtol=0\\n" + common + "' > steep.mdp";
  if (TimeShell(prep, log) < 0 || TimeShell(mdp, log) < 0 ||
      TimeShell(cd + "gmx -quiet grompp -f rerun.mdp -c box.gro -p topol.top -o rerun.tpr -maxwarn 10", log) < 0 ||
      TimeShell(cd + "gmx -quiet grompp -f steep.mdp -c box.gro -p topol.top -o steep.tpr -maxwarn 10", log) < 0) {
    printf("  GROMACS: set-up failed (see %s)\n", log.c_str());
    return;
  }
  double rerun = TimeShell(cd + "gmx -quiet mdrun -nt 1 -s rerun.tpr -rerun box.gro -deffnm rerun", log);
  double steep = TimeShell(cd + "gmx -quiet mdrun -nt 1 -s steep.tpr -deffnm steep", log);
  if (rerun < 0 || steep < 0) {
    bool rdtscp = std::system(("grep -q rdtscp " + log).c_str()) == 0;
    printf("  GROMACS: mdrun %s (see %s)\n", rdtscp ? "refuses this CPU (built for rdtscp)" : "failed", log.c_str());
    return;
  }
  printf("  GROMACS: rerun %.3f s, 100 steps of steep %.3f s (whole mdrun runs, start-up included)\n", rerun, steep);
}

}  // namespace

int main(int argc, char **argv) {
  std::string folder = argc > 1 ? argv[1] : std::string(CELVANE_SOURCE_DIR) + "/tests/fixtures";
  for (const char *name : {"1ubq.pdb", "1tii.pdb"}) {
    printf("%s\n", name);
    Program(folder + "/" + name);
    Gromacs(folder + "/" + name);
  }
  return 0;
}
