// celvane-probe energy subcommands:
//
//   celvane-probe energy FILE [TERMS]   the energy report of the first layer
//                                       (TERMS: the flag word, default the
//                                       settings' forceFieldTerms; the report
//                                       bit is always added): "report" and its
//                                       path, then the totals line per term
//   celvane-probe minimize FILE STEPS   steepest descent of every group:
//                                       "step" lines (index, energy, next
//                                       step length), "final" energy, then
//                                       the final coordinates ("atom" lines)
//   celvane-probe ffdump FILE           the prepared layer as the energy
//                                       terms see it, for the GROMACS peer
//                                       test: atoms (nm), bonded terms with
//                                       their parameters, excluded and 1-4
//                                       pairs, Lennard-Jones pair parameters
//                                       and each term's energy
//
// The data folder is $QORTA_BASE (default: the source tree); reports go to
// $QORTA_USRSTUFF (default: a fresh folder under /tmp).
#include <unistd.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>
#include "forcefield/energy.h"
#include "forcefield/energydriver.h"
#include "forcefield/forcefield.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "support/loading.h"
#include "windows/messages.h"

namespace {

// Loads FILE with the program's output on stderr; false when no layer came.
bool LoadQuietly(const char *file) {
  ResetForLoading();
  const char *base = getenv("QORTA_BASE");
  // An empty QORTA_BASE counts as unset, so the source tree is used then too.
  snprintf(baseFolder, sizeof baseFolder, "%s", base && *base ? base : CELVANE_SOURCE_DIR);
  const char *user = getenv("QORTA_USRSTUFF");
  static char tmp[] = "/tmp/celvane-energy-XXXXXX";
  // mkdtemp writes the folder's name over the X's of its argument, which is why tmp is a writable
  // array and not a string literal.
  snprintf(userFolder, sizeof userFolder, "%s", user && *user ? user : mkdtemp(tmp));
  InitForceFieldTables();
  // The flushes on both sides of the load matter: stdout is buffered, so without this one earlier
  // output would end up on stderr, and without the second the loader's remarks would come out on
  // the restored stdout among the result lines.
  fflush(stdout);
  int saved = dup(1);
  dup2(2, 1);
  LoadAllModels(file);
  fflush(stdout);
  dup2(saved, 1);
  close(saved);
  controlLayer = 0;
  return lastLayerIndex >= 0;
}

// Runs f with standard output sent to standard error (the program's remarks).
template <typename F>
auto Quietly(F f) {
  // Same descriptor swap as in LoadQuietly. The result is held in r until stdout is back, so f
  // must return a value; a void callable does not compile.
  fflush(stdout);
  int saved = dup(1);
  dup2(2, 1);
  auto r = f();
  fflush(stdout);
  dup2(saved, 1);
  close(saved);
  return r;
}

// Gets the per-term figures by reading back the report file that ComputeEnergy has just written,
// since the call itself returns only the total.
int Energy(const char *file, const char *terms) {
  if (!LoadQuietly(file)) return 1;
  // Base 0 lets TERMS be decimal, hex with 0x or octal with a leading 0: "0x1F" and "31" give the
  // same word.
  uint16_t word = terms ? uint16_t(strtol(terms, nullptr, 0)) : forceFieldTerms;
  float total = Quietly([&] {
    return ComputeEnergy(0, 0, layerTable[0].groupCount, uint16_t(word | kEnergyReport | kEnergyPrepare | kEnergyRestore));
  });
  printf("report\t%s\n", energyReportPath);
  printf("energy\t%.6f\n", total);
  FILE *f = fopen(energyReportPath, "r");
  char line[512];
  // When the report cannot be opened the loop and the close are skipped, and the energy and
  // message lines still come out.
  while (f && fgets(line, sizeof line, f)) {
    if (strncmp(line, "KJ/mol", 6) != 0) continue;
    const char *names[] = {"bonds", "angles", "torsions", "impropers", "lj", "coulomb", "restraint"};
    double v[7], e;
    // A totals line must yield all eight numbers: seven terms, then the total after "// E=". A
    // line with the terms but no total gives 7 and ends the reading. Blanks in the format match
    // any run of white space, so column widths do not matter.
    if (sscanf(line + 6, "%lf%lf%lf%lf%lf%lf%lf // E=%lf", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &e) != 8)
      break;
    for (int i = 0; i < 7; i++) printf("%s\t%.4f\n", names[i], v[i]);
    printf("total\t%.3f\n", e);
  }
  if (f) fclose(f);
  for (const std::string &m : shownMessages) printf("message\t%s\n", m.c_str());
  return 0;
}

void PrintStep(uint16_t step, float energy, double next) { printf("step\t%u\t%.4f\t%.6f\n", step, energy, next); }

// Prepares the layer once, then descends and prints the coordinates from that same prepared layer,
// without restoring it, so the atom lines include the hydrogen slots.
int Minimize(const char *file, const char *stepsText) {
  if (!LoadQuietly(file)) return 1;
  Layer &L = layerTable[0];
  for (int g = 0; g < L.groupCount; g++) L.groups[g]->flags |= kGroupSelected;
  // Clears the report bit alone and leaves the other terms as set. The complement is computed as
  // an int, hence the cast back to eight bits.
  emTerms = uint8_t(emTerms & ~kEnergyReport);
  if (Quietly([] { return PrepareEnergy(0); }) != 0) {
    printf("message\tthe force field could not be set up\n");
    return 1;
  }
  minimizeStepHook = PrintStep;
  // Not wrapped in Quietly, because PrintStep writes its step lines to stdout during this call.
  // The step count is held in 16 bits, so 65535 is the largest that arrives unchanged.
  float e = MinimizeSteepest(0, uint16_t(atoi(stepsText)));
  printf("final\t%.4f\n", e);
  for (int gi = 0; gi < L.groupCount; gi++) {
    const Group *g = L.groups[gi];
    for (int a = 0; a < g->atomCount + g->hydrogenSlots; a++) {
      Point3D p = GroupAtoms(g)[a];
      if (IsMissing(p)) continue;
      printf("atom\t%d\t%s\t%s\t%s\t%.3f\t%.3f\t%.3f\n", gi, g->name, g->number, L.atomRecords[gi][a].atomName, p.x,
             p.y, p.z);
    }
  }
  for (const std::string &m : shownMessages) printf("message\t%s\n", m.c_str());
  return 0;
}

// Works in two passes over the prepared layer: the first numbers the atoms, the second prints the
// terms and pairs using those numbers. They cannot be merged, as a term may refer to an atom of a
// later group.
int FfDump(const char *file) {
  if (!LoadQuietly(file)) return 1;
  Layer &L = layerTable[0];
  if (Quietly([] { return PrepareEnergy(0); }) != 0) {
    printf("message\tthe force field could not be set up\n");
    return 1;
  }
  // Atoms of the groups that take part, numbered from 1 in group order.
  std::map<std::pair<int, int>, int> index;
  // A set, so each type is kept once and the ljtype lines come out in ascending order.
  std::set<int> types;
  for (int gi = 0; gi < L.groupCount; gi++) {
    const Group *g = L.groups[gi];
    if (!g || g->topologySlot == kNoSlot) continue;
    for (int a = 0; a < g->atomCount + g->hydrogenSlots; a++) {
      const AtomRecord &r = L.atomRecords[gi][a];
      Point3D p = GroupAtoms(g)[a];
      // Taken before the insertion, so the first atom gets 0 + 1 = 1 and 0 stays free to mean "no
      // such atom".
      int n = int(index.size()) + 1;
      index[{gi, a}] = n;
      types.insert(r.forceFieldType);
      printf("atom\t%d\t%d\t%s\t%s\t%s\t%u\t%.6f\t%.9f\t%.9f\t%.9f\n", n, gi, g->number, g->name, r.atomName,
             r.forceFieldType, double(r.charge), p.x, p.y, p.z);
    }
  }
  // Number of an atom given relative to group gi, or 0 when it is not in the index. at(5, -1, 2)
  // looks up atom 2 of group 4; at(0, -1, 2) looks for group -1 and gives 0, so terms reaching
  // beyond the chain's first group or into a group left out above are dropped.
  auto at = [&](int gi, int offset, int atom) {
    auto it = index.find({gi + offset, atom});
    return it == index.end() ? 0 : it->second;
  };
  for (int gi = 0; gi < L.groupCount; gi++) {
    const Group *g = L.groups[gi];
    if (!g || g->topologySlot == kNoSlot) continue;
    const TopologySlot &s = topologySlots[g->topologySlot];
    // A term list may be null, and otherwise ends at an entry whose first atom is kEndMark; the
    // lists below follow the same rule.
    for (const BondTerm *t = s.bonds; t && t->a != kEndMark; t++) {
      int i = at(gi, t->offsetA, t->a), j = at(gi, t->offsetB, t->b);
      if (i && j) printf("bond\t%d\t%d\t%.10g\t%.10g\n", i, j, t->b0, t->kb);
    }
    for (const AngleTerm *t = s.angles; t && t->centre != kEndMark; t++) {
      // The centre is looked up first but printed between the two ends.
      int c = at(gi, t->offsetCentre, t->centre), a = at(gi, t->offsetEnd1, t->end1),
          b = at(gi, t->offsetEnd2, t->end2);
      if (a && b && c) printf("angle\t%d\t%d\t%d\t%.10g\t%.10g\n", a, c, b, t->cosTheta0, t->k);
    }
    for (const ImproperTerm *t = s.impropers; t && t->atoms[0] != kEndMark; t++) {
      int k[4];
      for (int n = 0; n < 4; n++) k[n] = at(gi, t->offsets[n], t->atoms[n]);
      if (k[0] && k[1] && k[2] && k[3])
        printf("improper\t%d\t%d\t%d\t%d\t%.10g\t%.10g\n", k[0], k[1], k[2], k[3], t->xi0, t->k);
    }
    for (const TorsionTerm *t = s.torsions; t && t->atoms[0] != kEndMark; t++) {
      int k[4];
      for (int n = 0; n < 4; n++) k[n] = at(gi, t->offsets[n], t->atoms[n]);
      if (k[0] && k[1] && k[2] && k[3])
        printf("torsion\t%d\t%d\t%d\t%d\t%d\t%.10g\t%.10g\n", k[0], k[1], k[2], k[3], t->multiplicity, t->cosDelta,
               t->k);
    }
    for (int a = 0; a < g->atomCount + g->hydrogenSlots; a++) {
      const AtomRecord &ra = L.atomRecords[gi][a];
      for (const AtomPairEntry *e = ra.pairList; e && e->group != kEndMark; e++) {
        if (!e->partner) continue;
        // Pair entries hold the partner's group as an absolute index, unlike the bonded terms, so
        // the offset is 0.
        int i = at(gi, 0, a), j = at(e->group, 0, e->atom);
        if (!i || !j) continue;
        double c12 = 0, c6 = 0;
        const AtomRecord &rb = L.atomRecords[e->group][e->atom];
        // Types count from 1 but the parameter functions take indices from 0, so type 1 is passed
        // as 0. Excluded pairs skip this call and print zeros.
        if (e->kind == kPair14) Pair14LJParams(ra.forceFieldType - 1u, rb.forceFieldType - 1u, &c12, &c6);
        printf("pair\t%d\t%d\t%d\t%.10g\t%.10g\n", i, j, e->kind, c6, c12);
      }
    }
  }
  for (int a : types)
    for (int b : types) {
      double c12, c6;
      PairLJParams(a - 1, b - 1, &c12, &c6);
      printf("ljtype\t%d\t%d\t%.10g\t%.10g\n", a, b, c6, c12);
    }
  // Coulomb has no line of its own; it is asked for together with Lennard-Jones, so its share is
  // the ljcoulomb figure minus the lj one.
  const struct {
    const char *name;
    uint16_t flags;
  } terms[] = {{"bonds", kEnergyBonds}, {"angles", kEnergyAngles}, {"torsions", kEnergyTorsions},
               {"impropers", kEnergyImpropers}, {"lj", kEnergyLennardJones},
               {"ljcoulomb", kEnergyLennardJones | kEnergyCoulomb}};
  for (const auto &t : terms)
    printf("energy\t%s\t%.6f\n", t.name, double(ComputeEnergy(0, 0, L.groupCount, t.flags)));
  // Comes last because the pair lists, topology slots and energies above are all read from the
  // prepared layer.
  RestoreAfterEnergy(0);
  return 0;
}

}  // namespace

// The argument count is tested before argv[1] is read. A known command with the wrong number of
// arguments also gives -1, the same as an unknown one.
int RunEnergyCommand(int argc, char **argv) {
  if (argc >= 3 && argc <= 4 && strcmp(argv[1], "energy") == 0) return Energy(argv[2], argc == 4 ? argv[3] : nullptr);
  if (argc == 4 && strcmp(argv[1], "minimize") == 0) return Minimize(argv[2], argv[3]);
  if (argc == 3 && strcmp(argv[1], "ffdump") == 0) return FfDump(argv[2]);
  return -1;
}
