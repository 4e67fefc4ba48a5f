// Disulfides and secondary structure.  Only amino acids that carry the atoms
// a test needs take part; a missing atom is absent, never at distance 0.
#include "model/secstruct.h"
#include <algorithm>
#include <cmath>
#include <vector>
#include "model/celllist.h"
#include "model/distance.h"
#include "model/layers.h"
#include "model/settings.h"
#include "model/torsions.h"

namespace {

constexpr double kHelixContact2 = 11.2225;  // 3.35 A squared
constexpr double kSecondPass2 = 6.76;       // 2.6 A squared
constexpr double kTooClose2 = 0.25;         // 0.5 A squared
constexpr uint32_t kSSFlags = kGroupHelix | kGroupStrand | kGroupTurn;
enum { kN = 0, kCA = 1, kC = 2, kO = 3, kSG = 5 };

// Atom a of group g when g is an amino acid that has it.
bool BackboneAtom(const Layer *l, int g, int a, Point3D *out) {
  if (g < 0 || g >= l->groupCount) return false;
  const Group *G = l->groups[g];
  if (!IsAminoAcidResidue(G) || a >= G->atomCount) return false;
  *out = GroupAtoms(G)[a];
  return !IsMissing(*out);
}

// Squared distance between atom a of g and atom b of h, or -1 when either is absent.
double Dist2(const Layer *l, int g, int a, int h, int b) {
  Point3D p, q;
  if (!BackboneAtom(l, g, a, &p) || !BackboneAtom(l, h, b, &q)) return -1;
  return SquaredDistance(p, q);
}

bool Contact(const Layer *l, int g, int a, int h, int b) {
  double d2 = Dist2(l, g, a, h, b);
  return d2 > kTooClose2 && d2 <= kHelixContact2;
}

bool IsHelix(const Layer *l, int g) { return l->groups[g]->flags & kGroupHelix; }

void SetStrand(Layer *l, int g) {
  if (g >= 0 && g < l->groupCount) l->groups[g]->flags |= kGroupStrand;
}

// Phi and psi of group i when it is an amino acid linked on both sides.
bool HelixAngles(short layer, int i, double *phi, double *psi) {
  const Layer *l = &layerTable[layer];
  const Group *g = l->groups[i];
  if (!IsAminoAcidResidue(g) || !(g->flags & kGroupLinkedPrev) || !(g->flags & kGroupLinkedNext)) return false;
  GetPhiPsi(layer, (unsigned short)i, phi, psi);
  return *phi < 999 && *psi < 999;
}

// Calls f(first, end) for every run of consecutive helix groups [first, end).
template <class F>
void ForEachHelixRun(const Layer *l, F f) {
  int i = 0;
  while (i < l->groupCount) {
    if (!IsHelix(l, i)) {
      i++;
      continue;
    }
    int end = i;
    while (end < l->groupCount && IsHelix(l, end)) end++;
    i = f(i, end);
  }
}

}  // namespace

void DetectSSBonds(short layer) {
  Layer *l = &layerTable[layer];
  std::vector<int> cys;
  for (int g = 0; g < l->groupCount; g++) {
    Group *G = l->groups[g];
    if (G->code != 'C') continue;
    G->scratch = G->disulfidePartner;
    G->flags &= ~kGroupDisulfide;
    G->disulfidePartner = -1;
    cys.push_back(g);
  }
  const double limits[2] = {ssBondMaxDist2, kSecondPass2};
  for (double limit : limits) {
    for (size_t a = 0; a < cys.size(); a++) {
      for (size_t b = a + 1; b < cys.size(); b++) {
        Group *A = l->groups[cys[a]], *B = l->groups[cys[b]];
        if (A->disulfidePartner >= 0) break;
        if (B->disulfidePartner >= 0) continue;
        double d2 = Dist2(l, cys[a], kSG, cys[b], kSG);
        if (d2 < kTooClose2 || d2 > limit) continue;
        A->flags |= kGroupDisulfide;
        B->flags |= kGroupDisulfide;
        A->disulfidePartner = (int32_t)cys[b];
        B->disulfidePartner = (int32_t)cys[a];
      }
    }
  }
  for (int g : cys) {
    const Group *G = l->groups[g];
    if (G->scratch != G->disulfidePartner) l->flags |= kLayerHydrogensStale | kLayerTopologyStale;
  }
}

void ExtendHelixBefore(short layer, int i) {
  Layer *l = &layerTable[layer];
  int n = l->groupCount;
  if (i < 0 || i >= n - 4) return;
  double d4 = Dist2(l, i, kO, i + 4, kN);
  if (d4 < 0 || d4 > kHelixContact2) return;
  if (i < n - 5) {
    double d5 = Dist2(l, i, kO, i + 5, kN);
    if (d5 >= 0 && d4 > d5) return;
  }
  l->groups[i]->flags |= kGroupHelix;
}

void ExtendHelixAfter(short layer, int i) {
  Layer *l = &layerTable[layer];
  if (i < 4 || i >= l->groupCount) return;
  double d4 = Dist2(l, i, kN, i - 4, kO);
  if (d4 < 0 || d4 > kHelixContact2) return;
  if (i > 4) {
    double d5 = Dist2(l, i, kN, i - 5, kO);
    if (d5 >= 0 && d4 > d5) return;
  }
  l->groups[i]->flags |= kGroupHelix;
}

void MarkStrandLadder(short layer, int j, int k) {
  Layer *l = &layerTable[layer];
  int h = l->groupCount - 2;
  int diff = j > k ? j - k : k - j;
  if (diff > 5) {
    for (int a = j, b = k; a < h && b < h && Contact(l, a + 2, kO, b + 2, kN); a += 2, b += 2) {
      for (int g : {j, k, a + 1, a + 2, b + 1, b + 2}) SetStrand(l, g);
    }
  }
  for (int a = j, b = k;; a += 2, b -= 2) {
    int span = a > b ? a - b : b - a;
    if (!(span > 5 && a < h && b > 1)) break;
    if (!(Contact(l, a + 2, kO, b - 2, kN) || Contact(l, a + 2, kN, b - 2, kO))) break;
    for (int g : {j, k, a + 1, a + 2, b - 1, b - 2}) SetStrand(l, g);
    int gap = (b - 3) - (a + 3);
    if (gap < 0) gap = -gap;
    if (a < h - 1 && b > 2 && gap > 2 && (Contact(l, a + 3, kN, b - 3, kO) || Contact(l, a + 3, kO, b - 3, kN))) {
      SetStrand(l, a + 3);
      SetStrand(l, b - 3);
    }
  }
}

void TrimHelixEnds(short layer) {
  Layer *l = &layerTable[layer];
  ForEachHelixRun(l, [&](int first, int end) {
    l->groups[first]->flags &= ~kGroupHelix;
    l->groups[end - 1]->flags &= ~kGroupHelix;
    return end;
  });
  for (int g = 0; g < l->groupCount; g++) {
    Group *G = l->groups[g];
    if ((G->flags & kGroupHelix) && (G->flags & kGroupStrand)) G->flags &= ~kGroupHelix;
  }
}

namespace {

// What DetectSecondaryStructure keeps from one call to the next, so a call
// allocates nothing new: each group's torsions from the first pass (the
// interior check reads them again), and a cell list of the amino acids' N.
struct SecondaryStructureScratch {
  std::vector<double> phi, psi;
  std::vector<uint8_t> angles;  // 1 where HelixAngles gave the torsions
  std::vector<Point3D> n;
  std::vector<uint32_t> nGroup;
  PackedCells cells;
};
SecondaryStructureScratch scratch;

}  // namespace

void DetectSecondaryStructure(short layer, bool useCellList) {
  Layer *l = &layerTable[layer];
  int n = l->groupCount;
  SecondaryStructureScratch &s = scratch;
  s.phi.resize(size_t(n));
  s.psi.resize(size_t(n));
  s.angles.assign(size_t(n), 0);
  // 1. Helix candidates from the torsions.
  for (int i = 0; i < n; i++) {
    Group *G = l->groups[i];
    G->flags &= ~kSSFlags;
    double phi, psi;
    if (!HelixAngles(layer, i, &phi, &psi)) continue;
    s.phi[i] = phi;
    s.psi[i] = psi;
    s.angles[i] = 1;
    if (phi > -110 && phi < -20 && psi > -80 && psi < 15) G->flags |= kGroupHelix;
  }
  // 2. Runs of three or fewer are no helix.
  ForEachHelixRun(l, [&](int first, int end) {
    if (end - first <= 3)
      for (int g = first; g < end; g++) l->groups[g]->flags &= ~kSSFlags;
    return end;
  });
  // 3. Helix ends reach one residue further where the i -> i+4 contact holds.
  ForEachHelixRun(l, [&](int first, int end) {
    ExtendHelixBefore(layer, first - 1);
    ExtendHelixAfter(layer, end);
    return end + 1;
  });
  // 4. Strands from O..N contacts between residues that are not helix.  The
  // ladders only add strand flags, so the partners may come from a cell list
  // of the amino acids' N, in any order.
  if (useCellList) {
    s.n.clear();
    s.nGroup.clear();
    for (int k = 0; k < n; k++) {
      Point3D p;
      if (!BackboneAtom(l, k, kN, &p)) continue;
      s.n.push_back(p);
      s.nGroup.push_back(uint32_t(k));
    }
    PackCells(&s.cells, s.n.data(), uint32_t(s.n.size()), std::sqrt(kHelixContact2));
  }
  for (int j = 0; j < n; j++) {
    Point3D o;
    if (IsHelix(l, j) || !BackboneAtom(l, j, kO, &o)) continue;
    auto tryPartner = [&](int k) {
      int diff = j > k ? j - k : k - j;
      if (diff <= 3 || IsHelix(l, k)) return;
      if (Contact(l, j, kO, k, kN)) MarkStrandLadder(layer, j, k);
    };
    if (useCellList) {
      ForEachPackedPoint(s.cells, o, std::sqrt(kHelixContact2), [&](uint32_t i) {
        if (SquaredDistance(s.n[i], o) <= kHelixContact2) tryPartner(int(s.nGroup[i]));
      });
    } else {
      for (int k = 0; k < n; k++) tryPartner(k);
    }
  }
  // 6. Helix interior: the torsions must stay near the helical region.
  for (int i = 2; i <= n - 3; i++) {
    bool inside = true;
    for (int g = i - 2; g <= i + 2; g++) inside = inside && IsHelix(l, g);
    if (!inside) continue;
    bool ok = s.angles[i] && s.phi[i] >= -120 && s.phi[i] <= 0 && s.psi[i] >= -100 && s.psi[i] <= -10;
    if (!ok) l->groups[i]->flags &= ~kGroupHelix;
  }
  // 7.
  TrimHelixEnds(layer);
}

void AssignSSToSelected(short layer, short kind) {
  Layer *l = &layerTable[layer];
  for (int g = 0; g < l->groupCount; g++) {
    Group *G = l->groups[g];
    if (!(G->flags & kGroupSelected) || G->code > 'Y') continue;
    G->flags &= ~kSSFlags;
    if (kind == 0) G->flags |= kGroupHelix;
    else if (kind == 1) G->flags |= kGroupStrand;
  }
}
