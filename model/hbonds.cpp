// Hydrogen bonds without hydrogens, bad contacts and donor/acceptor typing.
#include "model/hbonds.h"
#include <cmath>
#include <cstdlib>
#include "model/geometry.h"
#include "model/settings.h"
#include "model/notices.h"

void SetDonorAcceptorFlags(uint16_t *bits, char c1, char c2) {
  if (c1 == 'N') {
    if (c2 == ' ' || c2 == '2' || c2 == 'C' || c2 == '_') *bits |= 0x1;
    else if (c2 == 'B') *bits |= 0x3;
    else if (c2 == '3' || c2 == 'A') *bits |= 0x2;
  } else if (c1 == 'O') {
    if (c2 == ' ') *bits |= 0x2;
    else if (c2 == '2' || c2 == 'H') *bits |= 0x3;
    else if (c2 == '_') *bits |= 0x1;
  } else if (c1 == 'S') {
    if (c2 == ' ' || c2 == 'H') *bits |= 0x3;
  }
}

short ReserveHBondEntry(short layer, HBondEntry **cursor) {
  Layer *l = &layerTable[layer];
  // A full table keeps what it holds; the caller says so.
  if (l->hbondCount >= kHBondRoom) return 1;
  if (l->hbondCount % 8 != 0) return 0;
  // The block grows by half again rather than 8 entries at a time, so a
  // search that fills a large table copies it a few dozen times, not once
  // per 8 entries; ResizeHBondTable trims it when the search ends.
  if (l->hbonds && l->hbondRoom >= (uint32_t)l->hbondCount + 8) {
    *cursor = l->hbonds + l->hbondCount;
    return 0;
  }
  size_t room = (size_t)l->hbondCount + 8;
  room += room / 2;
  room = (room + 7) / 8 * 8;
  HBondEntry *grown = (HBondEntry *)realloc(l->hbonds, room * sizeof(HBondEntry));
  if (!grown) {
    free(l->hbonds);
    l->hbonds = nullptr;
    l->hbondRoom = 0;
    l->hbondCount = 0;
    ShowMessage("Not enough memory to allocate the H-bond table", false);
    return 1;
  }
  l->hbonds = grown;
  l->hbondRoom = uint32_t(room);
  *cursor = grown + l->hbondCount;
  return 0;
}

static bool IsAminoAcid(const Group *g) { return g->code <= 'Y'; }
static int ExaminedAtoms(const Group *g) { return (g->flags & 0x40) ? g->atomCount : (g->atomCount < 4 ? g->atomCount : 4); }

// First atom of g, in atom order, bonded to atom a (squared distance in 0.01..4).
static int Antecedent(const Group *g, int a) {
  const Point3D *p = GroupAtoms(g);
  if (IsMissing(p[a])) return -1;
  for (int i = 0; i < g->atomCount; i++) {
    if (IsMissing(p[i])) continue;
    double d2 = SquaredDistance(p[i], p[a]);
    if (d2 > 0.01 && d2 < 4) return i;
  }
  return -1;
}

static short StoreEntry(short layer, HBondEntry **cursor, long *stored, uint16_t ga, uint16_t aa, uint16_t gb, uint16_t ab,
                        int colour, double d) {
  if (ReserveHBondEntry(layer, cursor)) return 1;
  HBondEntry *e = *cursor;
  e->groupA = ga;
  e->groupB = gb;
  e->atomA = aa;
  e->atomB = ab;
  e->colourIndex = colour;
  e->visible = 1;
  e->aIsHydrogen = 0;
  e->bIsHydrogen = 0;
  e->distance = d;
  (*cursor)++;
  (*stored)++;
  layerTable[layer].hbondCount++;
  return 0;
}

bool HBondWithoutHydrogens(const Layer *l, int g, int a, int p, int b, double *d2) {
  const Group *G = l->groups[g], *P = l->groups[p];
  const uint16_t ca = l->atomRecords[g][a].hbondClass & 3, cb = l->atomRecords[p][b].hbondClass & 3;
  if (!(((ca & 1) && (cb & 2)) || ((cb & 1) && (ca & 2)))) return false;
  const Point3D *pa = GroupAtoms(G), *pb = GroupAtoms(P);
  if (IsMissing(pa[a]) || IsMissing(pb[b])) return false;
  const double minD2 = hbondMinDistNoH * hbondMinDistNoH;
  const double maxD = hbondMaxDistNoH + hbondDistToleranceNoH, maxD2 = maxD * maxD;
  *d2 = SquaredDistance(pa[a], pb[b]);
  if (*d2 < minD2 || *d2 > maxD2) return false;
  int xa = Antecedent(G, a), xb = Antecedent(P, b);
  if (xa >= 0 && xb >= 0) {
    if (BondAngle(pa[xa], pa[a], pb[b]) < hbondMinAngleNoH) return false;
    if (BondAngle(pb[xb], pb[b], pa[a]) < hbondMinAngleNoH) return false;
  }
  return true;
}

short StoreHBondWithoutHydrogens(short layer, HBondEntry **cursor, long *stored, uint16_t g, uint16_t a, uint16_t p,
                                 uint16_t b, double d2) {
  const double strong2 = hbondMaxDistNoH * hbondMaxDistNoH;
  return StoreEntry(layer, cursor, stored, g, a, p, b,
                    colourIndexTable ? colourIndexTable[d2 <= strong2 ? kColourStrongHBond : kColourWeakHBond] : 0,
                    std::sqrt(d2));
}

short ComputeGroupHBonds(short layer, uint16_t g, uint16_t from, uint16_t to, HBondEntry **cursor, long *stored, long *found) {
  Layer *l = &layerTable[layer];
  const Group *G = l->groups[g];
  const AtomRecord *ra = l->atomRecords[g];
  const Point3D *pa = GroupAtoms(G);
  int na = ExaminedAtoms(G);
  for (int p = from; p < to; p++) {
    if (p == g) continue;
    const Group *P = l->groups[p];
    const Point3D *pb = GroupAtoms(P);
    bool bothAmino = IsAminoAcid(G) && IsAminoAcid(P);
    int nb = ExaminedAtoms(P);
    for (int a = 0; a < na; a++) {
      uint16_t ca = ra[a].hbondClass & 3;
      if (!ca || IsMissing(pa[a])) continue;
      if (bothAmino && !IsMissing(pb[0]) && SquaredDistance(pa[a], pb[0]) > 400) break;
      for (int b = 0; b < nb; b++) {
        double d2;
        if (!HBondWithoutHydrogens(l, g, a, p, b, &d2)) continue;
        (*found)++;
        if (cursor && StoreHBondWithoutHydrogens(layer, cursor, stored, g, (uint16_t)a, (uint16_t)p, (uint16_t)b, d2))
          return 1;
      }
    }
  }
  return 0;
}

// The bad contacts of atom a of g with partner p; 1 when the table is full.
static short BadContactsWith(short layer, uint16_t g, int a, int p, HBondEntry **cursor, long *stored, long *score) {
  Layer *l = &layerTable[layer];
  const Group *G = l->groups[g];
  const Point3D *pa = GroupAtoms(G);
  double minD2 = hbondMinDistNoH * hbondMinDistNoH;
  const Group *P = l->groups[p];
  const Point3D *pb = GroupAtoms(P);
  if (IsAminoAcid(G) && IsAminoAcid(P) && !IsMissing(pb[0]) && SquaredDistance(pa[a], pb[0]) > 400) return 0;
  for (int i = 0; i < P->atomCount; i++) {
    if (IsMissing(pb[i])) continue;
    double d2 = SquaredDistance(pa[a], pb[i]);
    if (d2 > 0.00025 && d2 < 6.76 && G->code == 'C' && P->code == 'C' && a == 5 && i == 5) {
      *score -= 9;
      break;
    }
    if (d2 > 0.00025 && d2 < minD2) {
      *score += i <= 2 ? 4 : i == 3 ? 2 : 1;
      if (cursor &&
          StoreEntry(layer, cursor, stored, g, (uint16_t)a, p, (uint16_t)i, colourIndexTable ? colourIndexTable[kColourClash] : 0, std::sqrt(d2)))
        return 1;
    }
  }
  return 0;
}

short FindBadContacts(short layer, uint16_t g, uint16_t from, uint16_t to, HBondEntry **cursor, long *stored, long *score) {
  const Group *G = layerTable[layer].groups[g];
  const Point3D *pa = GroupAtoms(G);
  int first = G->atomCount >= 4 ? 4 : 0;
  for (int a = first; a < G->atomCount; a++) {
    if (IsMissing(pa[a])) continue;
    for (int p = from; p < to; p++)
      if (p != g && BadContactsWith(layer, g, a, p, cursor, stored, score)) return 1;
  }
  return 0;
}

short FindBadContactsAmong(short layer, uint16_t g, const int *partners, int count, HBondEntry **cursor, long *stored,
                           long *score) {
  const Group *G = layerTable[layer].groups[g];
  const Point3D *pa = GroupAtoms(G);
  int first = G->atomCount >= 4 ? 4 : 0;
  for (int a = first; a < G->atomCount; a++) {
    if (IsMissing(pa[a])) continue;
    for (int k = 0; k < count; k++)
      if (partners[k] != g && BadContactsWith(layer, g, a, partners[k], cursor, stored, score)) return 1;
  }
  return 0;
}
