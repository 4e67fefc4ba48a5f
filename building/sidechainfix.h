// Side-chain fixing: residues given the rotamers of the library that clash
// least, one at a time (quick) or a few together (exhaustive).
#pragma once
#include <cstdint>

// Summed best scores of the last quick fix over an explicit range; the loop
// code writes its clash counts here too.
extern int16_t sidechainClashScore;
// Most residues an exhaustive search takes together.
constexpr int kMaxExhaustiveResidues = 10;

// Residues first .. end - 1 of layer, from both ends toward the middle, each
// given its best rotamer (ChooseBestRotamer; of equal scores the lowest
// number).  first 0 and end the group count: the selected
// residues only; any other range: every residue of it, and the sum of the
// best scores goes to sidechainClashScore.  With progress the progress window
// shows and holding the mouse button stops the work.  useCellList looks for
// each rotamer's contacts among the groups near it only; the result is the
// same as trying every group.
void QuickFixSidechains(short layer, uint16_t first, uint16_t end, bool progress, bool useCellList = true);
// The selected residues of layer (Gly and hetero groups left out) together:
// every combination of their allowed rotamers is scored by its non-bonded
// energy and the lowest placed.  More than kMaxExhaustiveResidues: refused
// with a message, nothing changed.  0 done, 1 refused.
short ExhaustiveFixSidechains(short layer);
