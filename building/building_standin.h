// Entry points of the alignment and threading code that the load and the
// layer life cycle call.  Stand-ins until that code lands.
#pragma once
#include <cstdint>

// Every amino acid gets the next column in group order, every other group
// -1; the alignment length becomes the group count, which is returned.
uint16_t ResetLayerAlignment(short layer);
void RebuildAlignRows();
void CompressAlignmentGaps();
short AlignLayerSequences(short reference, short layer, short column, short count);
// 0 done, 1 failed.
short GenerateStructuralAlignment(short reference, short layer);
short ComputeThreadingEnergy(short firstLayer, short lastLayer, short kind, short smooth);
void FreeMeanForceTables();
