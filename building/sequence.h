// One-letter sequences of a layer's residues, as the sequence aligner and the
// per-chain export read them.
#pragma once
#include <cstdint>

// Writes the one-letter codes of groups *first..*last of layer into
// buffer[1..length] (index 0 unused) and returns length.  Terminal
// pseudo-groups at either bound move that bound inward first; the moved
// bounds come back through the pointers.  Modified residues read as their
// parent; nucleotides and hetero groups are skipped.  buffer holds at least
// *last - *first + 2 bytes.
uint16_t ExtractSequence(short layer, char *buffer, uint16_t *first, uint16_t *last);
