// Threading energy: per-residue mean-force pair potential of a layer, read
// from a potential file of the data folder, and the tables that hold it.
#pragma once
#include <cstdint>

constexpr int kMeanForceSlots = 4;
constexpr int kMeanForceClasses = 50;  // distance classes a table can hold per pair

// One potential: energy[centre letter - 'A'][neighbour letter - 'A'][distance
// class], zero for letters the file does not cover; then the file's name.
struct MeanForceTable {
  float energy[26][26][kMeanForceClasses];
  char name[32];
};

extern MeanForceTable *meanForceTables[kMeanForceSlots];  // null until loaded; kept for the run
// Parameters of the potential file read last (angstroms for the three reals).
extern uint16_t potentialClassFrom, potentialClassTo, potentialClassCount;
extern float potentialInterval, potentialPoolBelow, potentialPoolAbove;

// Reads the potential file name of the data folder into slot; an empty name
// becomes "default.PP" (written back: name needs 11 bytes).  0 loaded, 1
// refused after a message; a refused file leaves the slot empty.
short LoadMeanForceTable(char *name, uint16_t slot);
// The distance class of d (angstroms) under the parameters read last.
uint16_t PotentialDistanceClass(double d);
// Threading energy (kind 0: every caller uses table 0) of every amino acid of
// layers first..last into their EnergyRecords, smoothed with energySmoothing;
// the selection is kept.  0 done, 1 failed (the table could not be read, or
// no memory).  The last argument is unused.
short ComputeThreadingEnergy(short firstLayer, short lastLayer, short kind, short unused);
// Frees the loaded tables (at quit).
void FreeMeanForceTables();
