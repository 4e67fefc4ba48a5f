// Reading and setting backbone torsions.
#include "model/torsions.h"
#include <cstdlib>
#include "QuickdrawResources.h"
#include "building/backbone.h"
#include "model/progressgate.h"
#include "model/geometry.h"
#include "model/layers.h"
#include "model/secstruct.h"
#include "model/settings.h"

double TorsionOfAtoms(Point3D p1, Point3D p2, Point3D p3, Point3D p4) {
  if (IsMissing(p1) || IsMissing(p2) || IsMissing(p3) || IsMissing(p4)) return kNoTorsion;
  return DihedralAngle(p1, p2, p3, p4);
}

bool IsAminoAcidResidue(const Group *g) {
  return g->code <= 'Y' && !(g->flags & (kGroupNTermPseudo | kGroupCTermPseudo));
}

// Backbone atoms are read only from amino acids proper: the one atom of an
// OXT or HHT pseudo-group is no N.
static Point3D BackboneAtom(const Group *g, int a) {
  return a < g->atomCount && IsAminoAcidResidue(g) ? GroupAtoms(g)[a] : MissingPoint();
}

void GetPhiPsi(short layer, unsigned short group, double *phi, double *psi) {
  *phi = *psi = kNoTorsion;
  if (layer < 0 || layer >= kLayerSlots) return;
  const Layer *l = &layerTable[layer];
  if (group >= l->groupCount) return;
  const Group *g = l->groups[group];
  if (group > 0 && (g->flags & kGroupLinkedPrev))
    *phi = TorsionOfAtoms(BackboneAtom(l->groups[group - 1], 2), BackboneAtom(g, 0), BackboneAtom(g, 1),
                          BackboneAtom(g, 2));
  if ((g->flags & kGroupLinkedNext) && group + 1 < l->groupCount)
    *psi = TorsionOfAtoms(BackboneAtom(g, 0), BackboneAtom(g, 1), BackboneAtom(g, 2),
                          BackboneAtom(l->groups[group + 1], 0));
}

void GetOmega(short layer, unsigned short group, double *omega) {
  *omega = kNoTorsion;
  if (layer < 0 || layer >= kLayerSlots) return;
  const Layer *l = &layerTable[layer];
  if (group >= l->groupCount || group == 0) return;
  const Group *g = l->groups[group], *p = l->groups[group - 1];
  if (g->flags & kGroupLinkedPrev)
    *omega = TorsionOfAtoms(BackboneAtom(p, 1), BackboneAtom(p, 2), BackboneAtom(g, 0), BackboneAtom(g, 1));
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
