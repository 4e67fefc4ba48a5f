// Layer-wide H-bond computation with and without hydrogens, the per-group
// refresh used by scoring, clashes, removals and display marks.
#include "model/hbondtable.h"
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>
#include "QuickdrawResources.h"
#include "model/celllist.h"
#include "model/geometry.h"
#include "model/hbonds.h"
#include "model/layers.h"
#include "model/progressgate.h"
#include "model/settings.h"
#include "model/notices.h"

namespace {

const char kTooMany[] = "Out of memory: Too many Hbonds";

bool IsAminoAcid(const Group *g) { return g->code <= 'Y'; }
int ExaminedAtoms(const Group *g) { return (g->flags & kGroupPolar) ? g->atomCount : std::min<int>(g->atomCount, 4); }

// The atoms that can take part in an H-bond, group by group, in a cell list
// kept from one computation to the next (its blocks are reused).
struct HBondAtoms {
  std::vector<Point3D> p;
  std::vector<uint16_t> group, atom;
  std::vector<uint32_t> firstOf;  // of each group, its first atom; one more at the end
  PackedCells cells;
};
HBondAtoms hbondAtoms;

// Fills h with the atoms keep(group, its atom records, atom) takes among the
// first limit(group) of each group, that have a place, and packs them.
template <class Limit, class Keep>
void CollectAtoms(const Layer *l, HBondAtoms *h, double cellSize, Limit limit, Keep keep) {
  h->p.clear();
  h->group.clear();
  h->atom.clear();
  h->firstOf.assign(size_t(l->groupCount) + 1, 0);
  for (int g = 0; g < l->groupCount; g++) {
    h->firstOf[g] = uint32_t(h->p.size());
    const Group *G = l->groups[g];
    const Point3D *pa = GroupAtoms(G);
    const AtomRecord *r = l->atomRecords[g];
    for (int a = 0, n = limit(G); a < n; a++) {
      if (!keep(r, a) || !IsPlacedPoint(pa[a])) continue;
      h->p.push_back(pa[a]);
      h->group.push_back(uint16_t(g));
      h->atom.push_back(uint16_t(a));
    }
  }
  h->firstOf[l->groupCount] = uint32_t(h->p.size());
  PackCells(&h->cells, h->p.data(), uint32_t(h->p.size()), cellSize);
}

// The atoms ExaminedAtoms looks at whose class has a bit of mask.
void CollectHBondAtoms(const Layer *l, uint16_t mask, double cellSize) {
  CollectAtoms(l, &hbondAtoms, cellSize, ExaminedAtoms, [mask](const AtomRecord *r, int a) { return r[a].hbondClass & mask; });
}

// A pair found near enough: group p, atom a of the group asking, atom b of p.
struct NearPair {
  uint16_t p, a, b;
  bool operator<(const NearPair &o) const {
    return p != o.p ? p < o.p : a != o.a ? a < o.a : b < o.b;
  }
};

// Without hydrogens: every pair of groups once, the lower one first.  The
// cell list names the pairs near enough; each group's are taken partner by
// partner, atom by atom, as a scan of every later group meets them.  Returns
// false on a failure (out of memory, the table full, or cancelled;
// cancelled also set).
bool ComputeWithoutHydrogens(short layer, bool useCellList, ProgressGate *gate, bool *cancelled) {
  Layer *l = &layerTable[layer];
  long stored = 0, found = 0;
  HBondEntry *cursor = l->hbonds + l->hbondCount;
  if (!useCellList) {
    for (int g = 0; g + 1 < l->groupCount; g++) {
      if (ComputeGroupHBonds(layer, g, g + 1, l->groupCount, &cursor, &stored, &found)) {
        ShowMessage(kTooMany, false);
        return false;
      }
      if (ProgressCancelled(gate, 20, l->groupCount, g)) {
        *cancelled = true;
        return false;
      }
    }
    return true;
  }
  const double reach = hbondMaxDistNoH + hbondDistToleranceNoH, reach2 = reach * reach;
  CollectHBondAtoms(l, kDonor | kAcceptor, reach);
  const HBondAtoms &h = hbondAtoms;
  static std::vector<NearPair> near;
  for (int g = 0; g + 1 < l->groupCount; g++) {
    near.clear();
    for (uint32_t i = h.firstOf[g]; i < h.firstOf[g + 1]; i++) {
      const Point3D pi = h.p[i];
      ForEachPackedPoint(h.cells, pi, reach, [&](uint32_t j) {
        if (h.group[j] > g && SquaredDistance(pi, h.p[j]) <= reach2) near.push_back({h.group[j], h.atom[i], h.atom[j]});
      });
    }
    std::sort(near.begin(), near.end());
    const Group *G = l->groups[g];
    for (size_t k = 0; k < near.size();) {
      const int p = near[k].p;
      const Group *P = l->groups[p];
      const Point3D *pb = GroupAtoms(P);
      // Between amino acids, the atoms of g from the first one 20 A from
      // p's N onwards are not looked at.
      int cutoff = 0x10000;
      if (IsAminoAcid(G) && IsAminoAcid(P) && !IsMissing(pb[0]))
        for (uint32_t i = h.firstOf[g]; i < h.firstOf[g + 1]; i++)
          if (SquaredDistance(h.p[i], pb[0]) > 400) {
            cutoff = h.atom[i];
            break;
          }
      for (; k < near.size() && near[k].p == p; k++) {
        const NearPair &n = near[k];
        double d2;
        if (n.a >= cutoff || !HBondWithoutHydrogens(l, g, n.a, p, n.b, &d2)) continue;
        found++;
        if (StoreHBondWithoutHydrogens(layer, &cursor, &stored, uint16_t(g), n.a, uint16_t(p), n.b, d2)) {
          ShowMessage(kTooMany, false);
          return false;
        }
      }
    }
    if (ProgressCancelled(gate, 20, l->groupCount, g)) {
      *cancelled = true;
      return false;
    }
  }
  return true;
}

// A hydrogen's acceptor found near enough: atom b of group p.
struct NearAcceptor {
  uint16_t p, b;
  bool operator<(const NearAcceptor &o) const { return p != o.p ? p < o.p : b < o.b; }
};

bool ComputeWithHydrogens(short layer, bool useCellList, ProgressGate *gate, bool *cancelled) {
  Layer *l = &layerTable[layer];
  double min2 = hbondMinDistH * hbondMinDistH;
  double maxD = hbondMaxDistH + hbondDistToleranceH, max2 = maxD * maxD;
  double strong2 = hbondMaxDistH * hbondMaxDistH;
  // Partners in increasing order, each group's atoms in order: every atom,
  // or the acceptors within reach from the cell list.
  static std::vector<NearAcceptor> near;
  if (useCellList) CollectHBondAtoms(l, kAcceptor, maxD);
  const HBondAtoms &acceptors = hbondAtoms;
  for (int h = 0; h < l->hydrogenCount; h++) {
    const HydrogenEntry &H = l->hydrogens[h];
    if (H.group >= l->groupCount) continue;
    const Group *G = l->groups[H.group];
    if (H.parentAtom >= G->atomCount || !(l->atomRecords[H.group][H.parentAtom].hbondClass & kDonor)) continue;
    Point3D d = GroupAtoms(G)[H.parentAtom], hp = H.position;
    if (IsMissing(d) || IsMissing(hp)) continue;
    near.clear();
    if (useCellList) {
      ForEachPackedPoint(acceptors.cells, hp, maxD, [&](uint32_t j) {
        if (SquaredDistance(acceptors.p[j], hp) <= max2) near.push_back({acceptors.group[j], acceptors.atom[j]});
      });
      std::sort(near.begin(), near.end());
    } else {
      for (int p = 0; p < l->groupCount; p++)
        for (int b = 0, nb = ExaminedAtoms(l->groups[p]); b < nb; b++) near.push_back({uint16_t(p), uint16_t(b)});
    }
    int skipped = -1;  // the partner found too far from the hydrogen
    for (const NearAcceptor &n : near) {
      const int p = n.p, b = n.b;
      if (p == H.group || p == skipped) continue;
      const Group *P = l->groups[p];
      const Point3D *pb = GroupAtoms(P);
      if (IsAminoAcid(G) && IsAminoAcid(P) && P->atomCount > 0 && !IsMissing(pb[0]) &&
          SquaredDistance(hp, pb[0]) > 225) {
        skipped = p;
        continue;
      }
      if (!(l->atomRecords[p][b].hbondClass & kAcceptor) || IsMissing(pb[b])) continue;
      double d2 = SquaredDistance(pb[b], hp);
      if (d2 < min2 || d2 > max2 || BondAngle(d, hp, pb[b]) < hbondMinAngleH) continue;
      HBondEntry *cursor;
      if (ReserveHBondEntry(layer, &cursor)) {
        ShowMessage(kTooMany, false);
        return false;
      }
      cursor = l->hbonds + l->hbondCount;
      FillHBondEntry(cursor, H.group, (uint16_t)h, p, (uint16_t)b,
                     colourIndexTable[d2 <= strong2 ? kColourStrongHBond : kColourWeakHBond], std::sqrt(d2), true);
      l->hbondCount++;
    }
    if (ProgressCancelled(gate, 19, l->hydrogenCount, h)) {
      *cancelled = true;
      return false;
    }
  }
  return true;
}

}  // namespace

void FillHBondEntry(HBondEntry *e, int groupA, uint16_t atomA, int groupB, uint16_t atomB, int32_t colour,
                    double distance, bool aIsHydrogen) {
  std::memset(e, 0, sizeof *e);
  e->groupA = (uint16_t)groupA;
  e->groupB = (uint16_t)groupB;
  e->atomA = atomA;
  e->atomB = atomB;
  e->colourIndex = colour;
  e->visible = 1;
  e->aIsHydrogen = aIsHydrogen;
  e->distance = distance;
}

void DiscardHBonds(short layer) {
  Layer *l = &layerTable[layer];
  free(l->hbonds);
  l->hbonds = nullptr;
  l->hbondRoom = 0;
  l->hbondCount = 0;
}

void ResizeHBondTable(short layer) {
  Layer *l = &layerTable[layer];
  if (l->hbondCount == 0) {
    DiscardHBonds(layer);
    return;
  }
  size_t n = (size_t)(l->hbondCount / kHBondStep + 1) * kHBondStep;
  HBondEntry *t = (HBondEntry *)realloc(l->hbonds, n * sizeof(HBondEntry));
  if (!t) {
    DiscardHBonds(layer);
    return;
  }
  l->hbonds = t;
  l->hbondRoom = uint32_t(n);
}

void RemoveHBondAt(short layer, int i) {
  Layer *l = &layerTable[layer];
  if (i < 0 || i >= l->hbondCount) return;
  std::memmove(l->hbonds + i, l->hbonds + i + 1, (size_t)(l->hbondCount - i - 1) * sizeof(HBondEntry));
  l->hbondCount--;
}

long ComputeLayerHBonds(short layer, bool useCellList) {
  Layer *l = &layerTable[layer];
  DiscardHBonds(layer);
  HBondEntry *cursor;
  if (ReserveHBondEntry(layer, &cursor)) return 0;
  ProgressGate gate = {0, false};
  bool cancelled = false;
  if (l->hydrogenCount == 0) ComputeWithoutHydrogens(layer, useCellList, &gate, &cancelled);
  else ComputeWithHydrogens(layer, useCellList, &gate, &cancelled);
  EndProgress(&gate);
  if (cancelled) l->hbondCount = 0;
  ResizeHBondTable(layer);
  return l->hbondCount;
}

namespace {

// The table while contacts are held: the entries there at the start, then
// each group's from its last evaluation, and the groups whose entries name a
// group as partner (with repeats and stale ones: they only cost a look).
struct HeldContacts {
  short layer = -1;
  const CellList *cells = nullptr;
  std::vector<HBondEntry> earlier;
  std::vector<std::vector<HBondEntry>> own;
  std::vector<std::vector<uint16_t>> namedBy;
  std::vector<uint64_t> evaluated;
  uint64_t sequence = 0;
};
HeldContacts held;

void DropHeldEntriesOf(uint16_t g) {
  auto names = [g](const HBondEntry &e) { return e.groupA == g || e.groupB == g; };
  held.own[g].clear();
  for (uint16_t h : held.namedBy[g]) {
    std::vector<HBondEntry> &v = held.own[h];
    v.erase(std::remove_if(v.begin(), v.end(), names), v.end());
  }
  held.namedBy[g].clear();
  if (!held.earlier.empty())
    held.earlier.erase(std::remove_if(held.earlier.begin(), held.earlier.end(), names), held.earlier.end());
}

}  // namespace

void BeginHeldContacts(short layer, const CellList *cells) {
  const Layer *l = &layerTable[layer];
  held = HeldContacts();
  held.layer = layer;
  held.cells = cells;
  if (l->hbonds) held.earlier.assign(l->hbonds, l->hbonds + l->hbondCount);
  held.own.resize(l->groupCount);
  held.namedBy.resize(l->groupCount);
  held.evaluated.resize(l->groupCount);
  layerTable[layer].hbondCount = 0;
}

void EndHeldContacts() {
  if (held.layer < 0) return;
  const short layer = held.layer;
  held.layer = -1;
  std::vector<uint16_t> order;
  size_t total = held.earlier.size();
  for (size_t g = 0; g < held.own.size(); g++)
    if (!held.own[g].empty()) order.push_back(uint16_t(g)), total += held.own[g].size();
  std::sort(order.begin(), order.end(), [](uint16_t a, uint16_t b) { return held.evaluated[a] < held.evaluated[b]; });
  DiscardHBonds(layer);
  Layer *l = &layerTable[layer];
  if (total) {
    const size_t block = (total / kHBondStep + 1) * kHBondStep;
    l->hbonds = static_cast<HBondEntry *>(malloc(block * sizeof(HBondEntry)));
    if (l->hbonds) l->hbondRoom = uint32_t(block);
    // The count is 16 bits: beyond, the first ones are kept and the user told.
    const size_t room = kHBondRoom;
    if (!l->hbonds || total > room) ShowMessage(kTooMany, false);
    if (l->hbonds) {
      std::vector<HBondEntry> all(held.earlier);
      for (uint16_t g : order) all.insert(all.end(), held.own[g].begin(), held.own[g].end());
      if (all.size() > room) all.resize(room);
      std::copy(all.begin(), all.end(), l->hbonds);
      l->hbondCount = uint16_t(all.size());
    }
  }
  held = HeldContacts();
}

double GroupContactReach() {
  // A hundredth of an angstrom over, so no pair at the limit is lost.
  return std::max({hbondMaxDistNoH + hbondDistToleranceNoH, hbondMinDistNoH, 2.6}) + 0.01;
}

void EvaluateGroupContacts(short layer, uint16_t g, bool withContacts, long *hbonds, long *contacts) {
  Layer *l = &layerTable[layer];
  const bool listed = held.layer == layer && g < held.own.size();
  // Held, the layer's table is empty but for this group's new entries.
  if (listed) DropHeldEntriesOf(g);
  else if (l->hbondCount) RemoveGroupHBonds(layer, g);
  HBondEntry *cursor;
  if (ReserveHBondEntry(layer, &cursor)) {
    *hbonds = *contacts = 0;
    return;
  }
  long stored = 0, found = 0;
  cursor = l->hbonds + l->hbondCount;
  short failed = 0;
  static std::vector<int> partners;
  if (listed) {
    // Only groups with an atom in reach can count; in increasing order the
    // entries come as over every group.
    const Group *G = l->groups[g];
    NearbyGroups(*held.cells, GroupAtoms(G), G->atomCount, GroupContactReach(), &partners);
    partners.erase(std::remove_if(partners.begin(), partners.end(), [&](int p) { return p == g || p >= l->groupCount; }),
                   partners.end());
    failed = ComputeGroupHBondsAmong(layer, g, partners.data(), int(partners.size()), &cursor, &stored, &found);
  } else {
    failed = ComputeGroupHBonds(layer, g, 0, l->groupCount, &cursor, &stored, &found);
  }
  if (failed) {
    ShowMessage(kTooMany, false);
  } else if (withContacts) {
    cursor = l->hbonds + l->hbondCount;
    if (listed ? FindBadContactsAmong(layer, g, partners.data(), int(partners.size()), &cursor, &stored, contacts)
               : FindBadContacts(layer, g, 0, l->groupCount, &cursor, &stored, contacts))
      ShowMessage("Out of memory: cannot evaluate bad contacts", false);
  }
  *hbonds += found;
  if (listed) {
    std::vector<HBondEntry> &mine = held.own[g];
    if (l->hbonds) mine.assign(l->hbonds, l->hbonds + l->hbondCount);
    for (const HBondEntry &e : mine)
      if (e.groupB < held.namedBy.size()) held.namedBy[e.groupB].push_back(g);
    held.evaluated[g] = ++held.sequence;
    l->hbondCount = 0;
    return;
  }
  ResizeHBondTable(layer);
}

namespace {

// What a pair of atoms closer than the H-bond minimum does to the clash
// search: selects its groups and records it.  True when the search moves on
// to the next partner (a disulfide, nothing to record, or the table full).
bool TakeClash(short layer, int g, int a, int p, int i, double d2, bool backboneOnly, bool *record, short *result) {
  Layer *l = &layerTable[layer];
  Group *G = l->groups[g], *P = l->groups[p];
  if (G->code == 'C' && P->code == 'C' && a == 5 && i == 5) return true;  // a disulfide, not a clash
  G->flags |= kGroupSelected;
  if (!backboneOnly) P->flags |= kGroupSelected;
  if (!*record) return true;
  HBondEntry *cursor;
  if (ReserveHBondEntry(layer, &cursor)) {
    *record = false;
    *result = 1;
    return true;
  }
  cursor = l->hbonds + l->hbondCount;
  FillHBondEntry(cursor, g, (uint16_t)a, p, (uint16_t)i, colourIndexTable[kColourClash], std::sqrt(d2), false);
  l->hbondCount++;
  return false;
}

// The atoms of every group, for the clash search.
HBondAtoms clashAtoms;

// The clashes of group g through the cell list: its close pairs, sorted by
// partner and atom, taken as the scan of every partner meets them.
void ClashesThroughCells(short layer, int g, bool backboneOnly, bool *record, short *result) {
  Layer *l = &layerTable[layer];
  const Group *G = l->groups[g];
  const HBondAtoms &h = clashAtoms;
  const double min2 = hbondMinDistNoH * hbondMinDistNoH;
  static std::vector<NearPair> near;
  near.clear();
  for (uint32_t k = h.firstOf[g]; k < h.firstOf[g + 1]; k++) {
    if (h.atom[k] < 4) continue;
    const Point3D pk = h.p[k];
    ForEachPackedPoint(h.cells, pk, std::fabs(hbondMinDistNoH), [&](uint32_t j) {
      const int p = h.group[j];
      if (p == g || (backboneOnly ? l->groups[p]->code == kHeteroCode || h.atom[j] >= 4 : p < g)) return;
      const double d2 = SquaredDistance(pk, h.p[j]);
      if (d2 > 0.00025 && d2 < min2) near.push_back({uint16_t(p), h.atom[k], h.atom[j]});
    });
  }
  std::sort(near.begin(), near.end());
  for (size_t k = 0; k < near.size();) {
    const int p = near[k].p;
    const Group *P = l->groups[p];
    const Point3D *pb = GroupAtoms(P);
    // Between amino acids, the atoms of g from the first one 20 A from p's
    // N onwards are not looked at.
    int cutoff = 0x10000;
    if (IsAminoAcid(G) && IsAminoAcid(P) && P->atomCount > 0 && !IsMissing(pb[0]))
      for (uint32_t i = h.firstOf[g]; i < h.firstOf[g + 1]; i++)
        if (h.atom[i] >= 4 && SquaredDistance(h.p[i], pb[0]) > 400) {
          cutoff = h.atom[i];
          break;
        }
    bool nextPartner = false;
    for (; k < near.size() && near[k].p == p; k++) {
      const NearPair &n = near[k];
      if (nextPartner || n.a >= cutoff) continue;
      nextPartner =
          TakeClash(layer, g, n.a, p, n.b, SquaredDistance(GroupAtoms(G)[n.a], pb[n.b]), backboneOnly, record, result);
    }
  }
}

// The clashes of group g, every partner tried.
void ClashesOfEveryPartner(short layer, int g, bool backboneOnly, bool *record, short *result) {
  Layer *l = &layerTable[layer];
  const Group *G = l->groups[g];
  const Point3D *pa = GroupAtoms(G);
  const double min2 = hbondMinDistNoH * hbondMinDistNoH;
  for (int p = backboneOnly ? 0 : g + 1; p < l->groupCount; p++) {
    const Group *P = l->groups[p];
    if (p == g || (backboneOnly && P->code == kHeteroCode)) continue;
    const Point3D *pb = GroupAtoms(P);
    int ni = backboneOnly ? std::min<int>(P->atomCount, 4) : P->atomCount;
    bool nextPartner = false;
    for (int a = 4; a < G->atomCount && !nextPartner; a++) {
      if (IsMissing(pa[a])) continue;
      if (IsAminoAcid(G) && IsAminoAcid(P) && P->atomCount > 0 && !IsMissing(pb[0]) &&
          SquaredDistance(pa[a], pb[0]) > 400)
        break;
      for (int i = 0; i < ni && !nextPartner; i++) {
        if (IsMissing(pb[i])) continue;
        double d2 = SquaredDistance(pa[a], pb[i]);
        if (d2 > 0.00025 && d2 < min2) nextPartner = TakeClash(layer, g, a, p, i, d2, backboneOnly, record, result);
      }
    }
  }
}

}  // namespace

short SelectClashingGroups(short layer, bool record, bool clearTable, bool backboneOnly, bool useCellList) {
  Layer *l = &layerTable[layer];
  short result = 0;
  if (record) {
    if (clearTable) DiscardHBonds(layer);
    HBondEntry *cursor;
    if (ReserveHBondEntry(layer, &cursor)) record = false;
  }
  ShowWatchCursor();
  for (int g = 0; g < l->groupCount; g++) l->groups[g]->flags &= ~kGroupSelected;
  if (useCellList)
    CollectAtoms(l, &clashAtoms, std::fabs(hbondMinDistNoH), [](const Group *G) { return int(G->atomCount); },
                 [](const AtomRecord *, int) { return true; });
  ProgressGate gate = {0, false};
  for (int g = 0; g < l->groupCount; g++) {
    if (l->groups[g]->atomCount > 4) {
      if (useCellList) ClashesThroughCells(layer, g, backboneOnly, &record, &result);
      else ClashesOfEveryPartner(layer, g, backboneOnly, &record, &result);
    }
    if (ProgressCancelled(&gate, 26, l->groupCount, g)) break;
  }
  EndProgress(&gate);
  InitCursor();
  if (record || result) ResizeHBondTable(layer);
  return result;
}

void RemoveGroupHBonds(short layer, uint16_t g) {
  Layer *l = &layerTable[layer];
  for (int i = 0; i < l->hbondCount;) {
    if (l->hbonds[i].groupA == g || l->hbonds[i].groupB == g) RemoveHBondAt(layer, i);
    else i++;
  }
  ResizeHBondTable(layer);
}

void RemoveGroupHydrogens(short layer, uint16_t g) {
  Layer *l = &layerTable[layer];
  l->flags |= kLayerHydrogensStale;
  int n = 0;
  for (int i = 0; i < l->hydrogenCount; i++)
    if (l->hydrogens[i].group != (uint16_t)g) l->hydrogens[n++] = l->hydrogens[i];
  l->hydrogenCount = (uint16_t)n;
  if (n == 0) {
    free(l->hydrogens);
    l->hydrogens = nullptr;
    return;
  }
  HydrogenEntry *t = (HydrogenEntry *)realloc(l->hydrogens, (size_t)n * sizeof(HydrogenEntry));
  if (t) l->hydrogens = t;
}

void MarkSelectedHBonds(short layer) {
  Layer *l = &layerTable[layer];
  for (int i = 0; i < l->hbondCount; i++) {
    HBondEntry &e = l->hbonds[i];
    bool a = e.groupA < l->groupCount && (l->groups[e.groupA]->flags & kGroupSelected);
    bool b = e.groupB < l->groupCount && (l->groups[e.groupB]->flags & kGroupSelected);
    e.visible = a || b;
  }
}

void MarkGroupsWithHBonds(short layer) {
  Layer *l = &layerTable[layer];
  for (int g = 0; g < l->groupCount; g++) l->groups[g]->flags &= ~kGroupShown;
  for (int i = 0; i < l->hbondCount; i++) {
    const HBondEntry &e = l->hbonds[i];
    if (!e.visible) continue;
    int ga = e.groupA;
    if (e.aIsHydrogen && e.atomA < l->hydrogenCount) ga = l->hydrogens[e.atomA].group;
    if (ga < l->groupCount) l->groups[ga]->flags |= kGroupShown;
    if (e.groupB < l->groupCount) l->groups[e.groupB]->flags |= kGroupShown;
  }
}
