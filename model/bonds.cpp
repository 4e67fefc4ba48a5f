// Bonds of hetero groups from CONECT records and by distance, and the links
// between consecutive residues.
#include "model/bonds.h"
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include "model/geometry.h"
#include <unordered_set>
#include <vector>
#include "model/celllist.h"
#include "model/pdbread.h"
#include "model/settings.h"

short AppendBond(Group *g, uint16_t atom, uint16_t partnerAtom, uint16_t partnerGroup) {
  if (GrowBondList(g)) return 1;
  BondEntry &e = g->bonds[g->bondCount++];
  e.atom = atom;
  e.partnerAtom = partnerAtom;
  e.partnerGroup = partnerGroup;
  e.spare1 = e.spare2 = 0;
  return 0;
}

short BondExists(short layer, uint16_t group, uint16_t a, uint16_t b) {
  const Group *g = layerTable[layer].groups[group];
  for (int i = 0; i < g->bondCount; i++)
    if (g->bonds[i].atom == a && g->bonds[i].partnerAtom == b && g->bonds[i].partnerGroup == group) return 1;
  return 0;
}

static bool HasEntry(const Group *g, uint16_t a, uint16_t b, uint16_t group) {
  for (int i = 0; i < g->bondCount; i++)
    if (g->bonds[i].atom == a && g->bonds[i].partnerAtom == b && g->bonds[i].partnerGroup == group) return true;
  return false;
}

// A serial's group and atom index name an atom the layer holds (hydrogens
// moved to the hydrogen table have none).
static bool IsStoredAtom(const Layer *l, uint16_t group, uint16_t atom) {
  return group < l->groupCount && l->groups[group] && atom < l->groups[group]->atomCount;
}

// Hetero groups keep their code until the layer is read.
static bool IsHeteroGroup(uint16_t group) { return layerTable[reader.layer].groups[group]->code == kHeteroCode; }

short ConectBondAcross(uint16_t group, uint16_t atom, long serial, double limit) {
  Layer *l = &layerTable[reader.layer];
  uint16_t pg, pa;
  if (!FindSerial(serial, &pg, &pa) || pg == group || !IsStoredAtom(l, pg, pa)) return 0;
  Group *g = l->groups[group];
  Group *h = l->groups[pg];
  const Point3D &a = GroupAtoms(g)[atom], &b = GroupAtoms(h)[pa];
  if (IsMissing(a) || IsMissing(b) || SquaredDistance(a, b) > limit * limit) return 0;
  // Bonded once: the partner may already hold this bond from its own record.
  if (HasEntry(g, atom, pa, pg) || HasEntry(h, pa, atom, group)) return 1;
  if (AppendBond(g, atom, pa, pg)) return -537;
  return 1;
}

long HandleConectRecord(char *line) {
  char buf[51];
  size_t len = strlen(line);
  memset(buf, ' ', 50);
  memcpy(buf, line, len < 50 ? len : 50);
  buf[50] = 0;
  long serial[6];
  for (int i = 0; i < 6; i++) {
    char f[6];
    memcpy(f, buf + 6 + 5 * i, 5);
    f[5] = 0;
    serial[i] = strtol(f, nullptr, 10);
  }
  uint16_t group, atom;
  Layer *l = &layerTable[reader.layer];
  if (!FindSerial(serial[0], &group, &atom) || !IsStoredAtom(l, group, atom) || !IsHeteroGroup(group))
    return serial[0];
  Group *g = l->groups[group];
  for (int i = 1; i < 6 && serial[i] != 0; i++) {
    uint16_t pg, pa;
    bool known = FindSerial(serial[i], &pg, &pa) && IsStoredAtom(l, pg, pa);
    if (known && pg == group) {
      if (!HasEntry(g, pa, atom, group) && !HasEntry(g, atom, pa, group)) {
        if (AppendBond(g, atom, pa, group)) return 64999;
      }
      continue;
    }
    short made = 0;
    if (reader.pathway) {
      made = ConectBondAcross(group, atom, serial[i], 20000);
    } else {
      static const double kLimits[4] = {2.1, 2.35, 2.5, 2.8};
      for (double limit : kLimits) {
        made = ConectBondAcross(group, atom, serial[i], limit);
        if (made) break;
      }
    }
    if (made == -537) return 64999;
    if (made == 0) reader.ignoredConect++;
  }
  TrimBondList(g);
  return serial[0];
}

long ValidateHeteroConect() {
  Layer *l = &layerTable[reader.layer];
  long discarded = 0;
  for (long k = 0; k < reader.heteroCount; k++) {
    Group *g = l->groups[reader.heteroList[k]];
    const Point3D *p = GroupAtoms(g);
    for (int i = 0; i < g->bondCount; i++) {
      const BondEntry &e = g->bonds[i];
      if (e.partnerGroup != reader.heteroList[k]) continue;
      if (SquaredDistance(p[e.atom], p[e.partnerAtom]) >= 3.05 * 3.05) {
        free(g->bonds);
        g->bonds = nullptr;
        g->bondCount = 0;
        discarded++;
        break;
      }
    }
  }
  return discarded;
}

short BondHeteroByDistance(long k) {
  Layer *l = &layerTable[reader.layer];
  uint16_t gi = (uint16_t)reader.heteroList[k];
  Group *g = l->groups[gi];
  if (g->bondCount + 1 >= g->atomCount) return 0;
  const Point3D *p = GroupAtoms(g);
  const AtomRecord *r = l->atomRecords[gi];
  double limit = bondDistanceThreshold, limit2 = limit * limit;
  // Pairs already bonded inside the group, either way round.
  std::unordered_set<uint32_t> bonded;
  auto pairKey = [](uint32_t a, uint32_t b) { return a < b ? a << 16 | b : b << 16 | a; };
  for (int i = 0; i < g->bondCount; i++)
    if (g->bonds[i].partnerGroup == gi) bonded.insert(pairKey(g->bonds[i].atom, g->bonds[i].partnerAtom));
  CellList cells;
  ClearCellList(&cells, limit);
  AddCellAtoms(&cells, gi, 0, p, g->atomCount);
  std::vector<int> near;
  for (int i = 0; i < g->atomCount; i++) {
    if (r[i].element == 1 || IsMissing(p[i])) continue;
    // Partners in atom order, as a scan of every atom would meet them.
    near.clear();
    ForEachNearbyAtom(cells, p[i], limit, [&](const CellAtom &c) {
      if (c.atom != i && SquaredDistance(p[i], c.p) <= limit2) near.push_back(c.atom);
    });
    std::sort(near.begin(), near.end());
    for (int j : near) {
      if (!bonded.insert(pairKey((uint32_t)i, (uint32_t)j)).second) continue;
      if (AppendBond(g, (uint16_t)i, (uint16_t)j, gi)) return (short)64999;
    }
  }
  // O3'-P links between neighbouring nucleotides read as hetero groups.
  if (gi > 0) {
    Group *prev = l->groups[gi - 1];
    if (prev->atomCount >= 11 && g->atomCount >= 11 && !IsMissing(GroupAtoms(prev)[8]) && !IsMissing(p[0]) &&
        SquaredDistance(GroupAtoms(prev)[8], p[0]) <= 2.1 * 2.1)
      if (AppendBond(g, 0, 8, gi - 1)) return (short)64999;
  }
  if (gi + 1 < l->groupCount) {
    Group *next = l->groups[gi + 1];
    if (next->atomCount >= 11 && g->atomCount >= 11 && !IsMissing(GroupAtoms(next)[0]) && !IsMissing(p[8]) &&
        SquaredDistance(p[8], GroupAtoms(next)[0]) <= 2.1 * 2.1)
      if (AppendBond(g, 8, 0, gi + 1)) return (short)64999;
  }
  TrimBondList(g);
  return 3;
}

// A new link fixes where the carbonyl O of the first residue belongs: in the
// peptide plane, opposite the next residue's N, CA-C-O 120.4 degrees.  (Two
// fixed angles to CA and to N, as the torsion tools keep, would tilt O out of
// the plane wherever a real chain's CA-C-N angle is not 116.7 degrees.)
static void PlaceLinkedCarbonylO(Group *P, Point3D nextN) {
  Point3D *p = GroupAtoms(P);
  if (P->atomCount < 4 || IsMissing(p[1]) || IsMissing(p[2]) || IsMissing(nextN)) return;
  p[3] = PlaceAtom(p[2], p[1], nextN, 1.229, 120.4, 180);
}

void LinkBackbone(short layer, bool rebuildO) {
  Layer *l = &layerTable[layer];
  bool raw = (l->flags & 0x100) != 0;
  for (int i = 1; i < l->groupCount; i++) {
    Group *P = l->groups[i - 1], *Q = l->groups[i];
    if (P->chain != Q->chain || P->code == 127) continue;
    const Point3D *pp = GroupAtoms(P), *qp = GroupAtoms(Q);
    if (Q->code <= 'Y') {
      if (P->atomCount < 3 || Q->atomCount < 1) continue;
      bool linked = raw || (!IsMissing(pp[2]) && !IsMissing(qp[0]) && SquaredDistance(pp[2], qp[0]) <= 4.0);
      if (linked) {
        bool fresh = !(P->flags & 0x100) || !(Q->flags & 0x80);
        P->flags |= 0x100;
        Q->flags |= 0x80;
        if (rebuildO && fresh && P->code <= 'Y') PlaceLinkedCarbonylO(P, qp[0]);
      }
    } else if (Q->code >= 'a' && Q->code <= 'u') {
      if (P->atomCount < 9 || Q->atomCount < 1) continue;
      if (!IsMissing(pp[8]) && !IsMissing(qp[0]) && SquaredDistance(pp[8], qp[0]) <= 4.41) {
        P->flags |= 0x100;
        Q->flags |= 0x80;
      }
    }
  }
}
