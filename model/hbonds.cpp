// Hydrogen bonds without hydrogens, bad contacts and donor/acceptor typing.
#include "model/hbonds.h"
#include <cmath>
#include <cstdlib>
#include <vector>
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

// The classes of two atoms pair: a donor with an acceptor, either way round.
static bool ClassesPair(uint16_t ca, uint16_t cb) { return ((ca & 1) && (cb & 2)) || ((cb & 1) && (ca & 2)); }

// The distance and angle tests of an H-bond without hydrogens between atom a
// of G at pa and atom b of P at pb, both present.
static bool HBondGeometry(const Group *G, int a, Point3D pa, const Group *P, int b, Point3D pb, double *d2) {
  const double minD2 = hbondMinDistNoH * hbondMinDistNoH;
  const double maxD = hbondMaxDistNoH + hbondDistToleranceNoH, maxD2 = maxD * maxD;
  *d2 = SquaredDistance(pa, pb);
  if (*d2 < minD2 || *d2 > maxD2) return false;
  int xa = Antecedent(G, a), xb = Antecedent(P, b);
  if (xa >= 0 && xb >= 0) {
    if (BondAngle(GroupAtoms(G)[xa], pa, pb) < hbondMinAngleNoH) return false;
    if (BondAngle(GroupAtoms(P)[xb], pb, pa) < hbondMinAngleNoH) return false;
  }
  return true;
}

bool HBondWithoutHydrogens(const Layer *l, int g, int a, int p, int b, double *d2) {
  const Group *G = l->groups[g], *P = l->groups[p];
  const uint16_t ca = l->atomRecords[g][a].hbondClass & 3, cb = l->atomRecords[p][b].hbondClass & 3;
  if (!ClassesPair(ca, cb)) return false;
  const Point3D *pa = GroupAtoms(G), *pb = GroupAtoms(P);
  if (IsMissing(pa[a]) || IsMissing(pb[b])) return false;
  return HBondGeometry(G, a, pa[a], P, b, pb[b], d2);
}

bool CountedHBond(const Layer *l, int g, int a, int p, int b) {
  const Group *G = l->groups[g], *P = l->groups[p];
  if (a >= ExaminedAtoms(G) || b >= ExaminedAtoms(P)) return false;
  double d2;
  if (!HBondWithoutHydrogens(l, g, a, p, b, &d2)) return false;
  const Point3D nOfP = GroupAtoms(P)[0];
  if (!IsAminoAcid(G) || !IsAminoAcid(P) || IsMissing(nOfP)) return true;
  // The pair loop stops at the first bonding atom of g that far from p's N.
  const Point3D *pa = GroupAtoms(G);
  for (int k = 0; k <= a; k++)
    if ((l->atomRecords[g][k].hbondClass & 3) && !IsMissing(pa[k]) && SquaredDistance(pa[k], nOfP) > 400) return false;
  return true;
}

short StoreHBondWithoutHydrogens(short layer, HBondEntry **cursor, long *stored, uint16_t g, uint16_t a, uint16_t p,
                                 uint16_t b, double d2) {
  const double strong2 = hbondMaxDistNoH * hbondMaxDistNoH;
  return StoreEntry(layer, cursor, stored, g, a, p, b,
                    colourIndexTable ? colourIndexTable[d2 <= strong2 ? kColourStrongHBond : kColourWeakHBond] : 0,
                    std::sqrt(d2));
}

namespace {

// The atoms of a group that may take part in an H-bond: present, a donor or
// an acceptor, in atom order, with their class and place.  The pair loops
// meet each atom of a partner once rather than once per atom of the group.
struct BondingAtom {
  uint16_t atom;
  uint16_t hbondClass;
  Point3D p;
};

void CollectBondingAtoms(const Group *G, const AtomRecord *r, int n, std::vector<BondingAtom> *out) {
  out->clear();
  const Point3D *p = GroupAtoms(G);
  for (int a = 0; a < n; a++) {
    const uint16_t c = r[a].hbondClass & 3;
    if (!c) continue;
    const Point3D q = p[a];
    if (!IsMissing(q)) out->push_back(BondingAtom{uint16_t(a), c, q});
  }
}

// The H-bonds of group g (its bonding atoms mine) with partner p, as
// ComputeGroupHBonds takes them: atom of g by atom of p, until an atom of g
// lies over 20 A from the N of a partner amino acid.  1 when the table is full.
short HBondsWithPartner(short layer, uint16_t g, const std::vector<BondingAtom> &mine, int p, HBondEntry **cursor,
                        long *stored, long *found) {
  const Layer *l = &layerTable[layer];
  const Group *G = l->groups[g], *P = l->groups[p];
  static std::vector<BondingAtom> theirs;
  CollectBondingAtoms(P, l->atomRecords[p], ExaminedAtoms(P), &theirs);
  if (theirs.empty()) return 0;
  const Point3D nOfP = GroupAtoms(P)[0];
  const bool farBreak = IsAminoAcid(G) && IsAminoAcid(P) && !IsMissing(nOfP);
  for (const BondingAtom &x : mine) {
    if (farBreak && SquaredDistance(x.p, nOfP) > 400) break;
    for (const BondingAtom &y : theirs) {
      if (!ClassesPair(x.hbondClass, y.hbondClass)) continue;
      double d2;
      if (!HBondGeometry(G, x.atom, x.p, P, y.atom, y.p, &d2)) continue;
      (*found)++;
      if (cursor && StoreHBondWithoutHydrogens(layer, cursor, stored, g, x.atom, uint16_t(p), y.atom, d2)) return 1;
    }
  }
  return 0;
}

std::vector<BondingAtom> &BondingAtomsOf(short layer, uint16_t g) {
  static std::vector<BondingAtom> mine;
  const Layer *l = &layerTable[layer];
  CollectBondingAtoms(l->groups[g], l->atomRecords[g], ExaminedAtoms(l->groups[g]), &mine);
  return mine;
}

}  // namespace

short ComputeGroupHBonds(short layer, uint16_t g, uint16_t from, uint16_t to, HBondEntry **cursor, long *stored, long *found) {
  const std::vector<BondingAtom> &mine = BondingAtomsOf(layer, g);
  if (mine.empty()) return 0;
  for (int p = from; p < to; p++)
    if (p != g && HBondsWithPartner(layer, g, mine, p, cursor, stored, found)) return 1;
  return 0;
}

short ComputeGroupHBondsAmong(short layer, uint16_t g, const int *partners, int count, HBondEntry **cursor, long *stored,
                              long *found) {
  const std::vector<BondingAtom> &mine = BondingAtomsOf(layer, g);
  if (mine.empty()) return 0;
  for (int k = 0; k < count; k++)
    if (partners[k] != g && HBondsWithPartner(layer, g, mine, partners[k], cursor, stored, found)) return 1;
  return 0;
}

namespace {

// A partner of the contact search as each atom of the group meets it.
struct ContactPartner {
  int index;
  const Point3D *p;
  int count;
  bool cysteine;
  bool farTest;  // both amino acids and the partner's N present: atoms over 20 A from it are skipped
  Point3D n;
};

void AddContactPartner(const Layer *l, const Group *G, int p, std::vector<ContactPartner> *out) {
  const Group *P = l->groups[p];
  if (P->atomCount == 0) return;
  const Point3D *pb = GroupAtoms(P);
  out->push_back(ContactPartner{p, pb, P->atomCount, G->code == 'C' && P->code == 'C',
                                IsAminoAcid(G) && IsAminoAcid(P) && !IsMissing(pb[0]), pb[0]});
}

// The bad contacts of the atoms of g from the fifth on (all of a group with
// fewer) with the partners, atom by atom and partner by partner; 1 when the
// table is full.
short BadContactsWith(short layer, uint16_t g, const std::vector<ContactPartner> &partners, HBondEntry **cursor,
                      long *stored, long *score) {
  const Group *G = layerTable[layer].groups[g];
  const Point3D *pa = GroupAtoms(G);
  const double minD2 = hbondMinDistNoH * hbondMinDistNoH;
  const int first = G->atomCount >= 4 ? 4 : 0;
  for (int a = first; a < G->atomCount; a++) {
    const Point3D q = pa[a];
    if (IsMissing(q)) continue;
    for (const ContactPartner &c : partners) {
      if (c.farTest && SquaredDistance(q, c.n) > 400) continue;
      const bool bridge = c.cysteine && a == 5;
      for (int i = 0; i < c.count; i++) {
        const Point3D r = c.p[i];
        if (IsMissing(r)) continue;
        const double d2 = SquaredDistance(q, r);
        if (!(d2 > 0.00025)) continue;
        if (bridge && i == 5 && d2 < 6.76) {
          *score -= 9;  // a disulfide
          break;
        }
        if (d2 < minD2) {
          *score += i <= 2 ? 4 : i == 3 ? 2 : 1;
          if (cursor && StoreEntry(layer, cursor, stored, g, (uint16_t)a, uint16_t(c.index), (uint16_t)i,
                                   colourIndexTable ? colourIndexTable[kColourClash] : 0, std::sqrt(d2)))
            return 1;
        }
      }
    }
  }
  return 0;
}

}  // namespace

short FindBadContacts(short layer, uint16_t g, uint16_t from, uint16_t to, HBondEntry **cursor, long *stored, long *score) {
  const Layer *l = &layerTable[layer];
  static std::vector<ContactPartner> partners;
  partners.clear();
  for (int p = from; p < to; p++)
    if (p != g) AddContactPartner(l, l->groups[g], p, &partners);
  return BadContactsWith(layer, g, partners, cursor, stored, score);
}

short FindBadContactsAmong(short layer, uint16_t g, const int *list, int count, HBondEntry **cursor, long *stored,
                           long *score) {
  const Layer *l = &layerTable[layer];
  static std::vector<ContactPartner> partners;
  partners.clear();
  for (int k = 0; k < count; k++)
    if (list[k] != g) AddContactPartner(l, l->groups[g], list[k], &partners);
  return BadContactsWith(layer, g, partners, cursor, stored, score);
}
