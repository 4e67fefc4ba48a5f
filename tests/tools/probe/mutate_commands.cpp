// celvane-probe mutate FILE CHAIN:RES TYPE [ROTAMER]: the residue turned into
// TYPE (a one-letter code or a three-letter name, "PHE" or "F"; any other
// type is refused) with the rotamer given or the best one; prints the score,
// the rotamer and every atom of the placed residue.  CHAIN:RES "all" and
// TYPE "all" try every residue with every type, put each back with Discard
// and report how far the restored side chain lies from the original.
#include "mutate_commands.h"
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#include "building/mutation.h"
#include "building/rotamers.h"
#include "model/layers.h"
#include "model/residues.h"
#include "model/session.h"
#include "model/textutil.h"
#include "support/loading.h"

namespace {

const char kTypes[] = "ACDEFGHIKLMNPQRSTVWY";

// The one-letter code of a TYPE argument, or 0 when it names no amino acid:
// a three-letter name's first letter is no code ("PHE" is no proline).
char TypeCode(const char *type) {
  const size_t n = strlen(type);
  if (n == 1) {
    const char c = char(toupper(static_cast<unsigned char>(type[0])));
    return strchr(kTypes, c) ? c : 0;
  }
  if (n != 3) return 0;
  char name[4] = {0};
  for (int i = 0; i < 3; i++) name[i] = char(toupper(static_cast<unsigned char>(type[i])));
  const int t = TemplateIndex(name);
  return t < 0 ? 0 : char(residueTable[t].code);
}

bool FindResidue(short layer, const char *spec, uint16_t *group) {
  const char *colon = strchr(spec, ':');
  if (!colon) return false;
  char chain = colon == spec ? ' ' : spec[0];
  const Layer &L = layerTable[layer];
  for (uint16_t g = 0; g < L.groupCount; g++) {
    const Group *p = L.groups[g];
    if ((p->chain == chain || (chain == '_' && p->chain == ' ')) && strcmp(p->number, colon + 1) == 0) {
      *group = g;
      return true;
    }
  }
  return false;
}

void PrintResidue(short layer, uint16_t group, char letter) {
  const Group *g = layerTable[layer].groups[group];
  const AtomRecord *recs = layerTable[layer].atomRecords[group];
  printf("residue\t%c\t%s\t%s\t%c\t%d\n", g->chain == ' ' ? '_' : g->chain, g->number, g->name, letter, g->atomCount);
  for (int i = 0; i < g->atomCount; i++) {
    Point3D p = GroupAtoms(g)[i];
    printf("atom\t%s\t%.4f\t%.4f\t%.4f\n", recs[i].atomName, p.x, p.y, p.z);
  }
}

// Largest distance between the side chain now and the saved one.
double Deviation(const Group *g, const std::vector<Point3D> &before) {
  if (g->atomCount != before.size()) return 1e9;
  double worst = 0;
  for (size_t i = 0; i < before.size(); i++) {
    Point3D p = GroupAtoms(g)[i];
    worst = std::fmax(worst, std::sqrt((p.x - before[i].x) * (p.x - before[i].x) +
                                       (p.y - before[i].y) * (p.y - before[i].y) +
                                       (p.z - before[i].z) * (p.z - before[i].z)));
  }
  return worst;
}

int MutateOne(short layer, uint16_t group, char letter, int rotamer, bool putBack) {
  const Group *g = layerTable[layer].groups[group];
  if (g->code < 'A' || g->code > 'Y' || g->code == 'X' || g->atomCount < 4) return 1;
  std::vector<Point3D> before(GroupAtoms(g), GroupAtoms(g) + g->atomCount);
  char name[4];
  memcpy(name, g->name, 4);
  mutationLayer = layer;
  mutationGroup = group;
  mutationOldLetter = char(g->code);
  int16_t score = MutateGroup(letter, int16_t(rotamer));
  if (!mutationActive) {
    printf("refused\t%c\n", letter);
    return 1;
  }
  printf("score\t%d\trotamer\t%d\t%d\n", score, currentRotamer + 1, mutationRotamerCount);
  PrintResidue(layer, group, letter);
  if (putBack) {
    FinishMutation();
    g = layerTable[layer].groups[group];
    printf("restored\t%s\t%s\t%.6f\n", g->name, strncmp(g->name, name, 3) == 0 ? "same" : "other",
           Deviation(g, before));
  }
  return 0;
}

}  // namespace

int RunMutateCommand(int argc, char **argv) {
  if (strcmp(argv[1], "mutate") != 0) return -1;
  if (argc < 5 || argc > 6) {
    fprintf(stderr, "usage: celvane-probe mutate FILE CHAIN:RES|all TYPE|all [ROTAMER]\n");
    return 2;
  }
  const bool allTypes = strcmp(argv[4], "all") == 0;
  const char letter = allTypes ? 0 : TypeCode(argv[4]);
  if (!allTypes && !letter) {
    fprintf(stderr, "%s: no such residue type (a one-letter code or a three-letter name)\n", argv[4]);
    return 2;
  }
  ResetForLoading();
  const char *base = getenv("QORTA_BASE");
  snprintf(pathBuffer, sizeof pathBuffer, "%s/_stuff_/Rotolib.aa", base ? base : ".");
  if (LoadRotamerLibrary() != 0) {
    fprintf(stderr, "cannot read %s\n", pathBuffer);
    return 2;
  }
  short before = lastLayerIndex;
  LoadAllModelsQuietly(argv[2]);
  if (lastLayerIndex <= before) return 2;
  short layer = short(before + 1);
  int rotamer = argc == 6 ? atoi(argv[5]) - 1 : -1;
  const bool allResidues = strcmp(argv[3], "all") == 0;
  if (!allResidues) {
    uint16_t group;
    if (!FindResidue(layer, argv[3], &group)) {
      fprintf(stderr, "%s: no such residue\n", argv[3]);
      return 2;
    }
    if (allTypes) {
      for (const char *t = kTypes; *t; t++) MutateOne(layer, group, *t, -1, true);
      return 0;
    }
    return MutateOne(layer, group, letter, rotamer, false) ? 1 : 0;
  }
  for (uint16_t g = 0; g < layerTable[layer].groupCount; g++) {
    if (allTypes) {
      for (const char *t = kTypes; *t; t++) MutateOne(layer, g, *t, -1, true);
    } else {
      MutateOne(layer, g, letter, rotamer, true);
    }
  }
  return 0;
}
