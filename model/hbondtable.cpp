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

// Partners p > g having an atom within reach of any atom of g, in increasing order.
void NearbyPartners(const CellList &cells, const Layer *l, int g, double reach, std::vector<int> *out) {
  const Group *G = l->groups[g];
  NearbyGroups(cells, GroupAtoms(G), G->atomCount, reach, out);
  out->erase(out->begin(), std::upper_bound(out->begin(), out->end(), g));
}

// Without hydrogens: every pair of groups once.  Returns false on a failure
// (out of memory or cancelled; cancelled also set).
bool ComputeWithoutHydrogens(short layer, bool useCellList, ProgressGate *gate, bool *cancelled) {
  Layer *l = &layerTable[layer];
  long stored = 0, found = 0;
  CellList cells;
  std::vector<int> partners;
  double reach = hbondMaxDistNoH + hbondDistToleranceNoH;
  if (useCellList) BuildCellList(&cells, layer, reach);
  for (int g = 0; g + 1 < l->groupCount; g++) {
    HBondEntry *cursor = l->hbonds + l->hbondCount;
    short failed = 0;
    if (useCellList) {
      NearbyPartners(cells, l, g, reach, &partners);
      for (int p : partners) {
        if ((failed = ComputeGroupHBonds(layer, g, p, p + 1, &cursor, &stored, &found))) break;
      }
    } else {
      failed = ComputeGroupHBonds(layer, g, g + 1, l->groupCount, &cursor, &stored, &found);
    }
    if (failed) {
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

bool ComputeWithHydrogens(short layer, bool useCellList, ProgressGate *gate, bool *cancelled) {
  Layer *l = &layerTable[layer];
  double min2 = hbondMinDistH * hbondMinDistH;
  double maxD = hbondMaxDistH + hbondDistToleranceH, max2 = maxD * maxD;
  double strong2 = hbondMaxDistH * hbondMaxDistH;
  CellList cells;
  std::vector<int> partners;
  if (useCellList) BuildCellList(&cells, layer, maxD);
  for (int h = 0; h < l->hydrogenCount; h++) {
    const HydrogenEntry &H = l->hydrogens[h];
    if (H.group >= l->groupCount) continue;
    const Group *G = l->groups[H.group];
    if (H.parentAtom >= G->atomCount || !(l->atomRecords[H.group][H.parentAtom].hbondClass & kDonor)) continue;
    Point3D d = GroupAtoms(G)[H.parentAtom], hp = H.position;
    if (IsMissing(d) || IsMissing(hp)) continue;
    // Partners in increasing order: every group, or those with an atom in reach.
    partners.clear();
    if (useCellList) {
      ForEachNearbyAtom(cells, hp, maxD, [&](const CellAtom &c) {
        if (SquaredDistance(c.p, hp) <= max2) partners.push_back(c.group);
      });
      std::sort(partners.begin(), partners.end());
      partners.erase(std::unique(partners.begin(), partners.end()), partners.end());
    } else {
      for (int p = 0; p < l->groupCount; p++) partners.push_back(p);
    }
    for (int p : partners) {
      if (p == H.group) continue;
      const Group *P = l->groups[p];
      const Point3D *pb = GroupAtoms(P);
      if (IsAminoAcid(G) && IsAminoAcid(P) && P->atomCount > 0 && !IsMissing(pb[0]) &&
          SquaredDistance(hp, pb[0]) > 225)
        continue;
      int nb = ExaminedAtoms(P);
      for (int b = 0; b < nb; b++) {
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
    l->hbonds = static_cast<HBondEntry *>(malloc((total / kHBondStep + 1) * kHBondStep * sizeof(HBondEntry)));
    // The count is 16 bits: beyond, the first ones are kept and the user told.
    const size_t room = 0xFFF8;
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
    for (size_t k = 0; k < partners.size() && !failed; k++)
      failed = ComputeGroupHBonds(layer, g, uint16_t(partners[k]), uint16_t(partners[k] + 1), &cursor, &stored, &found);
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

short SelectClashingGroups(short layer, bool record, bool clearTable, bool backboneOnly) {
  Layer *l = &layerTable[layer];
  short result = 0;
  if (record) {
    if (clearTable) DiscardHBonds(layer);
    HBondEntry *cursor;
    if (ReserveHBondEntry(layer, &cursor)) record = false;
  }
  ShowWatchCursor();
  for (int g = 0; g < l->groupCount; g++) l->groups[g]->flags &= ~kGroupSelected;
  double min2 = hbondMinDistNoH * hbondMinDistNoH;
  ProgressGate gate = {0, false};
  for (int g = 0; g < l->groupCount; g++) {
    Group *G = l->groups[g];
    if (G->atomCount > 4) {
      const Point3D *pa = GroupAtoms(G);
      for (int p = backboneOnly ? 0 : g + 1; p < l->groupCount; p++) {
        Group *P = l->groups[p];
        if (p == g || (backboneOnly && P->code == kHeteroCode)) continue;
        const Point3D *pb = GroupAtoms(P);
        int ni = backboneOnly ? std::min<int>(P->atomCount, 4) : P->atomCount;
        bool nextPartner = false;
        for (int a = 4; a < G->atomCount && !nextPartner; a++) {
          if (IsMissing(pa[a])) continue;
          if (IsAminoAcid(G) && IsAminoAcid(P) && P->atomCount > 0 && !IsMissing(pb[0]) &&
              SquaredDistance(pa[a], pb[0]) > 400)
            break;
          for (int i = 0; i < ni; i++) {
            if (IsMissing(pb[i])) continue;
            double d2 = SquaredDistance(pa[a], pb[i]);
            if (!(d2 > 0.00025 && d2 < min2)) continue;
            if (G->code == 'C' && P->code == 'C' && a == 5 && i == 5) {
              nextPartner = true;  // a disulfide, not a clash
              break;
            }
            G->flags |= kGroupSelected;
            if (!backboneOnly) P->flags |= kGroupSelected;
            if (!record) {
              nextPartner = true;
              break;
            }
            HBondEntry *cursor;
            if (ReserveHBondEntry(layer, &cursor)) {
              record = false;
              result = 1;
              nextPartner = true;
              break;
            }
            cursor = l->hbonds + l->hbondCount;
            FillHBondEntry(cursor, g, (uint16_t)a, p, (uint16_t)i, colourIndexTable[kColourClash], std::sqrt(d2), false);
            l->hbondCount++;
          }
        }
      }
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
