// Backbone torsion rotation about N-CA, CA-C and C-N, carbonyl O placement,
// and setting phi, psi and omega of the selected residues.
#include "building/backbone.h"
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>
#include "QuickdrawResources.h"
#include "model/atomchange.h"
#include "model/geometry.h"
#include "model/hbondtable.h"
#include "model/layers.h"
#include "model/progressgate.h"
#include "model/secstruct.h"
#include "model/settings.h"
#include "model/torsions.h"

namespace {

enum { kN = 0, kCA = 1, kC = 2, kO = 3 };

bool BreaksChain(const Group *g, uint32_t link) { return !(g->flags & link) || g->code >= 90; }

// Last group of the C-terminal run of g (g itself possibly), the chain's
// "OXT" group included: its O stands on the last C.
int RunEndForward(const Layer *l, int g) {
  int i = g;
  while (i < l->groupCount - 1 && !BreaksChain(l->groups[i], kGroupLinkedNext)) i++;
  if (i < l->groupCount - 1 && (l->groups[i + 1]->flags & kGroupCTermPseudo)) i++;
  return i;
}

// First group of the N-terminal run of g, the chain's "HHT" group included:
// its hydrogens stand on the first N.
int RunEndBackward(const Layer *l, int g) {
  int i = g;
  while (i > 0 && !BreaksChain(l->groups[i], kGroupLinkedPrev)) i--;
  if (i > 0 && (l->groups[i - 1]->flags & kGroupNTermPseudo)) i--;
  return i;
}

// Whether a hydrogen of group g bonded to atom parent turns with groups
// lo..hi.  The hydrogens on the N of `stays` keep their place though the
// group turns, those on the N of `joins` turn though it does not: a turn
// about N-CA moves them with the part before the N.
bool HydrogenTurns(int g, int parent, int lo, int hi, int stays, int joins) {
  if (parent == kN && g == stays) return false;
  if (parent == kN && g == joins) return true;
  return g >= lo && g <= hi;
}

// The amide hydrogen's place after the heavy atoms of an amino acid; -1 for
// a group that has none.
int AmideSlot(const Group *g) { return g->code <= 'Y' && g->code != 'P' && g->code != 'X' ? g->atomCount : -1; }

// The hydrogens of the groups turned (those of the hydrogen table and those
// kept after each group's heavy atoms) turn with them, so that the view and
// a save show them on their atoms.
void TurnHydrogens(Layer *l, int first, int last, const double q[3][3], Point3D pivot, int stays, int joins) {
  const int lo = std::min(first, last), hi = std::max(first, last);
  for (uint16_t h = 0; l->hydrogens && h < l->hydrogenCount; h++) {
    HydrogenEntry &e = l->hydrogens[h];
    if (HydrogenTurns(e.group, e.parentAtom, lo, hi, stays, joins)) MovePoint(e.position, q, pivot, pivot);
  }
  auto slots = [&](int gi) {
    Group *g = l->groups[gi];
    Point3D *p = GroupAtoms(g);
    const int amide = AmideSlot(g);
    for (int a = g->atomCount; a < AllAtoms(g); a++)
      if (HydrogenTurns(gi, a == amide ? kN : -1, lo, hi, stays, joins)) MovePoint(p[a], q, pivot, pivot);
  };
  for (int gi = lo; gi <= hi; gi++) slots(gi);
  if (joins >= 0 && (joins < lo || joins > hi) && joins < l->groupCount) slots(joins);
}

// Turns groups first..last (inclusive, in either order) and their hydrogens
// about pivot by -angle around the direction pivot -> axisEnd; stays and
// joins as HydrogenTurns takes them (-1 none).
void TurnGroups(Layer *l, int first, int last, Point3D pivot, Point3D axisEnd, double angle, int stays = -1,
                int joins = -1) {
  if (IsMissing(pivot) || IsMissing(axisEnd)) return;
  double ux = axisEnd.x - pivot.x, uy = axisEnd.y - pivot.y, uz = axisEnd.z - pivot.z;
  double len = std::sqrt(ux * ux + uy * uy + uz * uz);
  if (len == 0) return;
  ux /= len;
  uy /= len;
  uz /= len;
  double q[3][3];
  AxisRotationMatrix(Point3D{ux, uy, uz}, std::cos(angle), std::sin(angle), q);
  int step = first <= last ? 1 : -1;
  for (int gi = first;; gi += step) {
    Group *g = l->groups[gi];
    Point3D *p = GroupAtoms(g);
    for (int a = 0; a < g->atomCount; a++) MovePoint(p[a], q, pivot, pivot);
    if (gi == last) break;
  }
  TurnHydrogens(l, first, last, q, pivot, stays, joins);
}

Layer *BackboneLayer(short layer, unsigned short group) {
  if (layer < 0 || layer >= kLayerSlots) return nullptr;
  Layer *l = &layerTable[layer];
  if (group >= l->groupCount || l->groups[group]->atomCount < 3) return nullptr;
  return l;
}

Point3D Atom(const Layer *l, int g, int a) {
  const Group *gr = l->groups[g];
  return a < gr->atomCount ? GroupAtoms(gr)[a] : MissingPoint();
}

}  // namespace

void RotatePhiCTerm(short layer, unsigned short group, double angle) {
  Layer *l = BackboneLayer(layer, group);
  if (!l) return;
  TurnGroups(l, group, RunEndForward(l, group), Atom(l, group, kN), Atom(l, group, kCA), angle, group);
}

void RotatePsiCTerm(short layer, unsigned short group, double angle) {
  Layer *l = BackboneLayer(layer, group);
  if (!l || !(l->groups[group]->flags & kGroupLinkedNext)) return;
  int end = RunEndForward(l, group);
  if (end == group) return;
  TurnGroups(l, group + 1, end, Atom(l, group, kCA), Atom(l, group, kC), angle);
}

void RotateOmegaCTerm(short layer, unsigned short group, double angle) {
  Layer *l = BackboneLayer(layer, group);
  if (!l || group == 0 || !(l->groups[group]->flags & kGroupLinkedPrev)) return;
  TurnGroups(l, group, RunEndForward(l, group), Atom(l, group - 1, kC), Atom(l, group, kN), angle);
}

void RotatePhiNTerm(short layer, unsigned short group, double angle) {
  Layer *l = BackboneLayer(layer, group);
  if (!l || group == 0 || !(l->groups[group]->flags & kGroupLinkedPrev)) return;
  int end = RunEndBackward(l, group);
  if (end == group) return;
  TurnGroups(l, group - 1, end, Atom(l, group, kCA), Atom(l, group, kN), angle, -1, group);
}

void RotatePsiNTerm(short layer, unsigned short group, double angle) {
  Layer *l = BackboneLayer(layer, group);
  if (!l) return;
  TurnGroups(l, group, RunEndBackward(l, group), Atom(l, group, kC), Atom(l, group, kCA), angle);
}

void RotateOmegaNTerm(short layer, unsigned short group, double angle) {
  Layer *l = BackboneLayer(layer, group);
  if (!l || group == 0 || !(l->groups[group]->flags & kGroupLinkedPrev)) return;
  int end = RunEndBackward(l, group);
  if (end == group) return;
  TurnGroups(l, group - 1, end, Atom(l, group, kN), Atom(l, group - 1, kC), angle);
}

Point3D RebuildCarbonylO(short layer, unsigned short group) {
  if (layer < 0 || layer >= kLayerSlots || group >= layerTable[layer].groupCount) return Point3D{0, 0, 0};
  Layer *l = &layerTable[layer];
  Group *g = l->groups[group];
  if (g->atomCount < 4) return g->atomCount ? GroupAtoms(g)[g->atomCount - 1] : Point3D{0, 0, 0};
  Point3D *p = GroupAtoms(g);
  if (!(g->flags & kGroupLinkedNext) || group + 1 >= l->groupCount) return p[kO];
  Point3D c = p[kC], ca = p[kCA], n = Atom(l, group + 1, kN);
  if (IsMissing(c) || IsMissing(ca) || IsMissing(n)) return p[kO];
  Point3D o = PlaceByTwoAngles(c, ca, n, 1.229, 120.4, 122.9);
  if (o.x > 999.9) o = PlaceAtom(c, ca, n, 1.229, 120.4, 180);
  p[kO] = o;
  return o;
}

void EndTorsionChange(short layer, const uint16_t *turned, int count, TorsionChangeKind kind, uint32_t also) {
  if (layer < 0 || layer >= kLayerSlots || !layerTable[layer].groups) return;
  Layer *l = &layerTable[layer];
  if (kind == kBackboneTurned) {
    l->flags &= ~kLayerTemplateLib;
    for (int i = 0; i < count; i++) RebuildCarbonylO(layer, turned[i]);
  }
  // Nothing turned (no group selected): the table goes all the same, the
  // layer keeps its mark.
  if (count == 0) {
    EndLayerAtomChange(layer, kAtomsMoved | kPositionsRestored | also);
    return;
  }
  uint16_t first = turned[0], last = turned[0];
  for (int i = 1; i < count; i++) {
    first = std::min(first, turned[i]);
    last = std::max(last, turned[i]);
  }
  // A backbone turn moved a whole part of the chain: the layer's H-bonds go.
  const uint32_t onlyThem = kind == kSideChainTurned ? uint32_t(kOnlyRangeChanged) : 0u;
  EndAtomChange(layer, first, last, kAtomsMoved | onlyThem | also);
}

void SetPhiPsiOmega(short layer, double phi, double psi, double omega) {
  if (layer < 0 || layer >= kLayerSlots) return;
  Layer *l = &layerTable[layer];
  std::vector<uint16_t> turned;
  ShowWatchCursor();
  for (unsigned short g = 0; g < l->groupCount; g++) {
    const Group *G = l->groups[g];
    if (!(G->flags & kGroupSelected) || G->code > 'Y') continue;
    double nowPhi, nowPsi, nowOmega;
    GetPhiPsi(layer, g, &nowPhi, &nowPsi);
    GetOmega(layer, g, &nowOmega);
    // An unreadable torsion has no present value to turn from: it stays.
    bool turnOmega = omega < 999 && nowOmega < 999;
    bool turnPhi = phi < 999 && nowPhi < 999;
    bool turnPsi = psi < 999 && nowPsi < 999;
    double aOmega = DegToRad(nowOmega - omega), aPhi = DegToRad(nowPhi - phi), aPsi = DegToRad(nowPsi - psi);
    if (moveCTermPart) {
      if (turnOmega) RotateOmegaCTerm(layer, g, aOmega);
      if (turnPhi) RotatePhiCTerm(layer, g, aPhi);
      if (turnPsi) RotatePsiCTerm(layer, g, aPsi);
    } else {
      if (turnOmega) RotateOmegaNTerm(layer, g, aOmega);
      if (turnPhi) RotatePhiNTerm(layer, g, aPhi);
      if (turnPsi) RotatePsiNTerm(layer, g, aPsi);
    }
    // Omega alone leaves the carbonyl O where the file had it.
    if (phi < 999 || psi < 999) turned.push_back(g);
  }
  InitCursor();
  EndTorsionChange(layer, turned.data(), int(turned.size()), kBackboneTurned);
}
