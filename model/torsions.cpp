// Reading backbone torsions.
#include "model/torsions.h"
#include "model/geometry.h"
#include "model/layers.h"

// Phi, psi and omega all end here: one missing point among the four gives kNoTorsion, so
// DihedralAngle is not called on placeholder coordinates.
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
  // A group too short for index a gives a missing point instead of a read past its atoms, and the
  // torsion using it becomes kNoTorsion.
  return a < g->atomCount && IsAminoAcidResidue(g) ? GroupAtoms(g)[a] : MissingPoint();
}

void GetPhiPsi(short layer, unsigned short group, double *phi, double *psi) {
  *phi = *psi = kNoTorsion;
  if (layer < 0 || layer >= kLayerSlots) return;
  const Layer *l = &layerTable[layer];
  if (group >= l->groupCount) return;
  const Group *g = l->groups[group];
  // Phi takes atom 2 of the previous group, then atoms 0, 1 and 2 of this one.
  if (group > 0 && (g->flags & kGroupLinkedPrev))
    *phi = TorsionOfAtoms(BackboneAtom(l->groups[group - 1], 2), BackboneAtom(g, 0), BackboneAtom(g, 1),
                          BackboneAtom(g, 2));
  // The sum is an int, so group 65535 gives 65536 and does not wrap to 0.
  if ((g->flags & kGroupLinkedNext) && group + 1 < l->groupCount)
    *psi = TorsionOfAtoms(BackboneAtom(g, 0), BackboneAtom(g, 1), BackboneAtom(g, 2),
                          BackboneAtom(l->groups[group + 1], 0));
}

void GetOmega(short layer, unsigned short group, double *omega) {
  *omega = kNoTorsion;
  if (layer < 0 || layer >= kLayerSlots) return;
  const Layer *l = &layerTable[layer];
  // Group 0 must leave here, before groups[group - 1] is read.
  if (group >= l->groupCount || group == 0) return;
  const Group *g = l->groups[group], *p = l->groups[group - 1];
  if (g->flags & kGroupLinkedPrev)
    *omega = TorsionOfAtoms(BackboneAtom(p, 1), BackboneAtom(p, 2), BackboneAtom(g, 0), BackboneAtom(g, 1));
}

