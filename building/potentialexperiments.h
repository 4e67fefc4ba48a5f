// Experiments with the mean-force potentials, as library routines no command
// reaches: naming potential files after their parameters, merging files of
// fixed-size records, two random-number generators, and shuffling or
// randomly mutating a sequence to find variants of low threading energy.
#pragma once
#include <cstddef>
#include <cstdint>

// "from_to_interval_above." followed by pathBuffer: classFrom and classTo as
// three digits, trunc(10 x interval) as two, trunc(pool above).
void MakePotentialFileName(char *out, size_t size);
// Append the records of path (7 bytes; 3 for the cone file) after its first
// one, up to one whose leading bytes (four, or the whole of a shorter
// record) are zero, to "merge.PP" (or "mergeCone.PP") of the current folder.
// 0 done (nothing when path is the merge file itself); 1 after a message.
short MergePotentialFile(const char *path);
short MergeConePotentialFile(const char *path);

// An additive lagged generator over 55 values; NextLaggedRandom(n) < n.
void SeedLaggedGenerator(int32_t seed);
uint16_t NextLaggedRandom(uint16_t n);
// L'Ecuyer's combined multiplicative generator: a value in (0, 1).
extern int32_t combinedSeed1, combinedSeed2;
double NextCombinedRandom();

// 2n exchanges of the letters of two amino acids of the layer (n groups),
// glycines and 'x' left where they are.
void ShuffleSequence(short layer);
// Writes to the file pathBuffer names the layer's name, threading energy and
// threshold (start + |percent% of it|) and sequence, then each random
// variant (half of the letters redrawn) whose energy stays at or below the
// threshold, until wanted are found, the user cancels, or maxTests variants
// (0: no limit) were tried.  The layer's letters and energies are put back.
// The number found; -1 when the file or the energy fails.
long SearchLowEnergySequences(short layer, uint16_t wanted, double percent, long maxTests);
