// Small coordinate tools: the shake of the selected groups, and the per-atom
// deviation of the coordinates across all layers written into the B-factors.
#pragma once
#include <cstdint>
#include "building/clashes.h"  // the clash count the shake and fix tools judge by

// Moves every atom of the selected groups, then their hydrogen-table entries,
// by exactly distance angstroms in a pseudo-random direction.  The generator
// restarts from fixed states on every call: the same call gives the same moves.
void ShakeSelectedGroups(short layer, double distance);
// One step of L'Ecuyer's combined generator over the two seeds (1..2147483562).
int32_t CombinedRandomStep(int32_t *seed1, int32_t *seed2);
// The deviation (x 100, truncated) of each atom over all layers into the
// B-factors of every layer.  0 done; 1 fewer than two layers, or the layers do
// not have the same groups and atoms (message shown, nothing changed).
bool SetStdDevIntoBFactors();
