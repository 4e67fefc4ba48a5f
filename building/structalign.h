// Structural alignment of a layer superposed onto the reference (seed pairs
// of close CA atoms, extended both ways), and the filling of alignment gaps.
#pragma once
#include <cstdint>

// Recomputes layer's columns from its superposition onto ref.  True when no
// seed pair was found (layer left in sequence order) or when the extension
// broke the column order (layer's columns as they were on entry).
bool GenerateStructuralAlignment(short ref, short layer);
// The closest pair of consecutive unaligned residues of layer lying on a pair
// of consecutive reference residues (squared CA distances below 8 A^2).
// True when there is none.
bool FindSeedPair(short ref, short layer, uint16_t *refGroup, uint16_t *layerGroup);
// Gives every amino acid of layer without a column a column, inserting
// columns into all layers where a gap has too few, then sets alignLength.
void FillAlignmentGaps(short layer);
// Fills the first run of unaligned groups from start on, from both ends;
// true when no run followed by an aligned group was left.
bool FillGapFromBothEnds(short layer, uint16_t start);
bool FindAlignedRun(short layer, uint16_t *start, uint16_t *end, int16_t *firstColumn, int16_t *lastColumn);
bool FindGapStart(short layer, uint16_t *index, int16_t *columnBefore);
bool FindNextAlignedGroup(short layer, uint16_t *index, int16_t *column);
