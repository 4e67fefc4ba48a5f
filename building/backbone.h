// Backbone torsion rotation: turning phi, psi or omega of an amino acid by
// moving one side of the chain rigidly, and placing a carbonyl O again.
#pragma once
#include <cstdint>
#include "model/types.h"

// Each turns its torsion so that it afterwards reads its former value minus
// angle (radians).  CTerm moves the chain after the group, NTerm before it.
void RotatePhiCTerm(short layer, unsigned short group, double angle);
void RotatePsiCTerm(short layer, unsigned short group, double angle);
void RotateOmegaCTerm(short layer, unsigned short group, double angle);
void RotatePhiNTerm(short layer, unsigned short group, double angle);
void RotatePsiNTerm(short layer, unsigned short group, double angle);
void RotateOmegaNTerm(short layer, unsigned short group, double angle);

// Places O of the group from its C and CA and the next group's N; returns the
// new O, the old one when the group is not linked to the next, (0, 0, 0) for a
// group index out of range.
Point3D RebuildCarbonylO(short layer, unsigned short group);

enum TorsionChangeKind { kBackboneTurned, kSideChainTurned };
// Ends every change of torsions in the layer, whatever made it: the carbonyl
// O of each group whose phi or psi turned is placed again, then the change
// ends as every change of atoms does (EndAtomChange): the H-bonds of what
// turned go (the layer's, for a backbone turn), the disulfides are looked
// for, and the hydrogens, which turned with their atoms, are placed afresh
// (histidines' tautomers chosen again) at the next energy set-up.  also: more
// AtomChange bits (kPositionsRestored for an edit discarded).
void EndTorsionChange(short layer, const uint16_t *turned, int count, TorsionChangeKind kind, uint32_t also = 0);

// Sets phi, psi and omega of the selected amino acids of the layer (degrees).
// Wanted values of 999 or more leave that torsion as it is.  A torsion that
// cannot be read is left alone too.
void SetPhiPsiOmega(short layer, double phi, double psi, double omega);
