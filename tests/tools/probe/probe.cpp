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
// One line per atom: layer, group, chain, residue, number, atom, element, x, y,
// z, occupancy, B-factor ("-" none), group flags (hex); then "bond" and
// "hydrogen" lines, then "message" lines for every alert the load raised.
// Reader remarks (standard output of the program) go to standard error.
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "building/rotamers.h"
#include "model/pdbread.h"
#include "model/session.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "support/loading.h"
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

int main(int argc, char **argv) {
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
      modelCountScript.push_back({true, atoi(argv[++i])});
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
