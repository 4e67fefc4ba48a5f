// The layer table and the records of a layer: groups, per-atom records, bond,
// H-bond, hydrogen, label and chain tables, the element and residue tables,
// and the routines that reset, free and grow them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include "model/types.h"
#include "model/records.h"

struct AtomPairEntry;  // force-field exclusion and 1-4 lists

constexpr int kLayerSlots = 32;
// A new layer can be added only while lastLayerIndex is at most this.
constexpr int kLastLayerForAdd = kLayerSlots - 2;

// Growth steps of the per-layer tables.
constexpr uint32_t kGroupStep = 250;     // groups and atomRecords
constexpr uint32_t kAtomStep = 64;       // atoms of a group whose size is not known ahead
constexpr uint32_t kBondStep = 64;       // a group's bond list
constexpr uint32_t kHydrogenStep = 64;   // the hydrogen table
constexpr uint32_t kLabelStep = 32;      // user labels
constexpr uint32_t kHBondStep = 8;       // H-bond table

constexpr uint16_t kNoSlot = 9999;        // 16-bit slot index meaning "none"
constexpr int32_t kNoBFactor = 9999;      // B-factor x 100 meaning "no value"

// ---- Layer flag word --------------------------------------------------------
enum : uint32_t {
  kLayerVisible = 0x1,           // "vis"
  kLayerMovable = 0x2,           // view rotations and translations move it ("mov")
  kLayerShowHydrogens = 0x4,     // "H"
  kLayerShowHBonds = 0x8,        // "Hbnd"
  kLayerShowHBondDist = 0x10,    // "Hdst"
  kLayerShowOxygens = 0x20,      // backbone oxygens ("O")
  kLayerSideChainOnly = 0x40,    // side chains shown where the backbone is hidden ("side")
  kLayerCyc = 0x80,              // "cyc" column of Layers Infos
  kLayerRawSequence = 0x100,     // the sequence to be modelled; first Align row
  kLayerTemplateLib = 0x200,     // template-library file ("NOTHIN" record)
  kLayerHasRibbon = 0x400,       // at least one group shows its ribbon
  kLayerVdwDots = 0x800,         // van der Waals dot surfaces drawn
  kLayerAccessDots = 0x1000,     // accessible-surface dots drawn
  kLayerAxes = 0x2000,           // the layer's own axes ("axis")
  kLayerShowSolvent = 0x4000,    // "HOH"
  kLayerCATrace = 0x8000,        // alpha-carbon trace only ("CA")
  kLayerShowForces = 0x10000,    // Display > Show Forces
  kLayerHydrogensStale = 0x20000,  // hydrogen table to rebuild before the force field
  kLayerTopologyStale = 0x40000,   // force-field topology to rebuild
};
// Flag word of a reset slot.
constexpr uint32_t kResetLayerFlags = 0x658AF;

// ---- Group flag word --------------------------------------------------------
enum : uint32_t {
  kGroupShown = 0x1,
  kGroupSideChainShown = 0x2,
  kGroupLabelShown = 0x4,
  kGroupVdwDots = 0x8,           // van der Waals dot surface ("VDW")
  kGroupSelected = 0x10,         // the selection is this bit and nothing else
  kGroupRibbon = 0x20,
  kGroupPolar = 0x40,            // side chain takes part in side-chain H-bonds
  kGroupLinkedPrev = 0x80,       // peptide or phosphodiester bond to the previous group
  kGroupLinkedNext = 0x100,
  kGroupIgnored = 0x200,         // ignored during modelling ('*')
  kGroupHelix = 0x400,
  kGroupStrand = 0x800,
  kGroupTurn = 0x1000,
  kGroupRebuiltSideChain = 0x2000,
  kGroupScratch = 0x4000,        // saved selection or scratch mark within one operation
  kGroupAccessDots = 0x8000,     // accessible-surface dots ("accessible")
  kGroupSavedFlag = 0x10000,     // saved display bit for Undo; a further selection copy
  kGroupScratch2 = 0x20000,      // selection copy or buried mark within one operation
  kGroupSolvent = 0x40000,       // "HOH", "SOL" or "WAT"
  kGroupMolSurface = 0x80000,    // molecular surface shown ("molecular")
  kGroupNTermPseudo = 0x100000,  // "HHT" pseudo-group before a chain
  kGroupCTermPseudo = 0x200000,  // "OXT" pseudo-group after a chain
  kGroupHasNTermPseudo = 0x400000,
  kGroupHasCTermPseudo = 0x800000,
  kGroupLocked = 0x1000000,      // modelling keeps the residue as it is
  kGroupDisulfide = 0x2000000,   // cysteine in a disulfide
  kGroupForceField1 = 0x4000000, // force-field marks
  kGroupForceField2 = 0x8000000,
  kGroupAddedByEdit = 0x10000000, // built by an edit, not read: its column is one the files do not have
};
// The display bits saved per group in the program's own PDB records.
constexpr uint32_t kGroupDisplayBits = 0x3F;

// Residue code of hetero groups and waters.
constexpr uint8_t kHeteroCode = 127;

// ---- Table entries ----------------------------------------------------------

struct BondEntry {
  uint16_t atom;          // atom index in this group
  uint16_t partnerAtom;   // atom index in the partner group
  uint16_t partnerGroup;  // group index in the layer; may be this group
  uint16_t spare1, spare2;
};

struct HBondEntry {
  uint16_t groupA, groupB;  // group indices in the layer
  uint16_t atomA;          // index into hydrogens when aIsHydrogen is set
  uint16_t atomB;
  int32_t colourIndex;
  uint8_t visible;
  uint8_t aIsHydrogen;
  uint8_t bIsHydrogen;     // atomB indexes hydrogens (a hand-made bond between two hydrogens)
  double distance;         // angstroms
};

struct HydrogenEntry {
  uint16_t group;
  uint16_t parentAtom;     // heavy atom it is bonded to
  char name[4];            // PDB style, not terminated
  Point3D position;
  // Read from the file: its columns are written back as read.  Placed
  // hydrogens (zero here) are written with occupancy 1 and B 99.99.
  bool fromFile;
  int32_t occupancy;       // x 100, as AtomRecord
  int32_t bFactor;         // x 100, kNoBFactor none
  char elementField[2];    // the file's columns 77-78 (element) as read; blanks or zeros when none
  char chargeField[2];     // the file's columns 79-80 (charge) as read
  bool hhtMark;            // read with the writer's mark of an "HHT" group's pair ("HHT" in columns 68-70)
};

// An atom a measure was taken on.
struct LabelAtom {
  int16_t layer;
  uint16_t group;
  int16_t atom;        // index in the group; -1: entry `hydrogen` of the hydrogen table
  uint16_t hydrogen;
  char groupName[4];   // the group's residue name then (an atom's label names it)
};

// An angle's label ends lie this far along each arm from the vertex.
constexpr double kAngleLabelReach = 0.35;

struct MeasureLabel {
  Point3D first;
  Point3D second;
  char text[16];
  // The atoms measured: 1 an atom's label (both ends on it), 2 a distance
  // (an end on each), 3 an angle (the vertex first).  0: a label that names
  // no atoms, which nothing drops but clearing the labels.
  uint8_t atomCount;
  LabelAtom atoms[3];
};

struct ChainEntry {
  uint16_t firstGroup;     // the closing entry holds groupCount
  int16_t end;             // -1
};

struct AtomRecord {
  AtomPairEntry *pairList;   // force-field pair lists while set up; null otherwise
  Point3D force;             // force on the atom
  Point3D referencePosition; // position at the start of a minimisation
  float charge;              // partial charge
  uint16_t forceFieldType;
  char atomName[6];          // " CA " style, four characters and a NUL
  uint16_t element;          // index into elementTable (atomic number; 0 unknown)
  int32_t bFactor;           // B-factor x 100, truncated; kNoBFactor = no value
  int32_t occupancy;         // occupancy x 100; 100 when the file gives none
  uint16_t hbondClass;       // 0x1 donor, 0x2 acceptor
  char elementField[2];      // the file's columns 77-78 (element) as read; zeros for an atom no file gave
  char chargeField[2];       // the file's columns 79-80 (charge) as read
};
enum : uint16_t { kDonor = 0x1, kAcceptor = 0x2 };

// A group header; its atom coordinates follow it in the same block
// (atomCount heavy atoms, then hydrogenSlots hydrogens).
struct Group {
  BondEntry *bonds;          // bonds starting at one of its atoms; null when empty
  int32_t scratch;           // first atom serial while reading; later a work field
  int32_t colourSideChain;   // colour indices (Color2Index values)
  int32_t colourBackbone;
  int32_t colourRibbon;
  int32_t colourLabel;
  int32_t colourSurface;
  uint32_t flags;            // group flag word
  char name[12];             // residue name, NUL-terminated ("ALA"; force field "CYS1")
  char number[8];            // PDB residue number, sign included, then insertion code; blanks removed
  uint16_t atomCount;
  uint16_t bondCount;
  uint16_t bondCapacity;     // entries allocated in bonds
  int16_t alignColumn;       // -1 not aligned
  char chain;                // chain identifier as read
  uint8_t code;              // 'A'..'Y', 'X' special, nucleotides 'a' 'c' 'g' 't' 'u', 127 hetero
  SurfaceVertex *surfaceVertexList;  // temporary vertex list while a surface is built
  int32_t firstSurfaceVertex;  // index of its first vertex in the layer's surface; the list's count while built
  uint16_t topologySlot;     // force-field topology slot 0..99; kNoSlot none
  uint16_t hydrogenSlots;    // hydrogens stored after the heavy atoms
  int32_t disulfidePartner;  // group index of the partner cysteine; -1 none
  uint16_t chainLink;        // equivalent group in the next chain; 0xFFFF none
  int32_t undoColour;        // colour index saved for Edit > Undo
};
static_assert(sizeof(Group) % alignof(Point3D) == 0, "coordinates must follow the header aligned");

inline Point3D *GroupAtoms(Group *g) { return reinterpret_cast<Point3D *>(g + 1); }
inline const Point3D *GroupAtoms(const Group *g) { return reinterpret_cast<const Point3D *>(g + 1); }
// Heavy atoms and the hydrogen slots after them.
inline uint16_t AllAtoms(const Group *g) { return uint16_t(g->atomCount + g->hydrogenSlots); }
// True when g exists and carries that residue name.
inline bool Named(const Group *g, const char *name) { return g && std::strcmp(g->name, name) == 0; }

struct Layer {
  Group **groups;              // groupCount used
  AtomRecord **atomRecords;    // parallel to groups
  uint32_t groupRoom;          // entries groups and atomRecords have room for; 0 unknown (the step rule's)
  HBondEntry *hbonds;          // hbondCount used
  uint32_t hbondRoom;          // entries the hbonds block has room for
  HydrogenEntry *hydrogens;    // hydrogenCount used
  MeasureLabel *labels;        // labelCount used
  Point3D boxCorners[8];       // (max,max,max), (min,min,min), (min,min,max), (min,max,min),
                               // (max,min,min), (min,max,max), (max,min,max), (max,max,min)
  Point3D framePoints[7];      // +x, +y, +z, origin, -x, -y, -z; moved with the atoms
  Point3D dragFramePoints[7];  // copy taken when a drag starts
  FrameTransform orientation;  // file frame to view
  FrameTransform orientationInverse;
  Point3D orientationShift;    // translation belonging to orientation
  char name[32];
  uint32_t flags;              // layer flag word
  uint16_t groupCount;
  uint16_t hbondCount;
  uint16_t hydrogenCount;
  uint16_t labelCount;
  int16_t panelScroll;         // Control Panel scroll position last used
  uint16_t cavityCount;        // highest patch number; the cavity table has cavityCount + 1 rows
  uint32_t vertexCount;
  uint32_t triangleCount;
  uint16_t alignLength;        // one past the last alignment column used
  uint16_t alignRow;           // row in the Align window
  SurfaceVertex *surfaceVertices;   // non-null: the layer has a surface
  SurfaceTriangle *surfaceTriangles;
  CavityRecord *cavities;
  EnergyRecord *energy;
  int16_t spaceGroup;          // 0 until identified
  char cryst1[80];             // first 73 characters of CRYST1; empty when none
  bool modified;               // edited since read or last saved whole (closing asks first)
  char *headerRecords;         // the file's records before its first atom that the writer does
                               // not make itself, one per line; null when none (malloc block)
  char path[1024];             // file the layer was read from
  // The file itself (device and inode): a save over that very file, by any
  // name, first sets what it holds against what the save writes.
  uint64_t sourceDevice, sourceInode;  // both 0: no file
  uint16_t sourceBlock;        // which of its models (or a project's layers) it was read from, from 0
  uint16_t chainCount;         // chains, without the closing entry
  ChainEntry *chains;
};

// Each group is a block of its own, so a walk over a large layer waits on
// memory at every header and again at its atoms.  Walks that run every frame
// call this at each group: it asks for the header of the group eight further
// on and for the atoms of the one four further on, whose header has arrived
// by then.  (Forced inline: GCC otherwise takes a function of prefetches
// alone for one without effect and drops its calls.)
__attribute__((always_inline)) inline void PrefetchGroupAhead(const Layer &l, int i) {
  if (i + 8 < l.groupCount) {
    const char *p = reinterpret_cast<const char *>(l.groups[i + 8]);
    __builtin_prefetch(p);
    __builtin_prefetch(p + 64);
  }
  if (i + 4 < l.groupCount) {
    const Group *g = l.groups[i + 4];
    const char *p = reinterpret_cast<const char *>(g) + 128;
    const char *end = reinterpret_cast<const char *>(GroupAtoms(g) + AllAtoms(g));
    for (; p < end; p += 64) __builtin_prefetch(p);
  }
}

extern Layer layerTable[kLayerSlots];
extern int16_t lastLayerIndex;  // -1 when no layer is loaded
extern int16_t controlLayer;    // the current layer; -1 none
extern int16_t referenceLayer;  // the layer others are aligned and fitted to

// ---- Element and residue tables ---------------------------------------------

constexpr int kElementCount = 104;

struct ElementInfo {
  char symbol[2];      // second letter lower case, or NUL for one-letter symbols
  float vdwRadius;     // angstroms
  int32_t colourIndex; // filled from the colour settings at run time
};
extern ElementInfo elementTable[kElementCount];

constexpr int kResidueCount = 20;
constexpr int kTemplateAtoms = 17;

struct ResidueInfo {
  char name[4];             // three letters and a NUL
  char code;
  uint16_t sideChainCount;  // side-chain heavy atoms
  uint16_t hydrogenCount;
  char atoms[kTemplateAtoms][7];  // 4-character PDB name + 2-character type (+ NUL); side chain, then hydrogens
  uint16_t polar;
};
extern const ResidueInfo residueTable[kResidueCount];

// Element of the symbol c1 c2: c1 exact, c2 lower-cased; ' ' or '_' means none.
// 0 when nothing matches.
uint16_t ElementIndex(char c1, char c2);

// ---- Life cycle -------------------------------------------------------------

// Resets slot layer to empty.  Frees nothing: call FreeLayerData first on a
// slot that owns data.
void InitLayerRecord(short layer);
// Releases everything the layer owns; counts and flags are left for the caller.
void FreeLayerData(short layer);
// Frees the H-bond and hydrogen tables and marks the hydrogens stale.
void FreeHBondsAndHydrogens(short layer);
// Frees the layer's measurement labels (before its groups change).
void FreeLayerLabels(short layer);
// The label record of the atom (group, atom) of layer picked at position
// (atom -1: the table hydrogen of that group at that position).
LabelAtom LabelAtomAt(short layer, uint16_t group, int16_t atom, Point3D position);
// Where the atom is now; false when it is gone or has no position.
bool LabelAtomPosition(const LabelAtom &atom, Point3D *position);
// Whether every atom a label names is still there, of the same residue for
// an atom's label, and where the label's ends say it was measured.
bool LabelStillHolds(const MeasureLabel &label);
// Drops, in every layer, the labels that no longer hold: a measure must not
// outlive the atoms it measured (a mutation, a rotamer, a torsion, a
// minimisation or a rebuilt loop moved or replaced them).  True when one went.
bool DropStaleLabels();
// The labels' atoms follow a layer's inserted or removed groups (as
// ShiftGroupIndices gives them); a label on a removed group goes.
void ShiftLabelGroups(short layer, uint16_t start, int delta);
// The labels' atoms follow the layers moved down over a removed one; a label
// on an atom of the removed layer goes.
void ShiftLabelLayers(short removed);
// Frees the force-field exclusion and 1-4 pair lists of every atom of the layer.
void FreeAtomPairLists(short layer);
// Frees the layer's molecular-surface vertices, triangles and cavity table,
// zeroes their counts and calls surfaceDiscardedHook.
void DiscardSurface(short layer);
// Called after a surface is discarded: the shell sets it at start-up to
// close the Cavities window, which shows the cavities just freed.
extern void (*surfaceDiscardedHook)();

// ---- Growth rules -----------------------------------------------------------

// True when a table holding count entries must be enlarged before the next
// entry is added (count mod step = step - 1).
inline bool NeedsGrowth(uint32_t count, uint32_t step) { return count % step == step - 1; }

// Allocates groups and atomRecords with room for kGroupStep entries.  0 or 1 (out of memory).
short AllocLayerGroups(Layer *layer);
// Before group number n is added: when the rule asks for it (n mod kGroupStep
// is kGroupStep - 1), makes sure both arrays hold at least n + kGroupStep
// entries, growing them by half again when they do not.  0 or 1 (out of
// memory; the arrays then still hold every stored group).
short GrowLayerGroups(Layer *layer, uint16_t n);

// A zeroed group block with room for atoms coordinates, and its AtomRecord array.
// 0 or 1 (out of memory; nothing allocated).
short NewGroup(uint32_t atoms, Group **group, AtomRecord **records);
// Before atom number count is added to a group of unknown size: grows the block
// and the records by kAtomStep when the rule asks.  0 or 1 (both kept as they were).
short GrowGroupAtoms(Group **group, AtomRecord **records, uint32_t count);
// Cuts a finished group to its atoms plus one spare.  0 or 1 (left as it was).
short TrimGroupAtoms(Group **group, AtomRecord **records);

// Makes room for one more bond: the list grows by kBondStep entries when it is
// full (the first entry allocates it).  0 or 1 (list unchanged).
short GrowBondList(Group *group);
// Cuts the list to bondCount entries; an empty list is freed.
void TrimBondList(Group *group);

// Before hydrogen number hydrogenCount is added: grows the table by
// kHydrogenStep when the rule asks (allocating it when null).  0 or 1.
short GrowHydrogenTable(Layer *layer);

// The layer's structure was edited (a build, mutation, torsion change,
// minimisation, loop or fit): closing it asks to save first.
void MarkLayerModified(short layer);
