// The rotamer library: side-chain conformations read once from "Rotolib.aa",
// and the placement of one rotamer on a residue's N, CA, C frame.
#pragma once
#include <cstdint>
#include "model/geometry.h"
#include "model/layers.h"
#include "model/rotamerdata.h"
#include "model/textutil.h"

struct RotamerIndexEntry {
  uint16_t firstPoint;        // index in rotamerPoints of the first rotamer's first point
  uint16_t count;             // rotamers of the letter; 0 when the file has no block
  uint16_t firstProbability;  // index in rotamerProbabilities
};

struct RotamerProbability {
  uint16_t probability;  // percent x 100
  char classLetter;      // 'h' helix, 's' strand, 'c' other
};

extern RotamerIndexEntry rotamerIndex[26];
extern RotamerProbability *rotamerProbabilities;  // version 350 only
extern long rotamerProbabilityCount;

// Reads the file named by pathBuffer. 0 read, 1 no memory, 2 cannot open,
// 3 wrong version, 4 damaged (more or fewer points or headers than announced,
// or a block whose points run past the file).
short LoadRotamerLibrary();
// After a load refused as damaged because the counts differ: the message
// comparing the head line's counts with those read; empty otherwise.
extern char rotamerLibraryProblem[200];
void FreeRotamerLibrary();
// 2 when path opens for reading, 1 when it does not; never waits (a FIFO
// without a writer opens).
short CanOpenFile(const char *path);

// Number of side-chain points of a residue letter (0 for unknown letters).
int RotamerPointsPerRotamer(char letter);
// Puts rotamer k of letter on the side-chain slots (from atom 4) of group g,
// oriented on its N, CA, C. 0 done; 1 no such rotamer or a group that does not
// fit it, nothing changed.
short PlaceRotamer(Group *g, char letter, int k);

// Rebuilds the side chains of the amino acids marked 0x2000 from the rotamer
// library, each scored against the groups around it (useCellList) or against
// every group (the same result, slower).  1 when the user cancelled: every
// side chain is then left as read.
short RebuildSideChains(short layer, bool useCellList = true);
