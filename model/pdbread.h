// The PDB reader: one model of a structure file into one layer, with the
// residue builders, bonds and sequence reader sharing the reader state below.
#pragma once
#include <cstdio>
#include <cstdint>
#include "model/distance.h"
#include "model/layers.h"

const int kResidueSlots = 75;  // atoms of one residue collected before it is built
// Serial numbers are read from five columns: -9999 .. 99999.
const long kFirstSerial = -9999, kLastSerial = 99999;

struct ResidueSlot {
  Point3D position;
  char name[5];
  int32_t bFactor;    // x 100, kNoBFactor none
  int32_t occupancy;  // x 100, 100 none
  char insertion;
  char chain;
  bool hydrogen;  // named or typed as a hydrogen in the file
  long serial;
  char columns[4];  // columns 77-80 (element, charge) as read
  bool hhtMark;     // marked "HHT" (columns 68-70): the pair of an "HHT" group the writer wrote
};

// One ATOM or HETATM line taken apart.
struct AtomLine {
  char keyword[7];
  long serial;
  char name[5];
  char altLoc;  // column 17, blank when none
  char residue[4];
  char chain;
  char number[sizeof(Group::number)];  // columns 23-26 without blanks, then the insertion code
  char insertion;
  Point3D position;
  int32_t occupancy;
  int32_t bFactor;
  char element[3];  // columns 77-78 without blanks
  char columns[4];  // columns 77-80 as read (element and charge; blanks past the line's end)
  bool hhtMark;     // columns 68-70 hold "HHT", the writer's mark of an "HHT" group's pair
};

// The mark (columns 68-70, which the format leaves unused and readers pass
// over) the writer gives the two hydrogens that stand for an "HHT" group, so
// that a reader tells them from a file's own ammonium hydrogens of the same
// names ("2H", "3H").  Not the segment: readers split a residue there.
constexpr char kHHTPairMark[] = "HHT";
constexpr int kHHTPairMarkColumn = 68;

struct PDBReaderState {
  FILE *file;
  FILE *log;
  char line[1024];
  bool lineValid;  // line holds an unhandled line
  short layer;
  long fileSize;
  bool progressSoon;
  bool firstLoad;
  unsigned long nextProgress;

  int32_t *heteroList;
  long heteroCount, heteroCapacity;

  ResidueSlot slots[kResidueSlots];
  int slotCount;
  long droppedAtoms;  // atoms beyond the slot table, for the load log

  Point3D minimum, maximum;
  double pendingMatrix[3][3];
  Point3D pendingShift;
  Point3D cenmatOffset;
  bool cenmatActive;

  long unknownAsHetero;
  long watersLeftOut;   // solvent groups skipped by the ignore-solvent setting
  char lastWaterLeftOut[sizeof(AtomLine::number) + 1];  // chain and number of the last one counted
  long ignoredConect;
  bool hydrogenOverflow;
  bool groupLimit;  // the layer reached the largest group count it can index
  bool pathway;
  bool anotherModel;
  bool modelRecord;  // a MODEL record was read for this layer
  long nextModelOffset;

  Group *spareGroup;  // a hetero group's first block (kAtomStep atoms), kept between groups
  AtomRecord *spareRecords;

  bool leftJustified;
  int32_t byElementColour;
  uint32_t aminoFlags;
  bool rebuildPending;

  size_t headerLength;  // characters of the layer's kept header records
  size_t headerRoom;    // bytes their block has room for
  bool headerFull;      // the limit was met: no further header line is kept
  long headerLinesLeftOut;  // header lines not kept for it (the load log says how many)

  AtomLine atom;  // the last ATOM/HETATM line read
  // The atom line in the buffer as ParseAtomLine took it apart, when a
  // builder looked at it and left it for the record loop (NextLine forgets it).
  AtomLine parsed;
  bool parsedValid;
  // By serial number (0 .. kLastSerial, then -1 .. kFirstSerial): 1 + (group
  // << 16 | atom index) of the first atom stored with it, 0 none.  It grows
  // to the serials the file uses: serialRoom entries, null before the first.
  uint32_t *serials;
  size_t serialRoom;
};

extern PDBReaderState reader;
extern uint16_t modelCounter;
extern bool fileFromThisProgram;

short LoadPDBLayer(short layer, FILE *log, const char *path, long fileSize, long *offset, bool progressSoon,
                   bool firstLoad);
short ReadPDBRecords(bool progressSoon);
short ReadNextAtomLine(AtomLine *record);
void ShiftHetAtomName(AtomLine *record);
// The standard-output remark for an occupancy below 1.
void NotePartialOccupancy(const AtomLine &a);
short ConnectFileHydrogens(short layer);
// Parses an ATOM/HETATM line into record (CENMAT offset included). 0 done.
short ParseAtomLine(const char *line, AtomLine *record);
// Keeps the parse of the atom line in the buffer, which ends the group being
// built, for the record loop to take instead of parsing it again.
void KeepParsedLine(const AtomLine &a);
// True when line is an ATOM or HETATM line.
bool IsAtomLine(const char *line);
// Residue names of nucleic acids in current naming map to "  A" .. "  U";
// returns the base letter or 0.
char NucleotideBase(const char *residue);

// Reader helpers shared by the builders.
// Next line into reader.line, skipping comment, blank, ANISOU, SIGATM and
// SIGUIJ lines; 1 at the end.
short NextLine();
// NextLine, also passing over the records that do not end a run of atom lines.
short NextAtomRunLine();
short GrowGroupArrays(short layer);  // before a group is added at count n with n mod 250 = 249
// The tick clock (60 per second) until the Toolbox's TickCount is merged in.
unsigned long ReaderTicks();
// columns: the file's columns 77-80 (element and charge), written back as read.
short AddFileHydrogen(uint16_t group, const char *name, Point3D position, int32_t occupancy, int32_t bFactor,
                      const char columns[4], bool hhtMark);
void NoteExtremes(Point3D p);
void RememberSerial(long serial, uint16_t group, uint16_t atom);
bool FindSerial(long serial, uint16_t *group, uint16_t *atom);
// Forgets the serial when it names an atom of group.
void ForgetSerial(long serial, uint16_t group);
