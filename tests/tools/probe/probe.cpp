// celvane-probe: loads files with the program's own readers on the headless
// host and prints the layers as text.
//
//   celvane-probe dump [options] FILE...
//     --models N        answer the model-count question with N
//     --keep-solvent    read waters (the loading default ignores them)
//     --sequence        read the files as raw sequences
//     --library PATH    rotamer library (default: $QORTA_BASE/_stuff_/Rotolib.aa)
//     --no-rebuild      leave incomplete side chains as read
//
//   celvane-probe write FILE OUT        load FILE, save layer 0 with the program's writer
//   celvane-probe write --sequence FASTA OUT
//                                       load FASTA as Load Raw Sequence does, then save it
//   celvane-probe project OUT FILE...   load the files, save every layer as a project
//   celvane-probe reset [--seed N] FILE load, move the layer at random, reset its
//                                       orientation and print "atom" lines: chain,
//                                       number, name, x, y, z (9 decimals)
//   celvane-probe thread FILE FASTA     load FILE, then FASTA as the raw sequence, thread
//                                       it onto FILE and print its "atom" lines: number,
//                                       residue, name, x, y, z (9 decimals)
//   celvane-probe fit FILE1 FILE2       select every CA of both layers, fit the
//                                       second onto the first; prints "rms" and
//                                       "angles" (a1 a2 a3, radians)
//
// One line per atom: layer, group, chain, residue, number, atom, element, x, y,
// z, occupancy, B-factor ("-" none), group flags (hex); then "bond" and
// "hydrogen" lines, then "message" lines for every alert the load raised.
// Reader remarks (standard output of the program) go to standard error.
// The loop commands (loops, dbloops) are described in loop_commands.cpp.
// The analysis commands (hbonds, ss, access, phipsi, rama, select, symop) are
// described in analysis_commands.cpp, the display command (scene) in
// display_commands.cpp.
#include <unistd.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "building/threadmodel.h"
#include "model/frames.h"
#include "building/rotamers.h"
#include "building/superpose.h"
#include "model/transform.h"
#include "model/load.h"
#include "model/pdbread.h"
#include "model/pdbwrite.h"
#include "model/session.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "support/loading.h"
#include "analysis_commands.h"
#include "display_commands.h"
#include "align_commands.h"
#include "mutate_commands.h"
#include "loop_commands.h"
#include "support/dialogs.h"
#include "windows/messages.h"

static void Trimmed(const char *in, int n, char *out) {
  int k = 0;
  for (int i = 0; i < n && in[i]; i++)
    if (in[i] != ' ') out[k++] = in[i];
  out[k] = 0;
}

static void Coordinate(double v, bool missing) {
  if (missing)
    printf("\t-");
  else
    printf("\t%.3f", v);
}

static void DumpLayer(short layer) {
  Layer *l = &layerTable[layer];
  for (int gi = 0; gi < l->groupCount; gi++) {
    const Group *g = l->groups[gi];
    const AtomRecord *r = l->atomRecords[gi];
    const Point3D *p = GroupAtoms(g);
    char resname[8], name[8];
    Trimmed(g->name, 3, resname);
    for (int i = 0; i < g->atomCount; i++) {
      Trimmed(r[i].atomName, 4, name);
      const ElementInfo &e = elementTable[r[i].element < 104 ? r[i].element : 0];
      char sym[3] = {e.symbol[0], e.symbol[1], 0};
      bool missing = IsMissing(p[i]);
      printf("%d\t%d\t%c\t%s\t%s\t%s\t%s", layer, gi, g->chain, resname, g->number, name, sym);
      Coordinate(p[i].x, missing);
      Coordinate(p[i].y, missing);
      Coordinate(p[i].z, missing);
      printf("\t%.2f", r[i].occupancy / 100.0);
      if (r[i].bFactor == 9999)
        printf("\t-");
      else
        printf("\t%.2f", r[i].bFactor / 100.0);
      printf("\t%x\n", g->flags);
    }
  }
  for (int gi = 0; gi < l->groupCount; gi++) {
    const Group *g = l->groups[gi];
    for (int b = 0; b < g->bondCount; b++)
      printf("bond\t%d\t%d\t%u\t%u\t%u\n", layer, gi, g->bonds[b].atom, g->bonds[b].partnerGroup,
             g->bonds[b].partnerAtom);
    if (g->flags & 0x100) printf("link\t%d\t%d\t%d\n", layer, gi, gi + 1);
  }
  for (int h = 0; h < l->hydrogenCount; h++) {
    const HydrogenEntry &e = l->hydrogens[h];
    char name[8];
    Trimmed(e.name, 4, name);
    printf("hydrogen\t%d\t%u\t%s\t%u\t%.3f\t%.3f\t%.3f\n", layer, e.group, name, e.parentAtom, e.position.x,
           e.position.y, e.position.z);
  }
}

// Loads a file through the program's load front end, without a chooser; a
// raw sequence the way Load Raw Sequence and the recent-files list do.
// Reader remarks go to standard error, as for dump.
static void LoadThroughFrontEnd(const char *path, bool sequence = false) {
  snprintf(pathBuffer, sizeof pathBuffer, "%s", path);
  fflush(stdout);
  int saved = dup(1);
  dup2(2, 1);
  sequenceLoadMode = sequence ? 1 : 0;
  LoadStructureFiles(sequence ? kLoadSequence : kLoadStructure, false, true);
  sequenceLoadMode = 0;
  fflush(stdout);
  dup2(saved, 1);
  close(saved);
}

// A rigid move at random: angles in (-pi, pi], shifts within 50 angstroms.
static void MoveAtRandom(unsigned seed) {
  srand(seed);
  for (int step = 0; step < 5; step++) {
    auto r = [] { return rand() / (double)RAND_MAX * 2 - 1; };
    Point3D pre{r() * 50, r() * 50, r() * 50}, post{r() * 50, r() * 50, r() * 50};
    TransformLayersEuler(1u, pre, post, r() * 3.14159, r() * 3.14159, r() * 3.14159, false);
  }
}

// Selects every amino acid with a CA in the layer.
static void SelectCAGroups(short layer) {
  Layer &L = layerTable[layer];
  for (int i = 0; i < L.groupCount; i++) {
    Group *g = L.groups[i];
    bool amino = g->code >= 'A' && g->code <= 'Y' && g->code != 'X' && g->atomCount > 1;
    g->flags = amino ? g->flags | 0x10 : g->flags & ~0x10u;
  }
}

// The paired CA positions of the selected groups of two layers.
static void SelectedCAPairs(std::vector<Point3D> *a, std::vector<Point3D> *b) {
  a->clear();
  b->clear();
  std::vector<Point3D> *sides[2] = {a, b};
  for (int l = 0; l < 2; l++)
    for (int i = 0; i < layerTable[l].groupCount; i++)
      if (layerTable[l].groups[i]->flags & 0x10) sides[l]->push_back(GroupAtoms(layerTable[l].groups[i])[1]);
}

static int RunCommand(const char *command, const std::vector<const char *> &args, unsigned seed) {
  if (strcmp(command, "write") == 0 && args.size() == 3 && strcmp(args[0], "--sequence") == 0) {
    LoadThroughFrontEnd(args[1], true);
    if (lastLayerIndex < 0) return 1;
    return SaveLayerToFile(0, args[2], true);
  }
  if (strcmp(command, "write") == 0 && args.size() == 2) {
    LoadThroughFrontEnd(args[0]);
    if (lastLayerIndex < 0) return 1;
    return SaveLayerToFile(0, args[1], true);
  }
  if (strcmp(command, "project") == 0 && args.size() >= 2) {
    for (size_t i = 1; i < args.size(); i++) LoadThroughFrontEnd(args[i]);
    return SaveProjectToFile(args[0]);
  }
  if (strcmp(command, "reset") == 0 && args.size() == 1) {
    LoadThroughFrontEnd(args[0]);
    if (lastLayerIndex < 0) return 1;
    MoveAtRandom(seed);
    ResetOrientation(0, false);
    // Full precision: the reset must bring every atom back to its file place.
    const Layer &L = layerTable[0];
    for (int gi = 0; gi < L.groupCount; gi++) {
      const Group *g = L.groups[gi];
      for (int a = 0; a < g->atomCount; a++) {
        Point3D p = GroupAtoms(g)[a];
        if (IsMissing(p)) continue;
        char name[8];
        Trimmed(L.atomRecords[gi][a].atomName, 4, name);
        printf("atom\t%c\t%s\t%s\t%.9f\t%.9f\t%.9f\n", g->chain, g->number, name, p.x, p.y, p.z);
      }
    }
    return 0;
  }
  if (strcmp(command, "thread") == 0 && args.size() == 2) {
    LoadThroughFrontEnd(args[0]);
    LoadThroughFrontEnd(args[1], true);
    if (lastLayerIndex != 1) return 1;
    ThreadModelOnReference(0, 1);
    const Layer &L = layerTable[1];
    for (int gi = 0; gi < L.groupCount; gi++) {
      const Group *g = L.groups[gi];
      for (int a = 0; a < g->atomCount; a++) {
        Point3D p = GroupAtoms(g)[a];
        if (IsMissing(p)) continue;
        char name[8];
        Trimmed(L.atomRecords[gi][a].atomName, 4, name);
        printf("atom\t%s\t%s\t%s\t%.9f\t%.9f\t%.9f\n", g->number, g->name, name, p.x, p.y, p.z);
      }
    }
    return 0;
  }
  if (strcmp(command, "fit") == 0 && args.size() == 2) {
    LoadThroughFrontEnd(args[0]);
    LoadThroughFrontEnd(args[1]);
    if (lastLayerIndex != 1) return 1;
    fitAtomSet = 0;
    SelectCAGroups(0);
    SelectCAGroups(1);
    std::vector<Point3D> ref, mov;
    SelectedCAPairs(&ref, &mov);
    if (ref.size() != mov.size() || ref.size() < 3) return 1;
    Point3D centre;
    FitAngles angles = FitPointSets(ref.data(), mov.data(), (unsigned)ref.size(), -1, &centre, 0, false);
    if (FitFromSelection(0, 1)) return 1;
    SelectedCAPairs(&ref, &mov);
    double sum = 0;
    for (size_t k = 0; k < ref.size(); k++) sum += SquaredDistance(ref[k], mov[k]);
    printf("rms\t%.6f\n", sqrt(sum / ref.size()));
    printf("angles\t%.9f\t%.9f\t%.9f\n", angles.a1, angles.a2, angles.a3);
    return 0;
  }
  fprintf(stderr, "usage: celvane-probe write [--sequence] FILE OUT | project OUT FILE... | reset [--seed N] FILE | thread FILE FASTA | fit FILE1 FILE2 | align FILE1 FILE2 | salign FILE1 FILE2\n");
  return 2;
}

int ForceFieldProbe(const char *command, const char *file);
int RunMapCommand(int argc, char **argv);
int RunMeasureCommand(int argc, char **argv);
int RunEnergyCommand(int argc, char **argv);

int main(int argc, char **argv) {
  if (argc == 3 && (strcmp(argv[1], "ffsetup") == 0 || strcmp(argv[1], "hydrogens") == 0))
    return ForceFieldProbe(argv[1], argv[2]);
  if (argc >= 2) {
    int rc = RunAnalysisCommand(argc, argv);
    if (rc >= 0) return rc;
    rc = RunDisplayCommand(argc, argv);
    if (rc >= 0) return rc;
    rc = RunMapCommand(argc, argv);
    if (rc >= 0) return rc;
    rc = RunAlignCommand(argc, argv);
    if (rc >= 0) return rc;
    rc = RunMutateCommand(argc, argv);
    if (rc >= 0) return rc;
    if ((rc = RunMeasureCommand(argc, argv)) >= 0) return rc;
    if ((rc = RunEnergyCommand(argc, argv)) >= 0) return rc;
    if ((rc = RunLoopCommand(argc, argv)) >= 0) return rc;
  }
  if (argc >= 3 && strcmp(argv[1], "dump") != 0) {
    ResetForLoading();
    // Load logs and unpacked files go to the user folder; a private one when none is given.
    const char *user = getenv("QORTA_USRSTUFF");
    static char tmp[] = "/tmp/celvane-probe-XXXXXX";
    snprintf(userFolder, sizeof userFolder, "%s", user && *user ? user : mkdtemp(tmp));
    const char *base = getenv("QORTA_BASE");
    if (base && *base) {
      snprintf(pathBuffer, sizeof pathBuffer, "%s/_stuff_/Rotolib.aa", base);
      LoadRotamerLibrary();
    }
    std::vector<const char *> args;
    unsigned seed = 1;
    for (int i = 2; i < argc; i++) {
      if (strcmp(argv[i], "--seed") == 0 && i + 1 < argc)
        seed = (unsigned)atoi(argv[++i]);
      else
        args.push_back(argv[i]);
    }
    int result = RunCommand(argv[1], args, seed);
    for (const std::string &m : shownMessages) printf("message\t%s\n", m.c_str());
    return result;
  }
  if (argc < 3 || strcmp(argv[1], "dump") != 0) {
    fprintf(stderr, "usage: celvane-probe dump [--models N] [--keep-solvent] [--sequence] [--library PATH] "
                    "[--no-rebuild] FILE...\n");
    return 2;
  }
  ResetForLoading();
  std::vector<const char *> files;
  std::string library;
  const char *base = getenv("QORTA_BASE");
  if (base) library = std::string(base) + "/_stuff_/Rotolib.aa";
  for (int i = 2; i < argc; i++) {
    if (strcmp(argv[i], "--models") == 0 && i + 1 < argc) {
      ScriptModelCount(true, atoi(argv[++i]));
    } else if (strcmp(argv[i], "--keep-solvent") == 0) {
      loadIgnoreSolvent = 0;
    } else if (strcmp(argv[i], "--sequence") == 0) {
      sequenceLoadMode = 1;
    } else if (strcmp(argv[i], "--library") == 0 && i + 1 < argc) {
      library = argv[++i];
    } else if (strcmp(argv[i], "--no-rebuild") == 0) {
      rebuildSideChains = 0;
    } else {
      files.push_back(argv[i]);
    }
  }
  if (!library.empty()) {
    snprintf(pathBuffer, sizeof pathBuffer, "%s", library.c_str());
    short r = LoadRotamerLibrary();
    if (r) fprintf(stderr, "rotamer library %s: result %d\n", library.c_str(), r);
  }
  // Reader remarks belong to the program's standard output; keep them apart.
  fflush(stdout);
  int saved = dup(1);
  dup2(2, 1);
  for (const char *f : files) LoadAllModels(f);
  fflush(stdout);
  dup2(saved, 1);
  close(saved);
  for (short layer = 0; layer <= lastLayerIndex; layer++) DumpLayer(layer);
  for (const std::string &m : shownMessages) printf("message\t%s\n", m.c_str());
  return 0;
}
