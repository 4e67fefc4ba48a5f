// The side-chain cone of a residue: the groups that lie in the cone opening
// from its CA along its CB, and the buried mark of residues crowded in theirs.
#pragma once
#include <cstdint>

// Replaces the layer's selection by the amino acids whose CB (CA for glycine)
// lies within distance (angstroms) of the centre's CA, inside the cone of
// half-opening angle / 4 degrees around CA->CB.  Nothing at all when the
// centre is no amino acid.
void SelectInCone(short layer, uint16_t centre, double distance, double angle);
// Marks with kGroupScratch2 every amino acid whose cone (neighbourRadius,
// neighbourConeAngle) holds more than one group, and leaves exactly those selected.
void MarkConeBuried(short layer);
