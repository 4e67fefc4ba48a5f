// Temporary copy of the model core the readers build on (layer table, records,
// element and residue tables, settings, text and geometry routines) until the
// model core lands; its names and layouts follow the model's own.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstddef>

struct Point3D {
  double x, y, z;  // angstroms
};

struct FrameTransform {
  Point3D origin;
  double m[3][3];  // row-major
};

// A coordinate is missing when any axis is above 9e80; missing atoms hold 9e99.
const double kMissingCoordinate = 9e99;
inline bool IsMissing(const Point3D &p) { return p.x > 9e80 || p.y > 9e80 || p.z > 9e80; }
inline Point3D MissingPoint() { return Point3D{kMissingCoordinate, kMissingCoordinate, kMissingCoordinate}; }

struct BondEntry {
  uint16_t atom;          // index in the owning group
  uint16_t partnerAtom;   // index in the partner group
  uint16_t partnerGroup;  // layer index of the partner (may be the owner)
  uint16_t spare1, spare2;
};

struct HBondEntry {
  int16_t groupA, groupB;
  uint16_t atomA, atomB;  // atomA indexes `hydrogens` when aIsHydrogen
  int32_t colour;
  uint8_t visible, aIsHydrogen;
  double distance;  // angstroms
};

struct HydrogenEntry {
  uint16_t group;
  uint16_t parentAtom;  // heavy atom it is bonded to
  char name[4];         // PDB style, not terminated
  Point3D position;
};

struct MeasureLabel {
  Point3D first, second;
  char text[16];
};

struct ChainEntry {
  int16_t firstGroup;
  int16_t spare;
};

struct AtomRecord {
  void *pairList;
  Point3D force;
  Point3D referencePosition;
  float charge;
  uint16_t forceFieldType;
  char atomName[6];   // " CA " and a NUL
  uint16_t element;   // index into elementTable
  int16_t bFactor;    // x 100, 9999 none
  int16_t occupancy;  // x 100, 100 none
  uint16_t hbondClass;  // 0x1 donor, 0x2 acceptor
};

// Residue number text: sign, up to four digits and the insertion code.
const int kGroupNumberSize = 7;

struct Group {
  BondEntry *bonds;
  int32_t scratch;  // while reading: serial of the first atom
  int32_t colourSideChain, colourBackbone, colourRibbon, colourLabel, colourSurface;
  uint32_t flags;
  char name[12];
  char number[kGroupNumberSize];
  uint16_t atomCount;
  uint16_t bondCount;
  int16_t alignColumn;
  char chain;
  uint8_t code;  // 'A'..'Y', 'X' special, 'a'..'u' nucleotide, 127 hetero
  void *surfaceVertexList;
  uint16_t topologySlot;
  uint16_t hydrogenSlots;
  int16_t disulfidePartner;
  int32_t undoColour;
  // atomCount + hydrogenSlots Point3D follow the header in the same block
};

inline Point3D *GroupAtoms(Group *g) { return reinterpret_cast<Point3D *>(g + 1); }
inline const Point3D *GroupAtoms(const Group *g) { return reinterpret_cast<const Point3D *>(g + 1); }
inline size_t GroupBlockSize(size_t atoms) { return sizeof(Group) + atoms * sizeof(Point3D); }

struct Layer {
  Group **groups;
  AtomRecord **atomRecords;
  HBondEntry *hbonds;
  HydrogenEntry *hydrogens;
  MeasureLabel *labels;
  Point3D boxCorners[8];
  Point3D framePoints[7];
  Point3D dragFramePoints[7];
  FrameTransform orientation;
  FrameTransform orientationInverse;
  Point3D orientationShift;
  char name[32];
  uint32_t flags;
  uint16_t groupCount;
  uint16_t hbondCount;
  uint16_t hydrogenCount;
  uint16_t labelCount;
  int16_t panelScroll;
  uint16_t cavityCount;
  uint32_t vertexCount;
  uint32_t triangleCount;
  uint16_t alignLength;
  uint16_t alignRow;
  void *surfaceVertices;
  void *surfaceTriangles;
  void *cavities;
  void *energy;
  int16_t spaceGroup;
  char cryst1[80];
  char path[1024];
  uint16_t chainCount;
  ChainEntry *chains;
};

const int kMaxLayers = 32;
extern Layer layerTable[kMaxLayers];
extern int16_t lastLayerIndex;
extern int16_t controlLayer;
extern int16_t referenceLayer;

struct ElementInfo {
  char symbol[2];
  float radius;
  int32_t colour;
};
extern ElementInfo elementTable[104];

struct ResidueInfo {
  char name[3];
  char code;
  uint16_t sideChainCount;
  uint16_t hydrogenCount;
  char atoms[17][7];  // 4-character name, 2-character type, NUL
  uint16_t polar;
};
extern const ResidueInfo residueTable[20];

void InitLayerRecord(short layer);
void FreeLayerData(short layer);
uint16_t ElementIndex(char c1, char c2);

// Settings the readers use.
extern uint16_t loadAppearance;
extern uint8_t loadIgnoreSolvent;
extern uint8_t loadShowSolvent;
extern uint16_t nmrModelsToLoad;
extern uint8_t alertMissingConect;
extern uint8_t alertUnknownAsHetatm;
extern uint8_t alertSideChainRebuilt;
extern uint16_t alertIgnoredConect;
extern double bondDistanceThreshold;
extern uint16_t rebuildSideChains;
extern int32_t labelColourIndex;
extern double hbondMinDistNoH, hbondMaxDistNoH, hbondDistToleranceNoH, hbondMinAngleNoH;
extern int32_t colourIndexTable[32];
// Palette index of the by-element marker and of an RGB colour.
int32_t ByElementColourIndex();
int32_t Color2IndexRGB(uint16_t r, uint16_t g, uint16_t b);

// Text routines.
extern char pathBuffer[1024];
extern char baseFolder[1024];
extern char userFolder[1024];
short ReadPDBLine(FILE *f, char *buf);
void RealToText(double x, char *buf, short decimals);
char *MakeDataPath(const char *folder, const char *sub, const char *file);

// Geometry.
void RotatePointsX(double a, Point3D *p, long n);
void RotatePointsY(double a, Point3D *p, long n);
void RotatePointsZ(double a, Point3D *p, long n);
void AnglesToAxes(Point3D a, Point3D b, Point3D c, double *rx, double *ry, double *rz);
Point3D PlaceAtomLocal(double length, double angle, double torsion);
Point3D PlaceAtom(Point3D a, Point3D b, Point3D c, double length, double angle, double torsion);
double BondAngle(Point3D a, Point3D b, Point3D c);
double DihedralAngle(Point3D p1, Point3D p2, Point3D p3, Point3D p4);
inline double SquaredDistance(const Point3D &a, const Point3D &b) {
  double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz;
}

// The tick clock (60 per second).
unsigned long ReaderTicks();
