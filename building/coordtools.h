// Small coordinate tools: the side-chain clash count that judges side-chain
// placements, the shake of the selected groups, and the per-atom deviation of
// the coordinates across all layers written into the B-factors.
#pragma once
#include <cstdint>

// Close contacts (0.00025 < d^2 < hbondMinDistNoH^2) between the side-chain
// atoms (index 4 on) of group and the first five atoms of groups first ..
// end - 1 other than group; amino acids whose CAs are over 20 A apart are
// skipped.
uint16_t CountSidechainClashes(short layer, uint16_t group, uint16_t first, uint16_t end);
// Moves every atom of the selected groups, then their hydrogen-table entries,
// by exactly distance angstroms in a pseudo-random direction.  The generator
// restarts from fixed states on every call: the same call gives the same moves.
void ShakeSelectedGroups(short layer, double distance);
// The deviation (x 100, truncated) of each atom over all layers into the
// B-factors of every layer.  0 done; 1 fewer than two layers, or the layers do
// not have the same groups and atoms (message shown, nothing changed).
bool SetStdDevIntoBFactors();
