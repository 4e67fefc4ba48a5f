// Best-fitting peptides: every residue type and rotamer tried against the
// density along a selected backbone fragment, the placements of the raw
// sequence that fit written best first to "bestfit.txt" ("#FRAGMENTS").
#pragma once
#include <cstdint>
#include <cstdio>

constexpr int kFitTypes = 20;  // residue table order A R N D C Q E G H I L K M F P S T W Y V

// One fragment position after the scan.
struct FragmentScanRecord {
  uint32_t fits;  // bit t: type t fits here
  int16_t bestRotamer[kFitTypes];
  int16_t inCount[kFitTypes];
  int16_t outCount[kFitTypes];
  float score[kFitTypes];  // of the best rotamer
};

// The header of the "#FRAGMENTS" file a text window shows: the fragment's
// first group (0-based) and its length.  Set by ReadFragmentHeader.
extern uint16_t fragmentStart, fragmentLength;

// The command for the selected fragment of layer; the number of result lines
// (0 when nothing was written, the user told why).
int16_t FindBestFittingPeptides(short layer);
// Tries the 20 types on one residue (inside a fit pass) and writes the type
// lines of the scan file.
void ScanGroupTypesInDensity(short layer, uint16_t group, FILE *report, FragmentScanRecord *out);
// The result lines of every placement with at most one mismatch; their count.
int PrintFragmentMatch(uint16_t sequenceLength, uint16_t fragmentLength, const uint32_t *sequenceMasks,
                       const FragmentScanRecord *records, FILE *report);
// The scan file (read from its start) sorted by score into "bestfit.txt";
// 0 done.
short SortFitResults(FILE *scan, int count, uint16_t fragmentLength);
// Reads "#FRAGMENTS start length" into fragmentStart, fragmentLength; 0 read.
short ReadFragmentHeader(const char *line);
// A click on a line of a "#FRAGMENTS" window: the fragment of layer takes the
// line's residue types with their rotamers.  0 done (or the header line).
short ApplyFragmentFit(short layer, const char *line);
