// The loop database "_loopDB_" of the data folder (backbone segments of known
// structures), its reader and writer, the scan that lays its segments between
// two loop anchors and the applying of a "#Loop" result line.
#pragma once
#include <cstdint>
#include <cstdio>
#include <vector>

#include "building/loopsearch.h"
#include "model/types.h"

// File layout, every 4-byte word big-endian:
//   int32 1, int32 version (26), int32 entry count, int32 longest entry (residues)
//   per entry: 8-byte name (4-character code, chain letter or '_', zero
//   bytes), int32 n, float32 resolution (A), the n one-letter codes and
//   zero bytes after them up to the next multiple of 8 (at least one zero
//   byte: a sequence whose length is already a multiple of 8 is followed by
//   8 zero bytes), n x 12 float32 (N, CA, C, CB per residue; a glycine's CB
//   is 99.999 three times), int32 -1.
constexpr int32_t kLoopDatabaseVersion = 26;
constexpr int32_t kLoopDatabaseEndMark = -1;
constexpr int kLoopDatabaseHeaderBytes = 16;
// The scan turns each segment about the anchor's C-CA axis in 15 steps of 24 degrees.
constexpr int kLoopSpinSteps = 15;
constexpr double kLoopSpinStep = 0.41887902047863906;
// The hits mode keeps at most this many candidates.
constexpr int kLoopMaxHits = 150;

// One entry: 4 points per residue, N, CA, C, CB (doubles in memory).
struct LoopDatabaseEntry {
  long offset = 0;     // byte offset of the name field
  char name[9] = {};   // the 8 bytes of the file, zero-terminated
  int32_t count = 0;   // residues
  float resolution = 0;
  std::vector<char> sequence;    // count letters
  std::vector<Point3D> points;   // count x 4
};

// An open database: the header read, the file at the first entry.
struct LoopDatabase {
  FILE *file = nullptr;
  int32_t count = 0;    // entries
  int32_t longest = 0;  // residues of the longest entry
};

// One candidate loop of the unattended modes (database or phi/psi).
struct LoopHit {
  int32_t entryOffset = 0;
  int32_t entryIndex = 0;
  uint16_t segmentStart = 0;
  double spin = 0;  // radians
  int16_t clashes = 0, badPhiPsi = 0, badGlyX = 0, weakXPro = 0, badXPro = 0;
  float threadingEnergy = 0, forceFieldEnergy = 0, rms = 0, score = 0;
  char name[9] = {};
  uint16_t positions[kLoopMaxSpan + 1] = {};  // phi/psi candidates: table entry per position
  bool acceptable = false;
};

// Bytes the sequence of an n-residue entry takes with its zero bytes.
inline long LoopSequenceBytes(long n) { return (n / 8 + 1) * 8; }

// Opens the database at path and reads its header.  0, or 1 refused with the
// message shown (missing file, version other than 26, a header that cannot
// hold entries); nothing stays open then.
short OpenLoopDatabase(const char *path, LoopDatabase *db, bool sayWhereFrom);
// Reads the entry at the file position into e (the buffer sized for the
// header's longest entry).  0, or 1 with "The loop DB seems to be damaged."
// shown (the entry cannot be what the header announces).
short ReadLoopDatabaseEntry(LoopDatabase *db, LoopDatabaseEntry *e);
void CloseLoopDatabase(LoopDatabase *db);
// The big-endian writers; 0, or 1 when a write failed.
short WriteLoopDatabaseHeader(FILE *file, int32_t count, int32_t longest);
short WriteLoopDatabaseEntry(FILE *file, const LoopDatabaseEntry &e);

// Scans the database for segments between the anchors first and first + span
// of layer.  Without hits: the "#Loop" result file "_loops_<n>" of the user
// folder, its path in pathBuffer, loopsFoundCount its lines; the layer is
// left as it was.  With hits (room for kLoopMaxHits): every closing segment
// is built into the layer and rated into hits, loopsFoundCount of them.  0,
// or 1 when the scan could not run (message shown).
short ScanLoopDatabase(short layer, uint16_t first, uint16_t span, LoopHit *hits);
// Builds the segment of a "#Loop" result line into the layer and rates it;
// the first time the ratings are written into the line in place.  file is
// the result file open for reading and writing, lineStart the line's offset.
void ApplyDatabaseLoop(FILE *file, const char *line, long lineStart);
// The same for a candidate of the hits mode (loopLayer, loopFirstGroup and
// loopGroupSpan name the loop); 0, or 1 refused with the message shown.
short ApplyDatabaseLoopHit(const LoopHit &hit);

// ---- Tools with no command: building and converting the database, a phi/psi
// dump for loop tables, and the unattended loop ligation.  The file tools
// work in the data folder and answer 0, or 1 with the message shown.

// Appends the layer's leading peptide (at least 4 linked amino acids) to the
// text database "_loopDB_" (made when missing; a big-endian one is refused).
short AppendToLoopDatabase(short layer);
// Text "_loopDB_" to "_loopDB_.bin" (doubles), asking each entry's resolution.
short ConvertLoopDatabaseText();
// "_loopDB_.bin" to "_loopDB_.flt", the layout the scan reads.
short ConvertLoopDatabaseToFloat();
// "loopDBindex.txt": the code of each entry of "_loopDB_.flt", one a line.
short WriteLoopDatabaseIndex();
// "_loopDB_.flt" copied to "_loopDB_.xxx" with the resolutions of "loopDBindex.resol".
short SetLoopDatabaseResolutions();
// Appends to "_angles_" one table line with the phi/psi of the selected
// groups among groups 1 to 16 of the current layer.
short AppendSelectedPhiPsi();
// CA/CB close contacts of every group with the loop groups (loopFirstGroup,
// loopGroupSpan): CA-CA below 2.9 A for glycine, CA-CB below 3.4 A else.
int16_t CountLoopClashes(short layer);
// The group's side chain: the rotamer with the best 2 x bad contacts -
// H-bonds score (ties to the later), or with closestToSaved the one nearest
// its present side chain.
void FitLoopSidechain(short layer, uint16_t group, bool closestToSaved);
// Builds a phi/psi candidate (its table entry per position) into loopLayer.
void ApplyLoopHit(const LoopHit &hit);
// Builds every candidate with its side chains, rates it, and keeps the
// acceptable one (under 5 clashes) of lowest force-field energy below span x
// 1000.  0 accepted (its atoms get B-factor 9999), 1 none acceptable.
short QuarnelLigation(short layer, uint16_t first, uint16_t span, LoopHit *hits);
