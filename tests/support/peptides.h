// Small layers built in memory for the analysis tests: ideal peptide chains
// from phi, psi and omega, single atoms and hand-placed groups.
#pragma once
#include <cstdint>
#include "model/types.h"

// Settings, session and layer table reset; a new empty layer at the next slot.
short NewTestLayer();
// A group of atoms slots (all missing) with name, code and flags; its index.
int AddTestGroup(short layer, const char *name, char code, int atoms, uint32_t flags);
// Atom a of group g: position, PDB name (" CA "), element symbol and force-field type.
void SetTestAtom(short layer, int g, int a, Point3D p, const char *name, const char *element, const char *type);

struct ResidueTorsions {
  double phi, psi, omega;  // degrees; omega of the peptide bond before the residue
};
// Appends a linked chain: one residue per character of sequence (N, CA, C, O,
// and CB except for Gly; Cys gets SG, Asp CG OD1 OD2), torsions per residue.
// Returns the index of its first group.
int AddPeptide(short layer, const char *sequence, const ResidueTorsions *torsions);
// The same with every residue at one set of torsions.
int AddUniformPeptide(short layer, const char *sequence, ResidueTorsions t);
// Moves every atom of the group by d.
void ShiftGroup(short layer, int g, Point3D d);
// Recomputes the layer's bounding box from its atoms.
void UpdateTestBox(short layer);
