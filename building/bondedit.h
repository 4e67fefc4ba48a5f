// Hand edits of a layer's bonds: bonds of hetero groups added and removed,
// the backbone cut between two residues, and a water placed beside an atom.
#pragma once
#include <cstdint>
#include "model/types.h"

// Adds the bond atom1 of group1 - atom2 of group2 to group1's list unless
// the layer already has it in either direction.  0, or 1 when the list
// cannot grow.
short AddBondEntry(short layer, uint16_t group1, uint16_t atom1, uint16_t group2, uint16_t atom2);
// Removes the bond atom1 of group1 - atom2 of group2, in whichever
// direction it is stored (searching group1's list from entry `from` on);
// a list left empty is freed.  True when a bond went.
bool RemoveBondEntries(short layer, uint16_t group1, uint16_t atom1, uint16_t group2, uint16_t atom2,
                       uint16_t from = 0);

// Cuts the peptide link at atom 0 (N) or 2 (C) of an amino acid: C cuts the
// link to the next residue, N the link to the previous one (or, when there
// is none, the link to the next).  0 done (also for a group that is no amino
// acid, which is left as it is), 1 when the atom is neither N nor C.
short BreakBackboneAt(short layer, uint16_t group, int16_t atom);

// The radius of the sphere on which a water is placed around its partner (A).
constexpr double kWaterDistance = 2.6;
// Appends a water (selected, shown, solvent) at the best place 2.6 A from
// partner: the fewest bad contacts, then the most H-bonds, the first of
// equal scores.  The new group's index, or -1 when memory ran out (the
// layer then is as it was).  *score (may be null) receives the best score.
int32_t AddWaterNear(short layer, Point3D partner, long *score);
