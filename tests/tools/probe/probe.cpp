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
// `celvane-probe --help` lists every command with its arguments.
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

// Every command with its arguments, as --help lists them.  A command that is
// not here is refused, so the list cannot leave one out.
namespace {

struct ProbeCommand {
  const char *name, *arguments, *what;
};
const ProbeCommand probeCommands[] = {
    {"dump", "[--models N] [--keep-solvent] [--sequence] [--library PATH] [--no-rebuild] FILE...",
     "load the files; every atom, bond and hydrogen of every layer, and the alerts"},
    {"write", "[--sequence] FILE OUT", "load FILE (a raw sequence with --sequence), save layer 0 as OUT"},
    {"project", "OUT FILE...", "load the files, save every layer as the project OUT"},
    {"reset", "[--seed N] FILE", "move the layer at random, reset its orientation; its atoms"},
    {"thread", "FILE FASTA", "thread the raw sequence FASTA onto FILE; the model's atoms"},
    {"fit", "FILE1 FILE2", "fit the second file's alpha carbons onto the first's; rms and angles"},
    {"align", "FILE1 FILE2", "the SIM alignments of the two sequences and each layer's columns"},
    {"salign", "FILE1 FILE2", "fit the second onto the first by sequence; its structural alignment and rms"},
    {"hbonds", "FILE", "the hydrogen bonds"},
    {"ss", "FILE", "the secondary structure and the disulfide pairs"},
    {"access", "FILE", "each residue's accessible fraction"},
    {"phipsi", "FILE", "the phi/psi table"},
    {"rama", "FILE [ANCHOR SPAN SEQ]", "the Ramachandran outliers and the loop-check counts"},
    {"select", "FILE EXPR", "the selection the comma-separated steps of EXPR make"},
    {"symop", "FILE OP", "the symmetry operator OP applied in the file's cell; its atoms"},
    {"scene", "FILE [MODE] [--export]", "the primitives drawn after colouring by MODE (cpk by default)"},
    {"map", "FILE", "read a density map; its header and every third value"},
    {"contour", "MAP LEVEL [MODEL]", "contour MAP at LEVEL; its triangles"},
    {"mutate", "FILE CHAIN:RES|all TYPE|all [ROTAMER]", "mutate the residue; the score, rotamer and atoms"},
    {"measure", "FILE A B [C [D]]", "distance, angle at B or torsion of the atoms CHAIN:RESIDUE:ATOM"},
    {"energy", "FILE [TERMS]", "the energy report of the first layer"},
    {"minimize", "FILE STEPS", "steepest descent; each step's energy and the final atoms"},
    {"ffdump", "FILE", "the prepared layer as the energy terms see it"},
    {"ffsetup", "FILE", "each atom's force-field type and charge, the excluded and 1-4 pairs"},
    {"hydrogens", "FILE", "the hydrogens placed"},
    {"loops", "FILE CHAIN FIRST LAST", "Build Loop over residues FIRST..LAST; each line's closure and rmsd"},
    {"dbloops", "FILE CHAIN FIRST LAST", "the same with Scan Loop Database"},
};

const ProbeCommand *FindProbeCommand(const char *name) {
  for (const ProbeCommand &c : probeCommands)
    if (strcmp(c.name, name) == 0) return &c;
  return nullptr;
}

void PrintUsage(FILE *out) {
  fprintf(out, "usage: celvane-probe COMMAND ARGUMENTS (a chain written _ is blank)\n");
  for (const ProbeCommand &c : probeCommands)
    fprintf(out, "  celvane-probe %s %s\n      %s\n", c.name, c.arguments, c.what);
}

// The usage of the command named.
int CommandUsage(const char *name) {
  const ProbeCommand *c = FindProbeCommand(name);
  fprintf(stderr, "usage: celvane-probe %s %s\n", c ? c->name : name, c ? c->arguments : "");
  return 2;
}

}  // namespace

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
  return CommandUsage(command);
}

int ForceFieldProbe(const char *command, const char *file);
int RunMapCommand(int argc, char **argv);
int RunMeasureCommand(int argc, char **argv);
int RunEnergyCommand(int argc, char **argv);

int main(int argc, char **argv) {
  if (argc < 2 || strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0) {
    PrintUsage(argc < 2 ? stderr : stdout);
    return argc < 2 ? 2 : 0;
  }
  if (!FindProbeCommand(argv[1])) {
    fprintf(stderr, "celvane-probe: no command \"%s\"\n", argv[1]);
    PrintUsage(stderr);
    return 2;
  }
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
  if (argc < 3 || strcmp(argv[1], "dump") != 0) return CommandUsage(argv[1]);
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
