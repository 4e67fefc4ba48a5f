// Group constructors, making room, removal and the renumbering of every
// stored group index, shared by the building tools, the terminal
// pseudo-groups and model building.
#include "building/groupedit.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#include "building/chains.h"
#include "building/torsiontool.h"
#include "forcefield/forcefield.h"
#include "model/bonds.h"
#include "model/geometry.h"
#include "model/hbonds.h"
#include "model/hooks.h"
#include "model/labelcolour.h"
#include "model/notices.h"
#include "model/rama.h"
#include "model/records.h"
#include "model/secstruct.h"
#include "model/selection.h"
#include "model/session.h"
#include "surfaces/surface.h"

namespace {

constexpr int kBackboneAtoms = 4;  // N, CA, C, O

// The atoms of a new group: heavy atoms and hydrogens; the type's template
// for an amino acid (null for the others).
struct GroupShape {
  uint16_t atoms, hydrogens;
  const ResidueInfo *type;
  const char *name;
  uint8_t code;
};

short ShapeOf(char code, GroupShape *s) {
  *s = GroupShape{1, 0, nullptr, nullptr, 'X'};
  switch (code) {
    case kWaterCode: s->name = "HOH"; s->code = kHeteroCode; return 0;
    case kOXTCode: s->name = "OXT"; return 0;
    case kHHTCode: s->name = "HHT"; s->atoms = 2; return 0;
    default: break;
  }
  const ResidueInfo *r = ResidueByCode(code);
  if (!r) return kNewGroupUnknownCode;
  *s = GroupShape{uint16_t(kBackboneAtoms + r->sideChainCount), r->hydrogenCount, r, r->name, uint8_t(r->code)};
  return 0;
}

void SetRecord(AtomRecord &a, const char *name, char t1, char t2) {
  a = AtomRecord{};
  memcpy(a.atomName, name, 4);
  a.atomName[4] = 0;
  a.element = ElementIndex(t1, ' ');
  a.bFactor = kNoBFactor;
  a.occupancy = 100;
  SetDonorAcceptorFlags(&a.hbondClass, t1, t2);
}

// Steps shared by NewGroup and NewGroupBefore: the group in slot index
// without backbone coordinates.
short BuildGroup(short layer, uint16_t index, char code, char chain, int number, uint32_t flags, int32_t colour,
                 Group **out) {
  *out = nullptr;
  GroupShape s;
  if (short r = ShapeOf(code, &s)) return r;
  Layer &L = layerTable[layer];
  Group *g;
  AtomRecord *rec;
  uint32_t all = uint32_t(s.atoms) + s.hydrogens;
  if (::NewGroup(all, &g, &rec)) {
    L.groups[index] = nullptr;
    L.atomRecords[index] = nullptr;
    return kNewGroupNoMemory;
  }
  snprintf(g->number, sizeof g->number, "%d", number);
  snprintf(g->name, sizeof g->name, "%s", s.name);
  g->code = s.code;
  g->chain = chain;
  g->alignColumn = int16_t(index);
  g->atomCount = s.atoms;
  g->hydrogenSlots = s.hydrogens;
  // A later load in sequence order must open this group's column.
  g->flags = flags | kGroupAddedByEdit;
  g->colourSideChain = g->colourBackbone = g->colourRibbon = g->colourSurface = colour;
  g->colourLabel = labelColourIndex;
  Point3D *p = GroupAtoms(g);
  for (uint32_t i = 0; i < all; i++) p[i] = MissingPoint();
  if (s.type) {
    bool glycine = s.code == 'G';
    SetRecord(rec[0], " N  ", 'N', ' ');
    SetRecord(rec[1], " CA ", 'C', glycine ? '2' : 'H');
    SetRecord(rec[2], " C  ", 'C', ' ');
    SetRecord(rec[3], " O  ", 'O', ' ');
    FillTemplateRecords(rec, *s.type);
    if (s.type->polar) g->flags |= kGroupPolar;
    // The side chain is built, not read; a glycine, a water or a terminal
    // group has none, and Select > Reconstructed must not find them.
    if (!glycine) g->flags |= kGroupRebuiltSideChain;
  } else if (code == kHHTCode) {
    SetRecord(rec[0], " H1 ", 'H', ' ');
    SetRecord(rec[1], " H2 ", 'H', ' ');
  } else {
    SetRecord(rec[0], code == kOXTCode ? " OXT" : " O  ", 'O', ' ');
  }
  L.groups[index] = g;
  L.atomRecords[index] = rec;
  *out = g;
  return 0;
}

void FinishGroup(short layer) {
  Layer &L = layerTable[layer];
  L.groupCount++;
  if (L.chains) DetectChains(layer);
  DetectSSBonds(layer);
  L.flags |= kLayerHydrogensStale | kLayerTopologyStale;
}

// Drops the entries of a table whose group lies in the removed range and
// renumbers the rest; returns the new count.
template <class Entry, class Fix>
uint32_t FilterEntries(Entry *table, uint32_t count, Fix fix) {
  uint32_t kept = 0;
  for (uint32_t i = 0; i < count; i++)
    if (fix(table[i])) table[kept++] = table[i];
  return kept;
}

// Keeps the hydrogen-table entries that keep(entry) accepts (it may renumber
// them), in order; the H-bonds that end on a hydrogen follow the entries'
// new places and those of a dropped hydrogen go.
template <class Keep>
void CompactHydrogens(Layer &L, Keep keep) {
  std::vector<int32_t> place(L.hydrogenCount, -1);
  uint32_t kept = 0;
  for (uint32_t i = 0; i < L.hydrogenCount; i++) {
    HydrogenEntry h = L.hydrogens[i];
    if (!keep(h)) continue;
    place[i] = int32_t(kept);
    L.hydrogens[kept++] = h;
  }
  if (kept == L.hydrogenCount) return;
  L.flags |= kLayerHydrogensStale;
  L.hydrogenCount = uint16_t(kept);
  if (kept == 0) {
    free(L.hydrogens);
    L.hydrogens = nullptr;
  }
  auto follow = [&](uint16_t &atom, uint8_t isHydrogen) {
    if (!isHydrogen) return true;
    if (atom >= place.size() || place[atom] < 0) return false;
    atom = uint16_t(place[atom]);
    return true;
  };
  L.hbondCount = uint16_t(FilterEntries(L.hbonds, L.hbondCount, [&](HBondEntry &e) {
    return follow(e.atomA, e.aIsHydrogen) && follow(e.atomB, e.bIsHydrogen);
  }));
  if (L.hbonds && L.hbondCount == 0) {
    free(L.hbonds);
    L.hbonds = nullptr;
  }
}

}  // namespace

// ---- Templates ---------------------------------------------------------------------

const ResidueInfo *ResidueByCode(char code) {
  for (const ResidueInfo &r : residueTable)
    if (r.code == code) return &r;
  return nullptr;
}

void ClearAtomExtras(AtomRecord *recs, int n) {
  for (int i = 0; i < n; i++) {
    recs[i].pairList = nullptr;
    recs[i].force = Point3D{0, 0, 0};
    recs[i].referencePosition = Point3D{0, 0, 0};
    recs[i].charge = 0;
    recs[i].forceFieldType = 0;
  }
}

void FillTemplateRecords(AtomRecord *recs, const ResidueInfo &r) {
  for (int k = 0; k < r.sideChainCount + r.hydrogenCount; k++) {
    AtomRecord &a = recs[kBackboneAtoms + k];
    SetRecord(a, r.atoms[k], r.atoms[k][4], r.atoms[k][5]);
    if (a.atomName[1] >= 'a' && a.atomName[1] <= 'z') a.atomName[1] = char(a.atomName[1] - 'a' + 'A');
    // The templates give a hydrogen no type letter: its element is still H.
    if (k >= r.sideChainCount) a.element = 1;
  }
}

// ---- Constructors --------------------------------------------------------------------

short NewGroup(short layer, uint16_t index, char code, char chain, int number, uint32_t flags, int32_t colour) {
  Group *g;
  if (short r = BuildGroup(layer, index, code, chain, number, flags, colour, &g)) return r;
  Layer &L = layerTable[layer];
  if (ResidueByCode(code) && index > 0 && L.groups[index - 1]) {
    const Group *prev = L.groups[index - 1];
    const Point3D *q = GroupAtoms(prev);
    Point3D *p = GroupAtoms(g);
    if (prev->atomCount >= 3) {
      p[0] = PlaceAtom(q[2], q[1], q[0], 1.335, 116.6, -40);
      p[1] = PlaceAtom(p[0], q[2], q[1], 1.449, 121.9, 180);
      p[2] = PlaceAtom(p[1], p[0], q[2], 1.522, 110.1, -65);
      p[3] = PlaceAtom(p[2], p[1], p[0], 1.229, 120.4, 128);
    }
  }
  FinishGroup(layer);
  return 0;
}

short NewGroupBefore(short layer, uint16_t index, char code, char chain, int number, uint32_t flags,
                     int32_t colour) {
  Group *g;
  if (short r = BuildGroup(layer, index, code, chain, number, flags, colour, &g)) return r;
  Layer &L = layerTable[layer];
  // The next group is at index + 1 once the count counts the new group.
  if (ResidueByCode(code) && index + 1 <= L.groupCount && L.groups[index + 1]) {
    const Group *next = L.groups[index + 1];
    const Point3D *q = GroupAtoms(next);
    Point3D *p = GroupAtoms(g);
    if (next->atomCount >= 3) {
      p[2] = PlaceAtom(q[0], q[1], q[2], 1.335, 121.9, -40);
      p[1] = PlaceAtom(p[2], q[0], q[1], 1.522, 116.6, 180);
      p[0] = PlaceAtom(p[1], p[2], q[0], 1.449, 110.1, -65);
      p[3] = PlaceAtom(p[2], p[1], p[0], 1.229, 120.4, 128);
    }
  }
  FinishGroup(layer);
  return 0;
}

short InsertOXTGroup(short layer, uint16_t index) {
  Layer &L = layerTable[layer];
  Group *R = L.groups[index - 1];
  if (short r = NewGroup(layer, index, kOXTCode, R->chain, atoi(R->number), (R->flags & 0x8A01Du) | 0x200040u,
                         R->colourBackbone))
    return r;
  Group *o = L.groups[index];
  o->alignColumn = R->alignColumn >= 0 ? int16_t(R->alignColumn + 1) : -1;
  // The number is copied whole: an insertion code stays with its residue.
  snprintf(o->number, sizeof o->number, "%s", R->number);
  R->flags |= kGroupHasCTermPseudo;
  const Point3D *r = GroupAtoms(R);
  GroupAtoms(o)[0] = PlaceAtom(r[2], r[3], r[1], 1.229, 120.4, 180);
  if (AppendBond(o, 0, 2, uint16_t(index - 1))) return kNewGroupNoMemory;
  TrimBondList(o);
  L.atomRecords[index][0].charge = -0.36f;
  L.atomRecords[index][0].forceFieldType = 2;
  L.atomRecords[index - 1][2].charge = 0.72f;
  L.atomRecords[index - 1][2].forceFieldType = 11;
  L.atomRecords[index - 1][3].charge = -0.36f;
  L.atomRecords[index - 1][3].forceFieldType = 2;
  return 0;
}

// ---- Renumbering -------------------------------------------------------------------

void ShiftGroupIndices(short layer, uint16_t start, int delta) {
  if (layer < 0 || layer >= kLayerSlots || delta == 0) return;
  MarkLayerModified(layer);
  Layer &L = layerTable[layer];
  const uint32_t removedEnd = delta < 0 ? uint32_t(start) + uint32_t(-delta) : start;
  // New index of a stored index; false when it named a removed group.
  auto fix = [&](uint32_t &v) -> bool {
    if (v < start) return true;
    if (delta > 0) {
      v += uint32_t(delta);
      return true;
    }
    if (v < removedEnd) return false;
    v -= uint32_t(-delta);
    return true;
  };
  auto fix16 = [&](uint16_t &v) -> bool {
    uint32_t w = v;
    bool kept = fix(w);
    v = uint16_t(w);
    return kept;
  };

  // Bond lists, disulfide partners and the equivalent groups of other chains.
  for (uint32_t i = 0; i < L.groupCount; i++) {
    Group *g = L.groups[i];
    if (!g) continue;
    if (g->bonds) {
      g->bondCount = uint16_t(FilterEntries(g->bonds, g->bondCount, [&](BondEntry &b) { return fix16(b.partnerGroup); }));
      if (g->bondCount == 0) TrimBondList(g);
    }
    if (g->disulfidePartner >= 0) {
      uint32_t p = uint32_t(g->disulfidePartner);
      g->disulfidePartner = fix(p) ? int32_t(p) : -1;
    }
    if (g->chainLink != 0xFFFF && !fix16(g->chainLink)) g->chainLink = 0xFFFF;
  }

  // Hydrogens of removed groups go; the H-bonds follow.
  CompactHydrogens(L, [&](HydrogenEntry &h) { return fix16(h.group); });
  L.hbondCount = uint16_t(FilterEntries(L.hbonds, L.hbondCount, [&](HBondEntry &e) {
    return fix16(e.groupA) && fix16(e.groupB);
  }));
  if (L.hbonds && L.hbondCount == 0) {
    free(L.hbonds);
    L.hbonds = nullptr;
  }

  // The force-field pair lists name their partners by group: they go, and
  // the next set-up builds them again.
  FreeAtomPairLists(layer);
  L.flags |= kLayerTopologyStale;

  // Per-group energies are arrays by group index, as long as the group
  // count they were computed for: they no longer fit the groups.
  if (L.energy)
    for (int k = 0; k < kEnergyKinds; k++) {
      free(L.energy->residueEnergies[k]);
      L.energy->residueEnergies[k] = nullptr;
    }

  // The surface: a vertex of a removed group has no owner left.
  if (L.surfaceVertices) {
    bool orphan = false;
    for (uint32_t i = 0; i < L.vertexCount && !orphan; i++) {
      uint32_t v = L.surfaceVertices[i].group;
      orphan = !fix(v);
    }
    if (orphan)
      DiscardSurface(layer);
    else
      for (uint32_t i = 0; i < L.vertexCount; i++) fix16(L.surfaceVertices[i].group);
  }

  // The tools open on a group of this layer, the centre and the undo record.
  if (mutationActive && mutationLayer == layer && !fix16(mutationGroup)) mutationActive = 0;
  if (torsionToolActive && torsionLayer == layer) {
    uint16_t g = torsionGroup;
    if (fix16(g))
      torsionGroup = g;
    else
      EndTorsionTool();
  }
  if (centreLayer == layer && !fix16(centreGroup)) {
    centreGroup = 0;
    centreAtom = 0;
    centreChosen = 0;
  }
  if (previousCentreLayer == layer && !fix16(previousCentreGroup) && undoKind == 7) undoKind = 0;
  if (torsionUndoState.layer == layer && !fix16(torsionUndoState.group) && undoKind == 5) undoKind = 0;
  if (loopLayer == layer) fix16(loopAnchorGroup);
  if (layer == controlLayer && motifSearchStart > start) {
    uint16_t m = motifSearchStart;
    motifSearchStart = fix16(m) ? m : start;
  }

  // Labels name their atoms' groups, also from other layers.
  ShiftLabelGroups(layer, start, delta);
  RunGroupsShiftedSteps(layer, start, delta);
}

short MakeGroupRoom(short layer, uint16_t k) {
  Layer &L = layerTable[layer];
  if (k > L.groupCount || L.groupCount >= 0xFFFE) return 1;
  if (!L.groups ? AllocLayerGroups(&L) : GrowLayerGroups(&L, L.groupCount)) return 1;
  memmove(&L.groups[k + 1], &L.groups[k], (L.groupCount - k) * sizeof(Group *));
  memmove(&L.atomRecords[k + 1], &L.atomRecords[k], (L.groupCount - k) * sizeof(AtomRecord *));
  L.groups[k] = nullptr;
  L.atomRecords[k] = nullptr;
  // The count covers the moved groups while they are renumbered; the
  // constructor counts the new one.
  L.groupCount++;
  ShiftGroupIndices(layer, k, 1);
  L.groupCount--;
  return 0;
}

// ---- Removal -------------------------------------------------------------------------

void RemoveGroups(short layer, uint16_t start, uint16_t n) {
  Layer &L = layerTable[layer];
  if (n == 0 || start >= L.groupCount) return;
  if (uint32_t(start) + n > L.groupCount) n = uint16_t(L.groupCount - start);
  FreeHBondsAndHydrogens(layer);
  FreeLayerLabels(layer);
  DiscardSurface(layer);
  // Pair lists of the removed groups' atoms are freed with them below the
  // renumbering; those of the others first, while every record is there.
  FreeAtomPairLists(layer);
  for (uint32_t i = start; i < uint32_t(start) + n; i++) {
    if (L.groups[i]) free(L.groups[i]->bonds);
    free(L.groups[i]);
    free(L.atomRecords[i]);
  }
  memmove(&L.groups[start], &L.groups[start + n], (L.groupCount - start - n) * sizeof(Group *));
  memmove(&L.atomRecords[start], &L.atomRecords[start + n], (L.groupCount - start - n) * sizeof(AtomRecord *));
  L.groupCount = uint16_t(L.groupCount - n);
  ShiftGroupIndices(layer, start, -int(n));
  if (start > 0) L.groups[start - 1]->flags &= ~uint32_t(kGroupLinkedNext);
  if (start < L.groupCount) L.groups[start]->flags &= ~uint32_t(kGroupLinkedPrev);
  // The arrays keep their growth steps: the next insertion relies on them.
  if (L.chains) DetectChains(layer);
  DetectSSBonds(layer);
  L.flags |= kLayerHydrogensStale | kLayerTopologyStale;
}

short RemoveSelectedGroups(short layer) {
  Layer &L = layerTable[layer];
  // A terminal pseudo-group goes with its residue; its residue loses the
  // mark when the pseudo-group goes alone.
  for (uint32_t i = 0; i < L.groupCount; i++) {
    Group *g = L.groups[i];
    if ((g->flags & kGroupNTermPseudo) && i + 1 < L.groupCount) {
      Group *next = L.groups[i + 1];
      if (g->flags & kGroupSelected) next->flags &= ~uint32_t(kGroupHasNTermPseudo);
      if (next->flags & kGroupSelected) g->flags |= kGroupSelected;
    }
    if ((g->flags & kGroupCTermPseudo) && i > 0) {
      Group *prev = L.groups[i - 1];
      if (g->flags & kGroupSelected) prev->flags &= ~uint32_t(kGroupHasCTermPseudo);
      if (prev->flags & kGroupSelected) g->flags |= kGroupSelected;
    }
  }
  for (uint32_t i = 0; i < L.groupCount;) {
    if (!(L.groups[i]->flags & kGroupSelected)) {
      i++;
      continue;
    }
    if (L.groupCount == 1) {
      ShowMessage("One group will be left. Use the Close Layer item of the File menu to remove a layer.", false);
      break;
    }
    RemoveGroups(layer, uint16_t(i), 1);
  }
  SelectNone(layer, layer);
  return 0;
}

void RemoveNonPolarHydrogens(short layer) {
  Layer &L = layerTable[layer];
  CompactHydrogens(L, [&](HydrogenEntry &h) {
    const Group *g = h.group < L.groupCount ? L.groups[h.group] : nullptr;
    if (!g || h.parentAtom >= AllAtoms(g)) return false;
    char first = elementTable[L.atomRecords[h.group][h.parentAtom].element].symbol[0];
    return first == 'N' || first == 'O' || first == 'S';
  });
  L.flags |= kLayerHydrogensStale;
}

void RemoveHydrogens(short first, short last, bool terminalGroups) {
  for (short l = first; l <= last; l++) {
    if (l < 0 || l >= kLayerSlots || !layerTable[l].groups) continue;
    FreeHBondsAndHydrogens(l);
    if (!terminalGroups) continue;
    SaveSelection(l);
    SelectNone(l, l);
    SetGroupFlagWhere(l, kGroupNTermPseudo, kGroupSelected);
    RemoveSelectedGroups(l);
    RestoreSelection(l);
  }
}
