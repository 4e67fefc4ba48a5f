// Sequence alignment of a layer onto the reference layer: SIM on the two
// amino-acid sequences (chain by chain for a raw sequence), the aligned
// stretches selected in both, then a fit or, for a raw sequence, columns.
#pragma once
#include <cstdint>

constexpr uint16_t kAllSegments = 0xFFFF;

// Aligns layer onto ref.  segment kAllSegments uses every segment of the
// best alignment, another value only that one; *count (may be null)
// receives the best alignment's segment count.
void AlignLayerSequences(short ref, short layer, uint16_t segment, uint16_t *count);
// The selected groups of the first raw-sequence layer (from group start on)
// take the columns of the selected reference groups, in order; the rest is
// filled in.
void ColumnsFromSelection(uint16_t start);
