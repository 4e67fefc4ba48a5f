// celvane-probe force-field subcommands:
//
//   celvane-probe ffsetup FILE     per atom: group, chain, number, building
//                                  block, atom, type, charge ("atom" lines);
//                                  then the resolved exclusion and 1-4
//                                  entries ("pair" lines, kind 0 excluded,
//                                  1 1-4), each pair once, on its list owner
//   celvane-probe hydrogens FILE   the placed hydrogens of the layer's table
//
// Both first add the terminal groups ("OXT" after every chain end, "HHT"
// before every chain start but prolines), as an energy computation does.
//
// The data folder is $QORTA_BASE (default: the source tree); the error
// lists go to $QORTA_USRSTUFF (default: /tmp).
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "building/termini.h"
#include "forcefield/forcefield.h"
#include "model/textutil.h"
#include "support/loading.h"
#include "windows/messages.h"

static void Trim(const char *in, int n, char *out) {
  int k = 0;
  for (int i = 0; i < n && in[i]; i++)
    if (in[i] != ' ') out[k++] = in[i];
  out[k] = 0;
}

static void PrintSetup(short layer) {
  const Layer &L = layerTable[layer];
  for (int gi = 0; gi < L.groupCount; gi++) {
    const Group *g = L.groups[gi];
    char block[8], name[8];
    Trim(g->name, 4, block);
    for (int a = 0; a < g->atomCount + g->hydrogenSlots; a++) {
      const AtomRecord &r = L.atomRecords[gi][a];
      Trim(r.atomName, 4, name);
      printf("atom\t%d\t%c\t%s\t%s\t%d\t%s\t%u\t%.4f\n", gi, g->chain, g->number, block, a, name,
             r.forceFieldType, r.charge);
    }
  }
  for (int gi = 0; gi < L.groupCount; gi++) {
    const Group *g = L.groups[gi];
    for (int a = 0; a < g->atomCount + g->hydrogenSlots; a++) {
      const AtomPairEntry *e = L.atomRecords[gi][a].pairList;
      for (; e && e->group != kEndMark; e++) {
        if (!e->partner) continue;
        char n1[8], n2[8];
        Trim(L.atomRecords[gi][a].atomName, 4, n1);
        Trim(L.atomRecords[e->group][e->atom].atomName, 4, n2);
        printf("pair\t%d\t%d\t%s\t%d\t%d\t%s\t%d\n", gi, a, n1, e->group, e->atom, n2, e->kind);
      }
    }
  }
}

static void PrintHydrogens(short layer) {
  const Layer &L = layerTable[layer];
  for (int h = 0; h < L.hydrogenCount; h++) {
    const HydrogenEntry &e = L.hydrogens[h];
    const Group *g = L.groups[e.group];
    char name[8], block[8];
    Trim(e.name, 4, name);
    Trim(g->name, 4, block);
    if (IsMissing(e.position))
      printf("hydrogen\t%u\t%c\t%s\t%s\t%s\t%u\t-\t-\t-\n", e.group, g->chain, g->number, block, name,
             e.parentAtom);
    else
      printf("hydrogen\t%u\t%c\t%s\t%s\t%s\t%u\t%.3f\t%.3f\t%.3f\n", e.group, g->chain, g->number, block, name,
             e.parentAtom, e.position.x, e.position.y, e.position.z);
  }
}

int ForceFieldProbe(const char *command, const char *file) {
  ResetForLoading();
  const char *base = getenv("QORTA_BASE");
  snprintf(baseFolder, sizeof baseFolder, "%s", base ? base : CELVANE_SOURCE_DIR);
  const char *user = getenv("QORTA_USRSTUFF");
  snprintf(userFolder, sizeof userFolder, "%s", user ? user : "/tmp");
  InitForceFieldTables();
  fflush(stdout);
  int saved = dup(1);
  dup2(2, 1);
  LoadAllModels(file);
  for (short l = 0; l <= lastLayerIndex; l++) {
    if (strcmp(command, "ffsetup") == 0) {
      AddCTerminalOxygens(l);
      AddNTerminalHydrogens(l);
      SetupForceField(l);
    } else {
      AddCTerminalOxygens(l);
      BuildHydrogenTable(l);
    }
  }
  fflush(stdout);
  dup2(saved, 1);
  close(saved);
  for (short l = 0; l <= lastLayerIndex; l++) {
    if (strcmp(command, "ffsetup") == 0)
      PrintSetup(l);
    else
      PrintHydrogens(l);
  }
  for (const std::string &m : shownMessages) printf("message\t%s\n", m.c_str());
  if (errorListHasErrors) printf("errorlist\t%s\n", errorListPath);
  return 0;
}
