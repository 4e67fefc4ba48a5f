// Analysis commands of celvane-probe (first model of FILE, waters ignored):
//
//   hbonds FILE          hbond  A: chain number residue atom  B: the same  distance  strong|weak
//   ss FILE              residue lines with H, E or -, the "ss" string and the disulfide pairs
//   access FILE          access  chain number residue fraction ("-" without one)
//   phipsi FILE          the table WritePhiPsiTable writes for every group
//   rama FILE [ANCHOR SPAN SEQ]   outliers of levels 2 and 1, then the four loop-check counts
//   select FILE EXPR     EXPR: comma-separated steps (see ApplyStep); prints the selection
//   symop FILE "OP"      the operator applied in the file's CRYST1 cell; atom lines
#include "analysis_commands.h"
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include "model/accessibility.h"
#include "model/hbondtable.h"
#include "model/layers.h"
#include "model/rama.h"
#include "model/records.h"
#include "model/secstruct.h"
#include "model/selection.h"
#include "model/settings.h"
#include "surfaces/symmetry.h"
#include "model/torsions.h"
#include "support/loading.h"
#include "windows/messages.h"

namespace {

// Formats a group as three tab-separated fields: chain, number, name. A blank chain is written as
// "_", so that column is never just a space. The bound is fixed at 64 bytes, so out must have at
// least that much room. The name is copied because its three characters are read one by one and
// need a terminator for %s.
void Residue(const Group *g, char *out) {
  char name[4] = {g->name[0], g->name[1], g->name[2], 0};
  snprintf(out, 64, "%c\t%s\t%s", g->chain == ' ' ? '_' : g->chain, g->number, name);
}

// Copies an atom's name without its blanks, so " CA " comes out as "CA". With hydrogen set, a
// indexes the layer's own hydrogen list and g is not used; otherwise a counts within group g. At
// most four characters and a terminator are written, so out needs five bytes.
void AtomName(const Layer *l, int g, int a, bool hydrogen, char *out) {
  const char *n = hydrogen ? l->hydrogens[a].name : l->atomRecords[g][a].atomName;
  int k = 0;
  for (int i = 0; i < 4 && n[i]; i++)
    if (n[i] != ' ') out[k++] = n[i];
  out[k] = 0;
}

// Loads path into emptied tables while descriptor 1 points at stderr, so what the loader prints
// does not mix with the result lines on stdout.
bool Load(const char *path) {
  ResetForLoading();
  // Flushing before each switch of the descriptor matters: text still in stdio's buffer would
  // otherwise go wherever descriptor 1 points at the time of a later flush.
  fflush(stdout);
  int saved = dup(1);
  dup2(2, 1);
  LoadAllModels(path);
  fflush(stdout);
  dup2(saved, 1);
  close(saved);
  if (lastLayerIndex < 0) {
    fprintf(stderr, "%s: nothing loaded\n", path);
    return false;
  }
  return true;
}

void PrintSelection(short layer) {
  const Layer *l = &layerTable[layer];
  char r[64];
  for (int g = 0; g < l->groupCount; g++) {
    if (!(l->groups[g]->flags & kGroupSelected)) continue;
    Residue(l->groups[g], r);
    printf("selected\t%d\t%s\n", g, r);
  }
  printf("count\t%d\n", CountSelectedGroups(layer));
}

// One selection step: all none invert acidic basic polar nonpolar solvent
// ssbonded helix strand nontrans lacking clashes kind:C chain:C range:A:B
// within:R motif:TEXT core allowed (Ramachandran outliers).
bool ApplyStep(short layer, const std::string &step) {
  // Whole-word steps are compared first, then the prefixed ones. A prefix without its character,
  // such as "kind:", falls through to the final else and counts as unknown. "chain:" uses a single
  // character, so "chain:AB" selects by A.
  auto arg = [&](size_t n) { return step.substr(n); };
  if (step == "all") SelectAll(layer, layer);
  else if (step == "none") SelectNone(layer, layer);
  else if (step == "invert") InvertSelection(layer, layer);
  else if (step == "acidic") SelectAcidic(layer, layer, true);
  else if (step == "basic") SelectBasic(layer, layer, true);
  else if (step == "polar") SelectPolar(layer, layer, true);
  else if (step == "nonpolar") SelectNonPolar(layer, layer, true);
  else if (step == "solvent") SelectSolvent(layer, layer, true);
  else if (step == "ssbonded") SelectSSBonded(layer, layer, true);
  else if (step == "helix") SelectBySSFlags(layer, layer, kGroupHelix, true, true);
  else if (step == "strand") SelectBySSFlags(layer, layer, kGroupStrand, true, true);
  else if (step == "nontrans") SelectNonTrans(layer, layer, true);
  else if (step == "lacking") SelectSidechainsLackingHBond(layer);
  else if (step == "clashes") SelectClashingGroups(layer, false, false, false);
  else if (step == "core") CheckRamaZones(layer, layer, 2, true);
  else if (step == "allowed") CheckRamaZones(layer, layer, 1, true);
  else if (step.rfind("kind:", 0) == 0 && step.size() > 5) SelectGroupKind(layer, layer, (uint8_t)step[5], true);
  else if (step.rfind("chain:", 0) == 0 && step.size() > 6) SelectChain(layer, step[6]);
  else if (step.rfind("range:", 0) == 0) {
    // Both numbers must parse: "range:5:12" gives a = 5 and b = 12, while "range:5" is rejected
    // before the selection is touched.
    int a = 0, b = -1;
    if (sscanf(step.c_str() + 6, "%d:%d", &a, &b) != 2) return false;
    SelectGroupIndexRange(layer, a, b);
  } else if (step.rfind("within:", 0) == 0) SelectNeighborsWithin(layer, atof(arg(7).c_str()));
  else if (step.rfind("motif:", 0) == 0) {
    snprintf(findSequenceText, sizeof findSequenceText, "%s", arg(6).c_str());
    FindSeqMotif(layer);
  } else return false;
  return true;
}

int HBonds() {
  long n = ComputeLayerHBonds(0);
  const Layer *l = &layerTable[0];
  for (int i = 0; i < n; i++) {
    const HBondEntry &e = l->hbonds[i];
    // When side A is a hydrogen, atomA is an index into the layer's hydrogens, and the group is
    // taken from that hydrogen's record instead of the entry's groupA.
    int ga = e.aIsHydrogen ? l->hydrogens[e.atomA].group : e.groupA;
    char ra[64], rb[64], aa[8], ab[8];
    Residue(l->groups[ga], ra);
    Residue(l->groups[e.groupB], rb);
    AtomName(l, ga, e.atomA, e.aIsHydrogen, aa);
    AtomName(l, e.groupB, e.atomB, e.bIsHydrogen, ab);
    // The strength is read back from the bond's colour: an entry with the strong-bond colour
    // prints "strong", and one with another colour prints "weak".
    printf("hbond\t%s\t%s\t%s\t%s\t%.3f\t%s\n", ra, aa, rb, ab, e.distance,
           e.colourIndex == colourIndexTable[kColourStrongHBond] ? "strong" : "weak");
  }
  return 0;
}

int SecondaryStructure() {
  DetectSecondaryStructure(0);
  const Layer *l = &layerTable[0];
  std::string ss;
  char r[64];
  for (int g = 0; g < l->groupCount; g++) {
    const Group *G = l->groups[g];
    // Groups that are not amino acids are left out of both outputs, so the nth letter of the "ss"
    // string belongs to the nth residue line.
    if (!IsAminoAcidResidue(G)) continue;
    // Helix is tested first and wins if both flags are set.
    char c = (G->flags & kGroupHelix) ? 'H' : (G->flags & kGroupStrand) ? 'E' : '-';
    ss += c;
    Residue(G, r);
    printf("residue\t%s\t%c\n", r, c);
  }
  printf("ss\t%s\n", ss.c_str());
  for (int g = 0; g < l->groupCount; g++) {
    const Group *G = l->groups[g];
    // Prints a pair once, from its lower index: for groups 5 and 40 bonded to each other, 40 > 5
    // prints at group 5, and 5 > 40 fails at group 40.
    if (G->disulfidePartner > g) {
      char r2[64];
      Residue(G, r);
      Residue(l->groups[G->disulfidePartner], r2);
      printf("disulfide\t%s\t%s\n", r, r2);
    }
  }
  return 0;
}

int Access() {
  const Layer *l = &layerTable[0];
  double *f = new double[l->groupCount + 1];
  ComputeAccessibleFractions(0, f);
  char r[64];
  for (int g = 0; g < l->groupCount; g++) {
    Residue(l->groups[g], r);
    // A negative fraction marks a group without a value and is printed as "-", which keeps it
    // distinct from a real 0.0000.
    if (f[g] < 0) printf("access\t%s\t-\n", r);
    else printf("access\t%s\t%.4f\n", r, f[g]);
  }
  delete[] f;
  return 0;
}

// The table writer takes a path, so the table goes through a temporary file that is copied to
// stdout. mkstemp creates the file under a unique name; its descriptor is closed at once because
// only the name is needed. The file is removed whether or not the writer succeeds, and the
// writer's result becomes the exit code.
int PhiPsi() {
  SelectAll(0, 0);
  char path[] = "/tmp/celvane-phipsi-XXXXXX";
  int fd = mkstemp(path);
  if (fd < 0) return 1;
  close(fd);
  int rc = WritePhiPsiTable(0, path);
  if (rc == 0) {
    FILE *f = fopen(path, "r");
    char line[512];
    while (f && fgets(line, sizeof line, f)) fputs(line, stdout);
    if (f) fclose(f);
  }
  unlink(path);
  return rc;
}

int Rama(int argc, char **argv) {
  const Layer *l = &layerTable[0];
  char r[64];
  for (short level = 2; level >= 1; level--) {
    // Each pass leaves its outliers in the groups' selection flags, which must be read before the
    // next level's check. A group can be listed under both levels.
    CheckRamaZones(0, 0, level, true);
    for (int g = 0; g < l->groupCount; g++) {
      if (!(l->groups[g]->flags & kGroupSelected)) continue;
      Residue(l->groups[g], r);
      printf("outlier\t%d\t%s\n", level, r);
    }
  }
  // The loop check takes its input from these globals, so they are set before the last call. The
  // defaults start at group 0 and span the whole layer with an empty sequence. ANCHOR counts only
  // when SPAN is given too.
  loopAnchorGroup = 0;
  loopSpan = l->groupCount;
  loopSequence[0] = 0;
  if (argc >= 5) {
    loopAnchorGroup = (uint16_t)atoi(argv[3]);
    loopSpan = (uint16_t)atoi(argv[4]);
    if (argc >= 6) snprintf(loopSequence, sizeof loopSequence, "%s", argv[5]);
  }
  CheckRamaZones(0, 0, 1, false);
  printf("counts\t%d\t%d\t%d\t%d\n", ramaBadCount, ramaBadGlyCount, ramaWeakProCount, ramaBadProCount);
  return 0;
}

// Applies the steps from left to right, each on the selection the previous one left. "all,invert"
// splits at index 3 into "all" and, from index 4, "invert". An empty expression or a trailing
// comma yields an empty step, which is rejected as unknown. The selection is printed only after
// every step has been accepted.
int Select(const char *expr) {
  std::string e = expr;
  size_t start = 0;
  while (start <= e.size()) {
    size_t comma = e.find(',', start);
    std::string step = e.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (!ApplyStep(0, step)) {
      fprintf(stderr, "unknown selection step: %s\n", step.c_str());
      return 2;
    }
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  PrintSelection(0);
  return 0;
}

int SymOp(const char *op) {
  Layer *l = &layerTable[0];
  MapSlot &m = mapSlots[currentMapSlot];
  // The length test keeps the offset of 6, which skips the record name, inside the string. All six
  // cell values must parse; they go straight into the current map slot.
  if (strlen(l->cryst1) < 7 || sscanf(l->cryst1 + 6, "%lf %lf %lf %lf %lf %lf", &m.cell[0], &m.cell[1], &m.cell[2],
                                      &m.cell[3], &m.cell[4], &m.cell[5]) != 6) {
    fprintf(stderr, "no CRYST1 cell\n");
    return 1;
  }
  // The layer is its own reference: the copy stays where the operator puts it.
  short rc = ApplySymOpToLayer(0, 0, op);
  // Messages are printed before the result is tested, so a failed operator still shows what was
  // reported.
  for (const std::string &s : shownMessages) printf("message\t%s\n", s.c_str());
  if (rc) return 1;
  char r[64], a[8];
  for (int g = 0; g < l->groupCount; g++) {
    const Group *G = l->groups[g];
    Residue(G, r);
    for (int i = 0; i < G->atomCount; i++) {
      const Point3D &p = GroupAtoms(G)[i];
      if (IsMissing(p)) continue;
      AtomName(l, g, i, false, a);
      printf("atom\t%s\t%s\t%.4f\t%.4f\t%.4f\n", r, a, p.x, p.y, p.z);
    }
  }
  return 0;
}

}  // namespace

// Returns -1 for a command that is not in the list, before anything is loaded, and 2 for missing
// arguments or a failed load. Otherwise the command's own code comes back. argv[1] is read without
// a check, so the caller must have made sure it exists.
int RunAnalysisCommand(int argc, char **argv) {
  static const char *kCommands[] = {"hbonds", "ss", "access", "phipsi", "rama", "select", "symop"};
  const char *cmd = argv[1];
  bool known = false;
  for (const char *c : kCommands) known = known || strcmp(c, cmd) == 0;
  if (!known) return -1;
  if (argc < 3 || !Load(argv[2])) return 2;
  if (!strcmp(cmd, "hbonds")) return HBonds();
  if (!strcmp(cmd, "ss")) return SecondaryStructure();
  if (!strcmp(cmd, "access")) return Access();
  if (!strcmp(cmd, "phipsi")) return PhiPsi();
  if (!strcmp(cmd, "rama")) return Rama(argc, argv);
  if (argc < 4) return 2;
  if (!strcmp(cmd, "select")) return Select(argv[3]);
  // Reached by elimination, so a name added to kCommands needs its own branch above or it would
  // run as symop.
  return SymOp(argv[3]);
}
