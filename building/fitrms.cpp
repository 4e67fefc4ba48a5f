// Selection RMS and selection by backbone deviation from the reference.
#include "building/fitrms.h"
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>
#include "building/aligncolumns.h"
#include "model/layers.h"
#include "model/session.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "model/distance.h"
#include "model/vec3.h"
#include "model/notices.h"

namespace {

// Side-chain atoms that may be named either way round, by residue code.
struct SymmetricPairs {
  char code;
  int pairs[2][2];
  int count;
};
// Pairs are positions in the group's atom list, where 0 to 3 are the backbone, so every index here
// lies in the side chain. Both pairs of F and Y are exchanged together, as when the ring is turned
// over.
const SymmetricPairs kSymmetric[] = {
    {'D', {{6, 7}}, 1}, {'E', {{7, 8}}, 1}, {'F', {{6, 7}, {8, 9}}, 2},
    {'Y', {{6, 7}, {8, 9}}, 2}, {'R', {{9, 10}}, 1}, {'V', {{5, 6}}, 1},
};

// Sum over atoms first.. of a and b, and count, skipping missing atoms.
void AddAtoms(const Group *a, const Group *b, int first, int end, const std::vector<int> &map, double *sum, int *n) {
  // Only a is read through map; b is read at i itself, so end must not exceed the atom count of
  // either group.
  for (int i = first; i < end; i++) {
    Point3D p = GroupAtoms(a)[map[i]], q = GroupAtoms(b)[i];
    // A pair with a missing end adds to neither sum nor count, so the mean covers only atoms
    // present in both groups.
    if (IsMissing(p) || IsMissing(q)) continue;
    *sum += SquaredDistance(p, q);
    ++*n;
  }
}

// The side chain (atoms 4 on) with a's symmetric atoms as they are and
// exchanged; the smaller sum counts.
void AddSideChain(const Group *a, const Group *b, double *sum, int *n) {
  // The length comes from a alone and also indexes b, so the caller must have checked that both
  // atom counts agree.
  int m = a->atomCount;
  std::vector<int> plain(m), swapped(m);
  for (int i = 0; i < m; i++) plain[i] = swapped[i] = i;
  for (const SymmetricPairs &s : kSymmetric)
    if (s.code == a->code)
      for (int k = 0; k < s.count; k++)
        if (s.pairs[k][1] < m) std::swap(swapped[s.pairs[k][0]], swapped[s.pairs[k][1]]);
  double s1 = 0, s2 = 0;
  int n1 = 0, n2 = 0;
  AddAtoms(a, b, 4, m, plain, &s1, &n1);
  AddAtoms(a, b, 4, m, swapped, &s2, &n2);
  *sum += s2 < s1 ? s2 : s1;
  *n += s2 < s1 ? n2 : n1;
}

// Indices come out in ascending order, which is what lets the caller pair two selections by rank.
std::vector<uint32_t> Selected(const Layer &L) {
  std::vector<uint32_t> out;
  for (uint32_t i = 0; i < L.groupCount; i++)
    if (L.groups[i]->flags & kGroupSelected) out.push_back(i);
  return out;
}

}  // namespace

void (*selectionRMSShown)(int atoms, double rms);

// Measures the coordinates as they stand, without superposing the layers. The k-th selected group
// of one is paired with the k-th of the other, whatever their residue types or alignment columns.
double ComputeSelectionRMS(short layerA, short layerB) {
  const Layer &A = layerTable[layerA];
  const Layer &B = layerTable[layerB];
  std::vector<uint32_t> sa = Selected(A), sb = Selected(B);
  if (sa.empty() || sb.empty()) {
    ShowMessage("You must select the groups that will be included in the RMS calculation. To select groups, use the "
                "Control Panel",
                false);
    return -1;
  }
  if (sa.size() != sb.size()) {
    ShowMessage("Impossible to calculate the RMS because there is not the same number of selected groups in each "
                "concerned layer",
                false);
    return -1;
  }
  double sum = 0;
  int n = 0;
  for (size_t k = 0; k < sa.size(); k++) {
    const Group *a = A.groups[sa[k]], *b = B.groups[sb[k]];
    // Skipped only after the size test, so a selected pseudo-group still takes up a place in the
    // pairing.
    if (IsTerminalPseudo(a) || IsTerminalPseudo(b)) continue;
    int m = a->atomCount < b->atomCount ? a->atomCount : b->atomCount;
    std::vector<int> plain(a->atomCount);
    for (int i = 0; i < a->atomCount; i++) plain[i] = i;
    // AddSideChain needs equal counts; the backbone sets do without, since m limits them to atoms
    // both groups have.
    if (fitAtomSet >= 2 && a->atomCount != b->atomCount) {
      ShowMessageNumber(fitAtomSet == 2 ? "Source structure does not have the same number of sidechain atoms than dest"
                                        : "Source structure does not have the same number of atoms than dest",
                        long(sa[k]), false);
      return -1;
    }
    switch (fitAtomSet) {
      case 0:
        if (m > 1) AddAtoms(a, b, 1, 2, plain, &sum, &n);
        break;
      case 1: AddAtoms(a, b, 0, m < 4 ? m : 4, plain, &sum, &n); break;
      case 2: AddSideChain(a, b, &sum, &n); break;
      default:
        AddAtoms(a, b, 0, m < 4 ? m : 4, plain, &sum, &n);
        AddSideChain(a, b, &sum, &n);
        break;
    }
  }
  // With no usable pair the result is 0, not the -1 of a refusal. A sum of 8 over 2 atoms gives 2.
  double rms = n ? std::sqrt(sum / n) : 0;
  if (selectionRMSShown) selectionRMSShown(n, rms);
  return rms;
}

uint16_t SelectByReferenceRMS(short layer) {
  if (layer == referenceLayer) return 0;
  Layer &R = layerTable[referenceLayer];
  Layer &L = layerTable[layer];
  // The reference is cleared up front because the loop below only sets flags there; groups of
  // layer are set or cleared one by one.
  for (uint32_t i = 0; i < R.groupCount; i++) R.groups[i]->flags &= ~uint32_t(kGroupSelected);
  uint16_t pairs = 0, from = 0;
  for (uint32_t i = 0; i < L.groupCount; i++) {
    Group *g = L.groups[i];
    // An unaligned group is passed over before either branch, so its selection stays as it was.
    if (g->alignColumn == -1) continue;
    uint16_t r = FindGroupByColumn(referenceLayer, g->alignColumn, from);
    // Moves on only after a hit, so the 0xFFFF of a miss is never handed to the next search.
    if (r != 0xFFFF) from = r;
    if (r != 0xFFFF && float(GroupBackboneRMS(referenceLayer, layer, r, uint16_t(i))) <= rmsCutoff) {
      g->flags |= kGroupSelected;
      R.groups[r]->flags |= kGroupSelected;
      pairs++;
    } else {
      g->flags &= ~uint32_t(kGroupSelected);
    }
  }
  return pairs;
}
