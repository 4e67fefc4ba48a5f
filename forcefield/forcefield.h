// GROMOS96 force field: parameter tables, residue topology slots, the per-atom
// exclusion and 1-4 lists, the set-up of a layer and the force-field hydrogens.
#pragma once
#include <cstdint>
#include <cstdio>
#include "model/layers.h"

// ---- Parameter tables (grmparam) ---------------------------------------------

struct BondParam {
  char typeA[4], typeB[4];
  int16_t code;
  double kb;  // quartic force constant
  double b0;  // nm
};
struct AngleParam {
  char centre[4], end1[4], end2[4];
  int16_t code;
  double k;
  double cosTheta0;
};
struct ImproperParam {
  char types[4][4];
  int16_t code;
  double k;    // per degree squared
  double xi0;  // radians
};
struct TorsionParam {
  char types[4][4];
  int16_t code;
  int16_t multiplicity;
  double cosDelta;  // +1 or -1
  double k;
};
struct NonBondParam {
  char type[4];
  int16_t code;
  double sqrtC6;
  double sqrtC12[3];  // classes 1, 2, 3
};

extern BondParam *bondParams;
extern uint32_t bondParamCount;
extern AngleParam *angleParams;
extern uint32_t angleParamCount;
extern ImproperParam *improperParams;
extern uint32_t improperParamCount;
extern TorsionParam *torsionParams;
extern uint32_t torsionParamCount;
extern NonBondParam *nonBondParams;
extern uint32_t nonBondParamCount;
extern int16_t *nonBondSelection;  // nonBondParamCount squared, row-major

void LoadBondParams();
void LoadAngleParams();
void LoadImproperParams();
void LoadTorsionParams();
void LoadNonBondParams();
void LoadNonBondSelection();
// A code (or small count) read as a number: true with *code set when v lies
// in the 16-bit range, false for anything else (damage).
bool ToParamCode(double v, int16_t *code);
// First entry with the code, or null.
const BondParam *FindBondParam(int code);
const AngleParam *FindAngleParam(int code);
const ImproperParam *FindImproperParam(int code);
const TorsionParam *FindTorsionParam(int code);

// ---- Topologies (grmtopol, topology) -----------------------------------------

constexpr uint16_t kEndMark = 999;     // ends term lists and exclusion runs; atom not found
constexpr uint16_t kNoNeighbour = 888; // the neighbour group does not exist: term left out
// The slot table grows by this many slots; 9999 stays free to mean "none".
constexpr int kTopologySlotStep = 100;
constexpr int kMaxTopologySlots = 9999;

struct BondTerm {
  uint16_t a, b;
  int16_t offsetA, offsetB;
  int16_t code;
  double kb, b0;
};
struct AngleTerm {
  uint16_t centre, end1, end2;
  int16_t offsetCentre, offsetEnd1, offsetEnd2;
  int16_t code;
  double k, cosTheta0;
};
struct ImproperTerm {
  uint16_t atoms[4];
  int16_t offsets[4];
  int16_t code;
  double k, xi0;
};
struct TorsionTerm {
  uint16_t atoms[4];
  int16_t offsets[4];
  int16_t code;
  int16_t multiplicity;
  double cosDelta, k;
};

struct TopologySlot {
  BondTerm *bonds;          // ended by a = 999; present when the slot is in use
  AngleTerm *angles;        // ended by centre = 999
  TorsionTerm *torsions;    // ended by atoms[0] = 999
  ImproperTerm *impropers;  // ended by atoms[0] = 999
  int16_t **exclusions;     // per atom: excluded run, 999, 1-4 run, 999
  float *charges;
  int16_t *types;
  char name[8];
  uint16_t atomCount;       // atom lines of the topology
  uint16_t listCount;       // entries of charges, types and exclusions (the group's atoms)
};
extern TopologySlot *topologySlots;   // topologySlotCapacity slots, zeroed when unused
extern uint16_t topologySlotCapacity;
extern uint16_t topologyCount;
// Makes slot index exist (zeroed).  0, or 1 when the table cannot grow.
short EnsureTopologySlot(int index);

// One atom line of a topology while the file is read.
struct TopologyAtom {
  char name[5];
  char typeName[4];
  uint16_t index;
  int16_t type;
  float charge;
};
constexpr int kTopologyAtomLines = 64;

// One atom line of a ".het" file (its first 12 characters).
struct HetAtomRecord {
  char text[12];
};

short LoadResidueTopology(short layer, uint16_t group, TopologySlot *slot, AtomRecord *atoms,
                          uint16_t atomCount);
uint16_t FindTopologyAtom(const TopologyAtom *read, int readCount, const char *field, short layer,
                          uint16_t group, int16_t *offset);
// 0 built; 1 a working list overflowed (the slot's lists stay as far as built).
short BuildExclusionList(uint16_t atomCount, int16_t *types, const BondTerm *bonds,
                         int16_t **exclusions);
// Releases every list of the slot and clears its pointers and count.
void ReleaseTopologySlot(TopologySlot *slot);
short LoadHetTopology(char *name, HetAtomRecord *records, int16_t *count, int capacity);
short FindHetAtom(short layer, uint16_t group, uint16_t record, const HetAtomRecord *records,
                  char *gromosName, Point3D *position, uint16_t *bFactor);
short HetTopologyExists(char *name, bool readName);
short AppendTorsionTerm(TopologySlot *slot, int16_t off1, uint16_t a1, int16_t off2, uint16_t a2,
                        int16_t off3, uint16_t a3, int16_t off4, uint16_t a4, int16_t code);

// ---- Set-up of a layer -------------------------------------------------------

// One entry of an atom's exclusion and 1-4 list; the list ends with
// (999, 999, 999).  ResolveAtomPairLists replaces group and atom by the
// partner's position (null: ignore the entry).
struct AtomPairEntry {
  uint16_t group;
  uint16_t atom;
  int16_t kind;  // 0 excluded, 1 1-4 pair
  int16_t spare;
  const Point3D *partner;
};
enum : int16_t { kPairExcluded = 0, kPair14 = 1 };

extern uint16_t chargeModel;
extern FILE *errorListFile;
extern uint8_t errorListHasErrors;
extern char errorListPath[1024];  // the list of the last set-up

// Appends one line to the error list of the set-up in progress.
void WriteErrorLine(const char *text);

short SetupForceField(short layer);
void RenameToBuildingBlocks(short layer);
char ChooseHisTautomer(short layer, uint16_t group);
short BuildAtomPairList(short layer, uint16_t group, uint16_t atom, uint16_t nextAmide,
                        AtomPairEntry **list, const int16_t *exclusions);
void ResolveAtomPairLists(short layer);
void FreeBondedParams();
void ClearTopologySlots();
// FreeAtomPairLists (model/layers.h) frees the exclusion and 1-4 lists.
// Clears the parameter tables, their counts and the topology slots.
void InitForceFieldTables();
// Releases every table and topology and marks every layer's topology stale.
void FreeForceField();
// Amide hydrogen index of a group (its first force-field hydrogen).
uint16_t AmideIndex(const Group *g);
float ChargePotentialAt(short layer, double x, double y, double z);

// ---- Force-field hydrogens ---------------------------------------------------

void BuildHydrogenTable(short layer);
uint16_t PlaceHydrogens(short layer, uint16_t group);
void ClearGroupHydrogens(short layer, uint16_t group);
void AddGroupHydrogenEntries(short layer, uint16_t group, int *count);
void RestoreHydrogenPosition(short layer, uint16_t entry);
double ScoreHydrogenPosition(short layer, uint16_t group, Point3D donor, Point3D hydrogen,
                             bool allAtoms);
short PlaceByTwoAnglesBoth(Point3D *first, Point3D *second, Point3D a, Point3D b, Point3D c,
                           double length, double angle1, double angle2);
