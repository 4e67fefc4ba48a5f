// Standard naming of symmetric side-chain atoms (Asp, Glu, Phe, Tyr, Arg,
// Val, and Leu, whose methyls are named by Val's rule): the positions are
// exchanged, the names stay; the hydrogens on them trade places with them.
#include <algorithm>
#include <utility>
#include <vector>
#include "model/atomchange.h"
#include "model/distance.h"
#include "model/hbondtable.h"
#include "model/layers.h"
#include "model/settings.h"
#include "model/torsions.h"
#include "model/vec3.h"

namespace {

struct SymmetricAtoms {
  char code;
  int torsion[4];  // atom indices of the torsion tested
  int swapA[2], swapB[2];  // pairs exchanged; -1 none
};

// Atom indices: N 0, CA 1, C 2, O 3, CB 4, then the side chain in PDB order.
const SymmetricAtoms kSymmetric[] = {
    {'D', {1, 4, 5, 6}, {6, -1}, {7, -1}},   // CA-CB-CG-OD1; OD1/OD2
    {'E', {4, 5, 6, 7}, {7, -1}, {8, -1}},   // CB-CG-CD-OE1; OE1/OE2
    {'F', {1, 4, 5, 6}, {6, 8}, {7, 9}},     // CA-CB-CG-CD1; CD1/CD2, CE1/CE2
    {'Y', {1, 4, 5, 6}, {6, 8}, {7, 9}},
    {'R', {6, 7, 8, 9}, {9, -1}, {10, -1}},  // CD-NE-CZ-NH1; NH1/NH2
};

bool Present(const Group *g, int a) { return a < g->atomCount && !IsMissing(GroupAtoms(g)[a]); }

// The hydrogens bonded to a go where those bonded to b were and the other
// way round, the first of one with the first of the other, as names pair
// them (HH11 with HH21, HD1 with HD2); one without a twin keeps its bond,
// moved as its atom moved.
void TradeHydrogens(const std::vector<Point3D *> &onA, const std::vector<Point3D *> &onB, Point3D oldA,
                    Point3D oldB) {
  const size_t paired = std::min(onA.size(), onB.size());
  for (size_t k = 0; k < paired; k++) std::swap(*onA[k], *onB[k]);
  for (size_t k = paired; k < onA.size(); k++) *onA[k] = Add(*onA[k], Sub(oldB, oldA));
  for (size_t k = paired; k < onB.size(); k++) *onB[k] = Add(*onB[k], Sub(oldA, oldB));
}

// Atoms a and b of group gi trade places, and with them the hydrogens of the
// layer's table and those kept after the group's heavy atoms (bonded to the
// nearest of its heavy atoms).
void Swap(short layer, uint16_t gi, int a, int b) {
  Layer &L = layerTable[layer];
  Group *g = L.groups[gi];
  Point3D *p = GroupAtoms(g);
  const Point3D oldA = p[a], oldB = p[b];
  std::vector<Point3D *> onA, onB;
  for (uint16_t h = 0; L.hydrogens && h < L.hydrogenCount; h++) {
    HydrogenEntry &e = L.hydrogens[h];
    if (e.group != gi || IsMissing(e.position)) continue;
    if (e.parentAtom == a) onA.push_back(&e.position);
    else if (e.parentAtom == b) onB.push_back(&e.position);
  }
  TradeHydrogens(onA, onB, oldA, oldB);
  onA.clear();
  onB.clear();
  for (int s = g->atomCount; s < AllAtoms(g); s++) {
    if (IsMissing(p[s])) continue;
    int nearest = -1;
    double best = 0;
    for (int i = 0; i < g->atomCount; i++) {
      if (IsMissing(p[i])) continue;
      const double d2 = SquaredDistance(p[i], p[s]);
      if (nearest < 0 || d2 < best) nearest = i, best = d2;
    }
    if (nearest == a) onA.push_back(&p[s]);
    else if (nearest == b) onB.push_back(&p[s]);
  }
  TradeHydrogens(onA, onB, oldA, oldB);
  std::swap(p[a], p[b]);
}

// Val and Leu: the second methyl (CG2, CD2) must lie within 180 degrees
// above the first (CG1, CD1) about the bond they hang on (CA-CB, CB-CG),
// both read from the atom before it (N, CA).
struct MethylPair {
  char code;
  int before, from, to, first, second;  // atom indices
};
const MethylPair kMethylPairs[] = {
    {'V', 0, 1, 4, 5, 6},  // N-CA-CB-CG1 and CG2
    {'L', 1, 4, 5, 6, 7},  // CA-CB-CG-CD1 and CD2
};

bool MethylsNeedSwap(const Group *g, const MethylPair &m) {
  const Point3D *p = GroupAtoms(g);
  double t1 = TorsionOfAtoms(p[m.before], p[m.from], p[m.to], p[m.first]),
         t2 = TorsionOfAtoms(p[m.before], p[m.from], p[m.to], p[m.second]);
  if (t1 > 999 || t2 > 999) return false;
  if (t1 < 0) return !(t1 <= t2 && t2 <= t1 + 180);
  return t1 - 180 < t2 && t2 < t1;
}

}  // namespace

void FixSymmetricAtomNames(short layer, uint16_t g, long *swaps) {
  Group *G = layerTable[layer].groups[g];
  for (const MethylPair &m : kMethylPairs) {
    if (m.code != G->code) continue;
    for (int a = 0; a <= m.second; a++)
      if (!Present(G, a)) return;
    if (MethylsNeedSwap(G, m)) {
      Swap(layer, g, m.first, m.second);
      (*swaps)++;
    }
    return;
  }
  for (const SymmetricAtoms &s : kSymmetric) {
    if (s.code != G->code) continue;
    int last = s.swapB[1] >= 0 ? s.swapB[1] : s.swapB[0];
    for (int a = 0; a <= last; a++)
      if (a > 3 && !Present(G, a)) return;
    for (int a : s.torsion)
      if (!Present(G, a)) return;
    const Point3D *p = GroupAtoms(G);
    double t = TorsionOfAtoms(p[s.torsion[0]], p[s.torsion[1]], p[s.torsion[2]], p[s.torsion[3]]);
    if (t > 999 || (t >= -90 && t <= 90)) return;
    for (int k = 0; k < 2; k++)
      if (s.swapA[k] >= 0) Swap(layer, g, s.swapA[k], s.swapB[k]);
    (*swaps)++;
    return;
  }
}

bool FixLayerNomenclature(short layer, long *swaps) {
  Layer *l = &layerTable[layer];
  bool hadTable = l->hbonds != nullptr || l->hbondCount > 0;
  if (hadTable) DiscardHBonds(layer);
  const long before = *swaps;
  for (uint16_t g = 0; g < l->groupCount; g++) FixSymmetricAtomNames(layer, g, swaps);
  // As after a torsion change, the energy set-up places the hydrogens afresh
  // on the atoms as now named and builds the topology again; the save must
  // keep the new names.
  if (*swaps != before) EndLayerAtomChange(layer, kAtomsRenamed);
  long n = hadTable ? ComputeLayerHBonds(layer) : 0;
  return n > 0 || labelKind == 2 || labelKind == 3;
}
