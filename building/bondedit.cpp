// Bonds added and removed by hand, the backbone cut, and waters placed
// beside a picked atom.
#include "building/bondedit.h"
#include <cmath>
#include <cstdlib>
#include <cstring>
#include "Quickdraw.h"
#include "building/groupedit.h"
#include "model/bonds.h"
#include "model/hbonds.h"
#include "model/layers.h"
#include "model/selection.h"
#include "model/settings.h"

namespace {

// Index of the entry (atom, partnerAtom, partnerGroup) in g's list from
// `from` on; -1 none.
int FindBond(const Group *g, uint16_t from, uint16_t atom, uint16_t partnerGroup, uint16_t partnerAtom) {
  for (int i = from; i < g->bondCount; i++) {
    const BondEntry &b = g->bonds[i];
    if (b.atom == atom && b.partnerGroup == partnerGroup && b.partnerAtom == partnerAtom) return i;
  }
  return -1;
}

void DropBond(Group *g, int i) {
  // Closes the gap and keeps the order: dropping index 1 of 5 moves 3 entries down.
  memmove(&g->bonds[i], &g->bonds[i + 1], (g->bondCount - i - 1) * sizeof(BondEntry));
  g->bondCount--;
  if (g->bondCount == 0) TrimBondList(g);
}

bool ValidGroup(short layer, uint16_t group) {
  return layer >= 0 && layer < kLayerSlots && layerTable[layer].groups && group < layerTable[layer].groupCount &&
         layerTable[layer].groups[group];
}

}  // namespace

short AddBondEntry(short layer, uint16_t group1, uint16_t atom1, uint16_t group2, uint16_t atom2) {
  // An invalid group gives 0, as a bond already present does; 1 means only that the entry could
  // not be appended.
  if (!ValidGroup(layer, group1) || !ValidGroup(layer, group2)) return 0;
  Layer &L = layerTable[layer];
  Group *a = L.groups[group1], *b = L.groups[group2];
  // A bond is stored in the list of one of its ends, so both lists are searched before adding, or
  // the same bond could be entered twice.
  if (FindBond(a, 0, atom1, group2, atom2) >= 0 || FindBond(b, 0, atom2, group1, atom1) >= 0) return 0;
  if (AppendBond(a, atom1, atom2, group2)) return 1;
  L.flags |= kLayerTopologyStale;
  return 0;
}

bool RemoveBondEntries(short layer, uint16_t group1, uint16_t atom1, uint16_t group2, uint16_t atom2,
                       uint16_t from) {
  if (!ValidGroup(layer, group1) || !ValidGroup(layer, group2)) return false;
  Layer &L = layerTable[layer];
  bool removed = false;
  Group *a = L.groups[group1];
  int i = FindBond(a, from, atom1, group2, atom2);
  if (i >= 0) {
    DropBond(a, i);
    removed = true;
  }
  // The same bond stored from the other end goes too, even when the first
  // list was left empty.
  Group *b = L.groups[group2];
  // Searched from 0, because from is a position in the first group's list. The search runs after
  // the first removal, so its index holds even when both ends are in one group.
  int j = FindBond(b, 0, atom2, group1, atom1);
  if (j >= 0) {
    DropBond(b, j);
    removed = true;
  }
  if (removed) L.flags |= kLayerTopologyStale;
  return removed;
}

short BreakBackboneAt(short layer, uint16_t group, int16_t atom) {
  if (atom != 0 && atom != 2) return 1;
  if (!ValidGroup(layer, group)) return 0;
  Layer &L = layerTable[layer];
  Group *g = L.groups[group];
  if (g->code > 'Y') return 0;
  Group *prev = group > 0 ? L.groups[group - 1] : nullptr;
  Group *next = group + 1 < L.groupCount ? L.groups[group + 1] : nullptr;
  // Atom 2 (C) cuts towards the next group, atom 0 (N) towards the previous one. An N with no link
  // before it, as at the start of a chain, cuts the link to the next group instead.
  if (atom == 2 || !(g->flags & kGroupLinkedPrev)) {
    if (g->flags & kGroupLinkedNext) {
      g->flags &= ~uint32_t(kGroupLinkedNext);
      // The link is held as a flag on both neighbours, so both are cleared together.
      if (next) next->flags &= ~uint32_t(kGroupLinkedPrev);
    }
  } else {
    g->flags &= ~uint32_t(kGroupLinkedPrev);
    if (prev) prev->flags &= ~uint32_t(kGroupLinkedNext);
  }
  return 0;
}

int32_t AddWaterNear(short layer, Point3D partner, long *bestScore) {
  Layer &L = layerTable[layer];
  if (!L.groups || L.groupCount == 0 || IsMissing(partner)) return -1;
  // Room is made first: if this fails, the H-bonds, labels and selection are still untouched.
  if (GrowLayerGroups(&L, L.groupCount)) return -1;
  FreeHBondsAndHydrogens(layer);
  FreeLayerLabels(layer);
  SelectNone(layer, layer);
  uint16_t w = L.groupCount;
  // One more than the last group's number; atoi stops at the first non-digit, so "120A" also gives
  // 121.
  int number = atoi(L.groups[w - 1]->number) + 1;
  RGBColor marker = defaultColour;
  if (NewGroup(layer, w, kWaterCode, ' ', number, kGroupShown | kGroupSelected | kGroupSolvent,
               int32_t(Color2Index(&marker))))
    return -1;
  // A water has no place in the alignment, as the waters read from a file.
  L.groups[w]->alignColumn = -1;
  // A reference to the water's own stored atom, so each trial position is what the contact and
  // H-bond searches see.
  Point3D &o = GroupAtoms(L.groups[w])[0];
  constexpr double kStep = 0.3490658503988659;  // 20 degrees
  constexpr double kHalfPi = 1.5707963267948966, kTwoPi = 6.283185307179586;
  long best = 9999;
  Point3D bestAt = Point3D{partner.x + kWaterDistance, partner.y, partner.z};
  // Ten latitudes from -90 to 90 degrees; the small tolerance keeps rounding from losing the last.
  for (double lat = -kHalfPi; lat <= kHalfPi + 1e-12; lat += kStep) {
    double c = std::cos(lat);
    // Dividing by the cosine keeps the points about evenly spaced: at 70 degrees the step is 58.5
    // degrees, giving 7 points. At a pole the huge step leaves a single trial.
    double lonStep = std::fabs(c) < 1e-12 ? 1e5 : kStep / c;
    for (double lon = kTwoPi; lon >= 0; lon -= lonStep) {
      o = Point3D{partner.x + kWaterDistance * c * std::cos(lon), partner.y + kWaterDistance * std::sin(lat),
                  partner.z + kWaterDistance * c * std::sin(lon)};
      long contacts = 0, hbonds = 0, stored = 0;
      FindBadContacts(layer, w, 0, L.groupCount, nullptr, &stored, &contacts);
      ComputeGroupHBonds(layer, w, 0, L.groupCount, nullptr, &stored, &hbonds);
      // Lower is better, and one bad contact outweighs two H-bonds: 3 - 2 = 1 loses to a free spot
      // with none, 0. On a tie the earlier position stays.
      long score = 3 * contacts - hbonds;
      if (score < best) {
        best = score;
        bestAt = o;
      }
    }
  }
  // The loops leave the atom at the last position tried, so the best one is put back.
  o = bestAt;
  if (bestScore) *bestScore = best;
  return w;
}
