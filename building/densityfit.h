// Fitting into electron density: the rotamer of the residue under mutation,
// and residues added at a chain end turned about the torsions that join them.
#pragma once
#include <cstdint>

// Places and returns the rotamer of the residue under mutation that fits the
// current map best; 0 when the map has no values.
uint16_t FitRotamerToDensity();
// Inside a fit pass: tries every rotamer of the group's own type, leaves the
// best placed in *best and its counts and score in bestFitInCount,
// bestFitOutCount, bestFitScore.  1 when the library holds none.
short SearchRotamersInDensity(short layer, uint16_t group, uint16_t *best);
// A new residue (mutationLayer/mutationGroup name it) after group - 1, or
// before group + 1: psi of the residue before (or phi of the one after), then
// its own phi (or psi), turned until its atoms sit best in the current map.
void FitAppendedResidue(short layer, uint16_t group);
void FitPrependedResidue(short layer, uint16_t group);
