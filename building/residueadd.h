// A residue added by hand at a chain end (or inside a chain, at a cut): an
// alanine after the picked C or before the picked N, with its terminal
// pseudo-group handed on.
#pragma once
#include <cstdint>

// AddResidueAt results other than the new group's index.
constexpr int32_t kAddResidueRefused = -1;   // the atom is not N or C of an amino acid
constexpr int32_t kAddResidueNoMemory = -2;  // the layer is as it was

// Builds an alanine after group (atom 2, C) or before it (atom 0, N) with
// ideal peptide geometry, links it, gives it the next (or previous) residue
// number, shifts the layer's later alignment columns and builds its side
// chain.  The new group's index, or one of the results above.
int32_t AddResidueAt(short layer, uint16_t group, int16_t atom);
