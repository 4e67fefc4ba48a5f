// celvane-probe measure FILE A B [C [D]]: the distance (two atoms), angle at
// B (three atoms) or torsion (four atoms) as the measuring tools compute
// them.  Atoms are named chain:residue:atom ("_" or nothing for a blank
// chain), e.g. A:23:CA.  Prints "distance", "angle" or "torsion", a tab and
// the value with 6 decimals; exit status 1 when an atom is not found or missing.
#include <cstdio>
#include <cstring>
#include <string>
#include "model/layers.h"
#include "shell/measure.h"
#include "support/loading.h"

namespace {

std::string Trim(const char *s, size_t n) {
  std::string out;
  for (size_t i = 0; i < n && s[i]; i++)
    if (s[i] != ' ') out += s[i];
  return out;
}

bool FindAtom(const char *spec, Point3D *p) {
  std::string s(spec);
  size_t a = s.find(':'), b = s.rfind(':');
  if (a == std::string::npos || a == b) return false;
  std::string chain = s.substr(0, a), number = s.substr(a + 1, b - a - 1), atom = s.substr(b + 1);
  char c = chain.empty() || chain == "_" ? ' ' : chain[0];
  const Layer &L = layerTable[0];
  for (int g = 0; g < L.groupCount; g++) {
    const Group *grp = L.groups[g];
    if (grp->chain != c || number != grp->number) continue;
    for (int i = 0; i < grp->atomCount; i++)
      if (Trim(L.atomRecords[g][i].atomName, 4) == atom) {
        *p = GroupAtoms(grp)[i];
        return !IsMissing(*p);  // no measure is taken on a missing atom
      }
  }
  return false;
}

}  // namespace

int RunMeasureCommand(int argc, char **argv) {
  if (argc < 2 || strcmp(argv[1], "measure") != 0) return -1;
  if (argc < 5 || argc > 7) {
    fprintf(stderr, "usage: celvane-probe measure FILE A B [C [D]]  (atoms as chain:residue:atom)\n");
    return 2;
  }
  ResetForLoading();
  if (LoadAllModelsQuietly(argv[2]) < 1) {
    fprintf(stderr, "%s: nothing loaded\n", argv[2]);
    return 1;
  }
  Point3D p[4];
  int n = argc - 3;
  for (int i = 0; i < n; i++)
    if (!FindAtom(argv[3 + i], &p[i])) {
      fprintf(stderr, "%s: no such atom\n", argv[3 + i]);
      return 1;
    }
  if (n == 2) printf("distance\t%.6f\n", MeasuredDistance(p[0], p[1]));
  if (n == 3) printf("angle\t%.6f\n", MeasuredAngle(p[1], p[0], p[2]));
  if (n == 4) printf("torsion\t%.6f\n", MeasuredTorsion(p[0], p[1], p[2], p[3]));
  return 0;
}
