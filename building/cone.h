// The side-chain cone of a residue: the groups that lie in the cone opening
// from its CA along its CB, and the buried mark of residues crowded in theirs.
#pragma once
#include <cstdint>
#include <vector>

#include "model/celllist.h"

// Replaces the layer's selection by the amino acids whose CB (CA for glycine)
// lies within distance (angstroms) of the centre's CA, inside the cone of
// half-opening angle / 4 degrees around CA->CB.  Nothing at all when the
// centre is no amino acid.
void SelectInCone(short layer, uint16_t centre, double distance, double angle);
// The cell list GroupsInCone searches: the cone atom (CB, CA for glycine) of
// every amino acid of the layer.  The atoms must not move while it is used.
constexpr double kConeCellSize = 8.0;
void BuildConeCells(short layer, CellList *cells);
// The groups SelectInCone would select, in increasing order, found through
// the cells around the cone instead of a walk over every group; the
// selection is left alone.
void GroupsInCone(short layer, const CellList &cells, uint16_t centre, double distance, double angle,
                  std::vector<uint16_t> *out);
// Marks with kGroupScratch2 every amino acid whose cone (neighbourRadius,
// neighbourConeAngle) holds more than one group, and leaves exactly those selected.
void MarkConeBuried(short layer);
