// Backbone torsion rotation about N-CA, CA-C and C-N, carbonyl O placement,
// and setting phi, psi and omega of the selected residues.
#include "building/backbone.h"
#include <cmath>
#include <cstdlib>
#include "QuickdrawResources.h"
#include "model/geometry.h"
#include "model/layers.h"
#include "model/progressgate.h"
#include "model/secstruct.h"
#include "model/settings.h"
#include "model/torsions.h"

namespace {

enum { kN = 0, kCA = 1, kC = 2, kO = 3 };

bool BreaksChain(const Group *g, uint32_t link) { return !(g->flags & link) || g->code >= 90; }

// Last group of the C-terminal run of g (g itself possibly).
int RunEndForward(const Layer *l, int g) {
  int i = g;
  while (i < l->groupCount - 1 && !BreaksChain(l->groups[i], kGroupLinkedNext)) i++;
  return i;
}

// First group of the N-terminal run of g.
int RunEndBackward(const Layer *l, int g) {
  int i = g;
  while (i > 0 && !BreaksChain(l->groups[i], kGroupLinkedPrev)) i--;
  return i;
}

// Turns groups first..last (inclusive, in either order) about pivot by -angle
// around the direction pivot -> axisEnd.
void TurnGroups(Layer *l, int first, int last, Point3D pivot, Point3D axisEnd, double angle) {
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
  TurnGroups(l, group, RunEndForward(l, group), Atom(l, group, kN), Atom(l, group, kCA), angle);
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
  TurnGroups(l, group - 1, end, Atom(l, group, kCA), Atom(l, group, kN), angle);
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

void SetPhiPsiOmega(short layer, double phi, double psi, double omega) {
  if (layer < 0 || layer >= kLayerSlots) return;
  Layer *l = &layerTable[layer];
  free(l->hbonds);
  l->hbonds = nullptr;
  l->hbondCount = 0;
  l->flags &= ~kLayerTemplateLib;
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
    if (phi < 999 || psi < 999) RebuildCarbonylO(layer, g);
  }
  InitCursor();
  // The layer whose residues moved is the one whose disulfides may have changed.
  DetectSSBonds(layer);
}
