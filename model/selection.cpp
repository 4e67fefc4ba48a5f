// Selection operations over the group flag words of one or more layers.
#include "model/selection.h"
#include <cmath>
#include <cstring>
#include "model/distance.h"
#include "model/hbondtable.h"
#include "model/layers.h"
#include "model/secstruct.h"
#include "model/session.h"
#include "model/settings.h"
#include "OSUtils.h"
#include "model/torsions.h"

namespace {

// Both bounds matter: kLayerSlots guards the table itself, lastLayerIndex the part of it in use.
bool ValidLayer(short layer) { return layer >= 0 && layer < kLayerSlots && layer <= lastLayerIndex; }

// Calls f(group) for every group of the layers first..last.
template <class F>
void ForEachGroup(short first, short last, F f) {
  // A negative first is raised to 0 and the loop stops at lastLayerIndex, so callers may pass a
  // wider range than exists. A single-layer call with layer -1 becomes 0..-1 and visits nothing.
  if (first < 0) first = 0;
  for (short layer = first; layer <= last && layer <= lastLayerIndex; layer++) {
    Layer *l = &layerTable[layer];
    for (int g = 0; g < l->groupCount; g++) f(l->groups[g]);
  }
}

// Without add the result replaces the selection, since a group that fails the test is cleared;
// with add it can only grow.
void Choose(Group *g, bool match, bool add) {
  if (match) g->flags |= kGroupSelected;
  else if (!add) g->flags &= ~kGroupSelected;
}

// The test for 0 is needed because strchr also finds the terminating zero of codes, so a group
// with code 0 would match every list. Codes above 'Y' are not amino acids and never match.
bool CodeIn(const Group *g, const char *codes) { return g->code != 0 && g->code <= 'Y' && std::strchr(codes, g->code); }

void SelectByCodes(short first, short last, const char *codes, bool add) {
  ForEachGroup(first, last, [&](Group *g) { Choose(g, CodeIn(g, codes), add); });
}

// One shared bit is enough, so flag may be a mask of several.
void SelectByFlag(short first, short last, uint32_t flag, bool add) {
  ForEachGroup(first, last, [&](Group *g) { Choose(g, (g->flags & flag) != 0, add); });
}

// Atom number an H-bond end stands for within its group: a hydrogen-table end
// stands for its parent atom.
int EndAtom(const Layer *l, const HBondEntry &e, bool endA) {
  uint16_t atom = endA ? e.atomA : e.atomB;
  if (!(endA ? e.aIsHydrogen : e.bIsHydrogen)) return atom;
  // A hydrogen index beyond the table gives -1, which the callers' test for atoms above 3 rejects
  // like a backbone atom.
  return atom < l->hydrogenCount ? l->hydrogens[atom].parentAtom : -1;
}

}  // namespace

void SelectAll(short first, short last) {
  ForEachGroup(first, last, [](Group *g) { g->flags |= kGroupSelected; });
}

void SelectNone(short first, short last) {
  ForEachGroup(first, last, [](Group *g) { g->flags &= ~kGroupSelected; });
}

void InvertSelection(short first, short last) {
  ForEachGroup(first, last, [](Group *g) { g->flags ^= kGroupSelected; });
}

// There is one saved selection per layer, held in the groups' own flags; a second save overwrites
// it. The searches below keep their working copy in kGroupScratch2 and so leave it alone.
void SaveSelection(short layer) { CopyGroupFlag(layer, kGroupSelected, kGroupScratch); }

void RestoreSelection(short layer) { CopyGroupFlag(layer, kGroupScratch, kGroupSelected); }

void SelectGroupIndexRange(short layer, int first, int last) {
  if (!ValidLayer(layer)) return;
  Layer *l = &layerTable[layer];
  // Both ends are inclusive, and groups outside are cleared; first > last therefore empties the
  // selection.
  for (int g = 0; g < l->groupCount; g++) Choose(l->groups[g], g >= first && g <= last, false);
}

int SelectChain(short layer, char chain) {
  if (!ValidLayer(layer)) return 0;
  Layer *l = &layerTable[layer];
  int n = 0;
  for (int g = 0; g < l->groupCount; g++) {
    bool match = l->groups[g]->chain == chain;
    Choose(l->groups[g], match, false);
    n += match;
  }
  return n;
}

void SelectGroupKind(short first, short last, uint8_t code, bool add) {
  ForEachGroup(first, last, [&](Group *g) { Choose(g, g->code == code, add); });
}

void SelectAcidic(short first, short last, bool add) { SelectByCodes(first, last, "DE", add); }
void SelectBasic(short first, short last, bool add) { SelectByCodes(first, last, "HKR", add); }
void SelectPolar(short first, short last, bool add) { SelectByCodes(first, last, "NQSTY", add); }
void SelectNonPolar(short first, short last, bool add) { SelectByCodes(first, last, "ACFGILMPVW", add); }
void SelectReconstructed(short first, short last, bool add) {
  SelectByFlag(first, last, kGroupRebuiltSideChain, add);
}
void SelectSolvent(short first, short last, bool add) { SelectByFlag(first, last, kGroupSolvent, add); }
void SelectSSBonded(short first, short last, bool add) { SelectByFlag(first, last, kGroupDisulfide, add); }

void SelectBySSFlags(short first, short last, uint32_t mask, bool add, bool detect) {
  if (first < 0) first = 0;
  for (short layer = first; layer <= last && layer <= lastLayerIndex; layer++) {
    // Detection rewrites the helix and strand flags of the whole layer, so any assigned by hand
    // are lost when detect is set.
    if (detect) DetectSecondaryStructure(layer);
    SelectByFlag(layer, layer, mask, add);
  }
}

void SelectNonTrans(short first, short last, bool add) {
  if (first < 0) first = 0;
  for (short layer = first; layer <= last && layer <= lastLayerIndex; layer++) {
    Layer *l = &layerTable[layer];
    for (int g = 0; g < l->groupCount; g++) {
      double omega;
      GetOmega(layer, (unsigned short)g, &omega);
      // Omega is signed and trans lies near 180 from either side; fabs lets -175 and 175 count
      // alike, while cis, near 0, falls under the limit.
      Choose(l->groups[g], std::fabs(omega) < omegaSelectLimit, add);
    }
  }
}

// Reads the H-bond table as it stands, so the bonds must be computed beforehand. Groups without
// kGroupPolar count as no match, whatever their bonds.
void SelectSidechainsWithoutHBond(short first, short last, bool add) {
  if (first < 0) first = 0;
  for (short layer = first; layer <= last && layer <= lastLayerIndex; layer++) {
    Layer *l = &layerTable[layer];
    for (int g = 0; g < l->groupCount; g++) {
      Group *G = l->groups[g];
      if (!(G->flags & kGroupPolar)) {
        Choose(G, false, add);
        continue;
      }
      int n = 0;
      for (int i = 0; i < l->hbondCount; i++) {
        const HBondEntry &e = l->hbonds[i];
        // Atoms 0 to 3 are the backbone N, CA, C and O, so only an end above 3 belongs to the side
        // chain. Both ends are tested because the group may be on either side of the bond.
        if (e.groupB == g && EndAtom(l, e, false) > 3) n++;
        if (e.groupA == g && EndAtom(l, e, true) > 3) n++;
      }
      Choose(G, n == 0, add);
    }
  }
}

void SelectSidechainsLackingHBond(short layer) {
  if (!ValidLayer(layer)) return;
  ComputeLayerHBonds(layer);
  SelectSidechainsWithoutHBond(layer, layer, false);
  // The candidates are parked in kGroupScratch2 because the disulfide selection that follows
  // replaces the current one. Inverted, that leaves the groups without a disulfide, and the last
  // step keeps those that are also candidates.
  CopyGroupFlag(layer, kGroupSelected, kGroupScratch2);
  SelectSSBonded(layer, layer, false);
  InvertSelection(layer, layer);
  CopyGroupFlagIfBoth(layer, kGroupSelected, kGroupSelected, kGroupScratch2);
}

void SelectNeighborsWithin(short layer, double radius) {
  if (!ValidLayer(layer)) return;
  Layer *l = &layerTable[layer];
  // Distances are measured from this copy of the starting selection, not from groups added on the
  // way. With atoms at 0, 4 and 8 A, the first selected and a radius of 5, only the second is
  // added; otherwise the third would follow through it.
  CopyGroupFlag(layer, kGroupSelected, kGroupScratch2);
  double r2 = radius * radius;
  for (int g = 0; g < l->groupCount; g++) {
    const Group *G = l->groups[g];
    if (!(G->flags & kGroupScratch2)) continue;
    const Point3D *pa = GroupAtoms(G);
    for (int a = 0; a < G->atomCount; a++) {
      if (IsMissing(pa[a])) continue;
      for (int b = 0; b < l->groupCount; b++) {
        Group *B = l->groups[b];
        // Groups already selected are skipped, which also keeps a group from being tested against
        // itself.
        if (B->flags & kGroupSelected) continue;
        const Point3D *pb = GroupAtoms(B);
        for (int i = 0; i < B->atomCount; i++) {
          if (!IsMissing(pb[i]) && SquaredDistance(pa[a], pb[i]) <= r2) {
            B->flags |= kGroupSelected;
            break;
          }
        }
      }
    }
  }
}

// Each call continues after the previous hit and wraps round to the start once. An empty motif or
// invalid layer returns before the selection is touched; a failed search leaves it empty.
short FindSeqMotif(short layer) {
  size_t len = std::strlen(findSequenceText);
  if (len == 0 || !ValidLayer(layer)) return -1;
  Layer *l = &layerTable[layer];
  SelectNone(layer, layer);
  int n = l->groupCount;
  if (n == 0) {
    SysBeep(1);
    return -1;
  }
  // The stored start may come from a longer layer or lie just past the last group; it then
  // restarts at 0.
  int s = motifSearchStart < n ? motifSearchStart : 0;
  int p = s;
  do {
    // A hit may not run over the end of the layer. With 10 groups, a motif of 3 and a start at 7,
    // position 7 is tried, 8 and 9 fail here, then 0 to 6 follow.
    bool match = p + (int)len <= n;
    for (size_t k = 0; match && k < len; k++) {
      char c = findSequenceText[k];
      // '?' stands for any group.
      match = c == '?' || (uint8_t)c == l->groups[p + k]->code;
    }
    if (match) {
      for (size_t k = 0; k < len; k++) l->groups[p + k]->flags |= kGroupSelected;
      // Advancing by one rather than by the motif's length lets the next call find overlapping
      // hits: AA in AAA is found at 0, then at 1.
      motifSearchStart = (uint16_t)(p + 1);
      return short(p);
    }
    p = p + 1 < n ? p + 1 : 0;
  } while (p != s);
  SysBeep(1);
  return -1;
}

int CountSelectedGroups(short layer) {
  if (!ValidLayer(layer)) return 0;
  int n = 0;
  ForEachGroup(layer, layer, [&](Group *g) { n += (g->flags & kGroupSelected) != 0; });
  return n;
}

int CountLayersWithSelection() {
  int n = 0;
  for (short layer = 0; layer <= lastLayerIndex; layer++) n += CountSelectedGroups(layer) > 0;
  return n;
}

void MaskGroupFlags(short first, short last, uint32_t mask) {
  // mask holds the bits to keep, so a flag is cleared by passing its complement.
  ForEachGroup(first, last, [&](Group *g) { g->flags &= mask; });
}

void SetGroupFlagWhere(short layer, uint32_t test, uint32_t bits) {
  ForEachGroup(layer, layer, [&](Group *g) {
    if (g->flags & test) g->flags |= bits;
  });
}

void MaskGroupFlagWhere(short layer, uint32_t test, uint32_t mask) {
  ForEachGroup(layer, layer, [&](Group *g) {
    if (g->flags & test) g->flags &= mask;
  });
}

// Unlike SetGroupFlagWhere, this also clears bits where the test fails, so the target becomes an
// exact copy with nothing left from earlier use.
void CopyGroupFlag(short layer, uint32_t test, uint32_t bits) {
  ForEachGroup(layer, layer, [&](Group *g) {
    if (g->flags & test) g->flags |= bits;
    else g->flags &= ~bits;
  });
}

void CopyGroupFlagIfBoth(short layer, uint32_t bits, uint32_t testA, uint32_t testB) {
  ForEachGroup(layer, layer, [&](Group *g) {
    // Both tests are read before the group is written, so bits may be the same flag as testA or
    // testB.
    if ((g->flags & testA) && (g->flags & testB)) g->flags |= bits;
    else g->flags &= ~bits;
  });
}
