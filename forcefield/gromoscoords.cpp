// Reading a GROMOS coordinate file (the positions a GROMOS job gives back)
// into the layer the job was written from.
#include <cstdio>
#include <cstring>
#include <string>

#include "forcefield/energydriver.h"
#include "forcefield/jobfiles.h"
#include "model/layers.h"
#include "model/notices.h"
#include "model/textutil.h"

namespace {

// One atom line: residue number, residue name, GROMOS atom name, x y z (nm).
struct CoordLine {
  short residue;
  char residueName[16];
  char atom[16];
  double x, y, z;
};

bool ParseCoordLine(const char *line, CoordLine *c) {
  size_t len = strlen(line);
  if (len < 25) return false;
  *c = CoordLine{};
  if (sscanf(line, "%hd", &c->residue) != 1) return false;
  if (sscanf(line + 6, "%15s", c->residueName) != 1) return false;
  if (sscanf(line + 12, "%15s", c->atom) != 1) return false;
  return sscanf(line + 24, "%lf %lf %lf", &c->x, &c->y, &c->z) == 3;
}

// The atom of group g a GROMOS atom name stands for; -1 when it has none.
int AtomOfName(const Layer &L, int group, const char *gromos, int *target) {
  *target = group;
  if (strcmp(gromos, "O1") == 0) return 3;
  // "OE" is the second carboxylate oxygen as the program's own jobs name it.
  if (strcmp(gromos, "O2") == 0 || strcmp(gromos, "OE") == 0) {
    *target = group + 1;
    return 0;
  }
  const Group *g = L.groups[group];
  if (strcmp(gromos, "H3") == 0) return g->atomCount < AllAtoms(g) ? g->atomCount : -1;
  if (Named(g, "HHT")) return -1;
  if (Named(g, "OXT")) return 0;
  // "HE21" is the program's "1HE2", "CD1" its " CD1".
  char name[5];
  name[0] = gromos[0] && gromos[1] && gromos[2] && (gromos[3] == '1' || gromos[3] == '2') ? gromos[3] : ' ';
  size_t n = strlen(gromos);
  for (size_t i = 0; i < 3; i++) name[1 + i] = i < n ? gromos[i] : ' ';
  name[4] = 0;
  // GROMOS names the isoleucine's delta carbon CD.
  if (g->code == 'I' && strcmp(gromos, "CD") == 0) memcpy(name, " CD1", 4);
  const AtomRecord *rec = L.atomRecords[group];
  for (uint16_t k = 0; k < AllAtoms(g); k++)
    if (memcmp(rec[k].atomName, name, 4) == 0) return k;
  return -1;
}

void PlaceAtom(Layer &L, int group, int atom, const CoordLine &c) {
  GroupAtoms(L.groups[group])[atom] = Point3D{c.x * 10, c.y * 10, c.z * 10};
}

}  // namespace

void ReadGromosCoords(short layer, const char *path) {
  if (layer < 0 || layer > lastLayerIndex || !layerTable[layer].groups || !path) return;
  FILE *f = fopen(path, "r");
  if (!f) return;
  Layer &L = layerTable[layer];
  char line[kLineSize];
  bool ok = true;
  for (int i = 0; i < 4 && ok; i++) ok = ReadTextLine(f, line) == 0;
  if (ok && line[0] == '#') ok = ReadTextLine(f, line) == 0;
  CoordLine c;
  int offset = -1;
  if (ok && ReadTextLine(f, line) == 0 && ParseCoordLine(line, &c) && L.groupCount > 0 && L.groups[0] &&
      AllAtoms(L.groups[0]) > 0) {
    PlaceAtom(L, 0, 0, c);
    if (c.atom[0] == 'H' && ReadTextLine(f, line) == 0 && ParseCoordLine(line, &c) && AllAtoms(L.groups[0]) > 1) {
      PlaceAtom(L, 0, 1, c);
      offset = 0;
    }
    while (ReadTextLine(f, line) == 0 && strncmp(line, "END", 3) != 0) {
      if (!ParseCoordLine(line, &c)) continue;
      int group = c.residue + offset, target = group, atom = -1;
      if (group >= 0 && group < L.groupCount && L.groups[group]) atom = AtomOfName(L, group, c.atom, &target);
      if (atom < 0 || target >= L.groupCount || !L.groups[target] || atom >= AllAtoms(L.groups[target])) {
        ShowMessage(c.atom, false);
        continue;
      }
      PlaceAtom(L, target, atom, c);
    }
  }
  fclose(f);
  RebuildHydrogenEntries(layer);
}
