// Temporary model core (see core_standin.h): tables, settings, text and geometry.
#include "model/core_standin.h"
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>

// Holds the model's shared tables, settings and path buffers, and the routines that reset and
// release a layer, read and format text, and place atoms by internal coordinates. Layers live in
// one global array and are addressed by index; a layer's record owns heap blocks that
// FreeLayerData releases, while InitLayerRecord merely overwrites the pointers. The element table
// is filled by the first symbol lookup. In the geometry, PlaceAtom asks AnglesToAxes for the
// rotations that bring three reference atoms into a standard frame, builds the new atom there, and
// applies the rotations backwards.
Layer layerTable[kMaxLayers];
// Layer indices start at 0, so -1 names no layer.
int16_t lastLayerIndex = -1;
int16_t controlLayer = -1;
int16_t referenceLayer = 0;

uint16_t loadAppearance = 1;
uint8_t loadIgnoreSolvent = 1;
uint8_t loadShowSolvent = 1;
uint16_t nmrModelsToLoad = 4;
uint8_t alertMissingConect = 1;
uint8_t alertUnknownAsHetatm = 1;
uint8_t alertSideChainRebuilt = 1;
uint16_t alertIgnoredConect = 1;
double bondDistanceThreshold = 2.0;
uint16_t rebuildSideChains = 1;
int32_t labelColourIndex = 1;
double hbondMinDistNoH = 2.195, hbondMaxDistNoH = 3.3, hbondDistToleranceNoH = 0.05, hbondMinAngleNoH = 90;
int32_t colourIndexTable[32];

// MakeDataPath builds its result here, so each call overwrites the path returned by the one
// before.
char pathBuffer[1024];
char baseFolder[1024];
char userFolder[1024];

int32_t ByElementColourIndex() { return 0; }
// Keeps the top five bits of each 16-bit component and adds 1, so that 0 stays free for
// ByElementColourIndex. Black gives 1, full red (0xFFFF, 0, 0) gives 1 + (31 << 10) = 31745, and
// white gives 32768.
int32_t Color2IndexRGB(uint16_t r, uint16_t g, uint16_t b) {
  return 1 + ((r >> 11) << 10 | (g >> 11) << 5 | (b >> 11));
}

// Two characters per element, padded with a blank, so the symbol of atomic number i starts at 2 *
// i. Entry 0 is the placeholder for an unknown element.
static const char kSymbols[] =
    "xxH HeLiBeB C N O F NeNaMgAlSiP S ClArK CaScTiV CrMnFeCoNiCuZnGaGeAsSeBrKrRbSrY ZrNbMoTcRuRhPdAgCdInSnSbTeI XeCsBa"
    "LaCePrNdPmSmEuGdTbDyHoErTmYbLuHfTaW ReOsIrPtAuHgTlPbBiPoAtRnFrRaAcThPaU NpPuAmCmBkCfEsFmMdNoLr";
static_assert(sizeof(kSymbols) - 1 == 104 * 2, "one symbol per element");

// Filled by the first ElementIndex call; symbols and radii must not be read before that.
ElementInfo elementTable[104];

static void FillElementTable() {
  static bool done = false;
  if (done) return;
  done = true;
  for (int i = 0; i < 104; i++) {
    elementTable[i].symbol[0] = kSymbols[2 * i];
    elementTable[i].symbol[1] = kSymbols[2 * i + 1] == ' ' ? 0 : kSymbols[2 * i + 1];
    // A common default radius, replaced below for carbon, nitrogen, oxygen, phosphorus and
    // sulphur.
    elementTable[i].radius = i == 0 ? 0.0f : 1.1f;
  }
  elementTable[6].radius = 1.7f;
  elementTable[7].radius = 1.5f;
  elementTable[8].radius = 1.4f;
  elementTable[15].radius = 1.9f;
  elementTable[16].radius = 1.85f;
}

// Returns the atomic number, or 0 when no symbol matches. The second character is first brought to
// the table's form, so 'C', 'A' is looked up as "Ca" and gives 20, and 'C', ' ' gives 6. The first
// character is compared as it stands and must already be a capital.
uint16_t ElementIndex(char c1, char c2) {
  FillElementTable();
  if (c2 == ' ' || c2 == '_') c2 = 0;
  if (c2 >= 'A' && c2 <= 'Z') c2 = c2 - 'A' + 'a';
  for (int i = 0; i < 104; i++)
    if (elementTable[i].symbol[0] == c1 && elementTable[i].symbol[1] == c2) return (uint16_t)i;
  return 0;
}

// Rows are in alphabetical order of the three-letter code. The two counts split the name list:
// first the side-chain heavy atoms, then the hydrogens, so ARG with 7 and 6 has 13 entries. An
// entry is a four-character atom name followed by a two-character type, blank for hydrogens. The
// counts must be changed together with the list.
const ResidueInfo residueTable[20] = {
    {{'A', 'L', 'A'}, 'A', 1, 1, {" CB C3", " H    "}, 0},
    {{'A', 'R', 'G'}, 'R', 7, 6,
     {" CB C2", " CG C2", " CD C2", " NE N2", " CZ CA", " NH1N2", " NH2N2", " H    ", " HE   ", "1HH1  ", "2HH1  ", "1HH2  ", "2HH2  "}, 1},
    {{'A', 'S', 'N'}, 'N', 4, 3, {" CB C2", " CG C ", " oD1O ", " nD2N ", " H    ", "1HD2  ", "2HD2  "}, 1},
    {{'A', 'S', 'P'}, 'D', 4, 1, {" CB C2", " CG C ", " OD1O2", " OD2O2", " H    "}, 1},
    {{'C', 'Y', 'S'}, 'C', 2, 2, {" CB C2", " SG SH", " H    ", " HG   "}, 1},
    {{'G', 'L', 'N'}, 'Q', 5, 3, {" CB C2", " CG C2", " CD C ", " oE1O ", " nE2N ", " H    ", "1HE2  ", "2HE2  "}, 1},
    {{'G', 'L', 'U'}, 'E', 5, 1, {" CB C2", " CG C2", " CD C ", " OE1O2", " OE2O2", " H    "}, 1},
    {{'G', 'L', 'Y'}, 'G', 0, 1, {" H    "}, 0},
    {{'H', 'I', 'S'}, 'H', 6, 2, {" CB C2", " CG CC", " nD1NA", " cD2CF", " cE1CP", " nE2NB", " H    ", " HD1  "}, 1},
    {{'I', 'L', 'E'}, 'I', 4, 1, {" CB CH", " CG1C2", " CG2C3", " cD1C3", " H    "}, 0},
    {{'L', 'E', 'U'}, 'L', 4, 1, {" CB C2", " CG CH", " CD1C3", " CD2C3", " H    "}, 0},
    {{'L', 'Y', 'S'}, 'K', 5, 4, {" CB C2", " CG C2", " CD C2", " CE C2", " NZ N3", " H    ", " HZ1  ", " HZ2  ", " HZ3  "}, 1},
    {{'M', 'E', 'T'}, 'M', 4, 1, {" CB C2", " CG C2", " SD S ", " CE C3", " H    "}, 1},
    {{'P', 'H', 'E'}, 'F', 7, 6,
     {" CB C2", " CG CA", " CD1CD", " CD2CD", " CE1CD", " CE2CD", " CZ CD", " H    ", " HD1  ", " HD2  ", " HE1  ", " HE2  ", " HZ   "}, 0},
    {{'P', 'R', 'O'}, 'P', 3, 0, {" CB C2", " CG C2", " CD C2"}, 0},
    {{'S', 'E', 'R'}, 'S', 2, 2, {" CB C2", " OG OH", " H    ", " HG   "}, 1},
    {{'T', 'H', 'R'}, 'T', 3, 2, {" CB CH", " oG1OH", " cG2C3", " H    ", " HG1  "}, 1},
    {{'T', 'R', 'P'}, 'W', 10, 7,
     {" CB C2", " CG C*", " CD1CG", " CD2CB", " nE1NA", " CE2CN", " CE3CD", " CZ2CD", " CZ3CD", " CH2CD", " H    ", " HD1  ",
      " HE1  ", " HE3  ", " HZ2  ", " HZ3  ", " HH2  "}, 1},
    {{'T', 'Y', 'R'}, 'Y', 8, 6,
     {" CB C2", " CG CA", " CD1CD", " CD2CD", " CE1CD", " CE2CD", " CZ C ", " OH OH", " H    ", " HD1  ", " HD2  ", " HE1  ",
      " HE2  ", " HH   "}, 1},
    {{'V', 'A', 'L'}, 'V', 3, 1, {" CB CH", " CG1C3", " CG2C3", " H    "}, 0},
};

// Drops the pointers without freeing them, so a layer that still holds data has to go through
// FreeLayerData first. An index out of range is ignored.
void InitLayerRecord(short layer) {
  if (layer < 0 || layer >= kMaxLayers) return;
  Layer *l = &layerTable[layer];
  l->groups = nullptr;
  l->atomRecords = nullptr;
  l->hbonds = nullptr;
  l->hydrogens = nullptr;
  l->labels = nullptr;
  l->surfaceVertices = l->surfaceTriangles = l->cavities = l->energy = nullptr;
  l->chains = nullptr;
  l->groupCount = l->hbondCount = l->hydrogenCount = l->labelCount = 0;
  l->panelScroll = 0;
  l->cavityCount = 0;
  l->vertexCount = l->triangleCount = 0;
  l->alignRow = 0;
  l->spaceGroup = 0;
  l->chainCount = 0;
  l->flags = 0x658AF;
}

void FreeLayerData(short layer) {
  if (layer < 0 || layer >= kMaxLayers) return;
  Layer *l = &layerTable[layer];
  free(l->hbonds);
  l->hbonds = nullptr;
  l->hbondCount = 0;
  free(l->hydrogens);
  l->hydrogens = nullptr;
  l->hydrogenCount = 0;
  // The group count is also the length of the atom record array, so both are released in one loop,
  // before the arrays holding their pointers. A group's bonds go before the group, which holds the
  // pointer to them.
  if (l->groups) {
    for (int i = 0; i < l->groupCount; i++) {
      if (l->groups[i]) free(l->groups[i]->bonds);
      free(l->groups[i]);
      if (l->atomRecords) free(l->atomRecords[i]);
    }
  }
  free(l->groups);
  free(l->atomRecords);
  free(l->chains);
  free(l->labels);
  // Cleared pointers make a repeated call harmless: free accepts null and the group loop is
  // skipped.
  l->groups = nullptr;
  l->atomRecords = nullptr;
  l->chains = nullptr;
  l->labels = nullptr;
  l->chainCount = 0;
}

// Returns 0 for a line closed by a line end, and 1 at the end of the file or when the line is too
// long. The buffer needs 1024 bytes: up to 1023 characters and the closing zero.
short ReadPDBLine(FILE *f, char *buf) {
  // These columns are blanked beforehand so that a line too short to reach them leaves no
  // character of the previous line there.
  buf[5] = ' ';
  buf[57] = ' ';
  buf[63] = ' ';
  int n = 0;
  for (;;) {
    int c = getc(f);
    if (c == EOF) return 1;
    if (c == '\r' || c == '\n') {
      buf[n] = 0;
      int d = getc(f);
      // Takes a second line-end character along, so "\r\n" counts as one ending; two "\n" in a row
      // do too. Any other character goes back for the next call.
      if (d != '\r' && d != '\n' && d != EOF) ungetc(d, f);
      return 0;
    }
    if (n >= 1023) return 1;
    buf[n++] = (char)c;
  }
}

// Any number of decimals other than 1 or 2 gives 3. The sign is kept apart from the whole part,
// which would lose it for a value such as -0.25.
void RealToText(double x, char *buf, short decimals) {
  int d = decimals == 1 ? 1 : decimals == 2 ? 2 : 3;
  long p = d == 1 ? 10 : d == 2 ? 100 : 1000;
  bool neg = x < 0;
  double a = std::fabs(x);
  long i = (long)a;
  double f = (a - i) * p;
  long c = (long)f;
  if (f - c >= 0.5) c++;
  // Rounding can fill the fraction: 1.9996 with three decimals gives 1000 thousandths, which
  // carries over to "2.000".
  if (c == p) {
    c = 0;
    i++;
  }
  sprintf(buf, "%s%ld.%0*ld", neg ? "-" : "", i, d, c);
}

char *MakeDataPath(const char *folder, const char *sub, const char *file) {
  if (strcmp(folder, "usrstuff") == 0)
    snprintf(pathBuffer, sizeof pathBuffer, "%s", userFolder);
  else
    snprintf(pathBuffer, sizeof pathBuffer, "%s/%s", baseFolder, folder);
  size_t n = strlen(pathBuffer);
  if (sub && *sub) n += snprintf(pathBuffer + n, sizeof pathBuffer - n, "/%s", sub);
  // snprintf returns the length it wanted to write, so after a truncated sub-folder n can exceed
  // the buffer; without this test the remaining size would wrap around to a huge number.
  if (n < sizeof pathBuffer) snprintf(pathBuffer + n, sizeof pathBuffer - n, "/%s", file);
  return pathBuffer;
}

static const double kPi = 3.141592653589793;

// A positive angle turns +y towards -z here, whereas RotatePointsY turns +z towards +x and
// RotatePointsZ turns +x towards +y. AnglesToAxes relies on these directions.
void RotatePointsX(double a, Point3D *p, long n) {
  double s = std::sin(a), c = std::cos(a);
  for (long i = 0; i < n; i++) {
    // Both old coordinates are read before either is overwritten.
    double y = p[i].y, z = p[i].z;
    p[i].y = y * c + z * s;
    p[i].z = z * c - y * s;
  }
}
void RotatePointsY(double a, Point3D *p, long n) {
  double s = std::sin(a), c = std::cos(a);
  for (long i = 0; i < n; i++) {
    double x = p[i].x, z = p[i].z;
    p[i].x = x * c + z * s;
    p[i].z = z * c - x * s;
  }
}
void RotatePointsZ(double a, Point3D *p, long n) {
  double s = std::sin(a), c = std::cos(a);
  for (long i = 0; i < n; i++) {
    double x = p[i].x, y = p[i].y;
    p[i].x = x * c - y * s;
    p[i].y = x * s + y * c;
  }
}

// Brings an angle into (-pi, pi] by whole turns: 3 pi / 2 becomes -pi / 2, and -pi becomes pi.
static double IntoRange(double a) {
  while (a > kPi) a -= 2 * kPi;
  while (a <= -kPi) a += 2 * kPi;
  return a;
}

// Finds the rotations that, with a moved to the origin and applied in the order Z, Y, X, put b on
// the positive x axis and c in the xz plane on the negative z side. The zero tests give a definite
// angle where a direction is undefined, as when points coincide.
void AnglesToAxes(Point3D a, Point3D b, Point3D c, double *rx, double *ry, double *rz) {
  Point3D d{b.x - a.x, b.y - a.y, b.z - a.z};
  double z;
  if (d.x == 0)
    z = d.y >= 0 ? -kPi / 2 : kPi / 2;
  else
    z = IntoRange(-std::atan2(d.y, d.x));
  double h = std::sqrt(d.x * d.x + d.y * d.y);
  double y;
  if (h == 0)
    y = d.z > 0 ? kPi / 2 : -kPi / 2;
  else
    y = std::atan2(d.z, h);
  Point3D e{c.x - a.x, c.y - a.y, c.z - a.z};
  // The angle about x depends on where c lies once the first two rotations have been made.
  RotatePointsZ(z, &e, 1);
  RotatePointsY(y, &e, 1);
  double x;
  if (e.z == 0)
    x = e.y > 0 ? kPi / 2 : -kPi / 2;
  else
    x = IntoRange(std::atan2(e.z, e.y) + kPi / 2);
  *rx = x;
  *ry = y;
  *rz = z;
}

// Places the atom in the frame of AnglesToAxes, angle and torsion in degrees. The extra 180 puts
// torsion 0 on c's side: length 1, angle 90, torsion 0 starts at (0, 0, 1) and ends at (0, 0, -1).
Point3D PlaceAtomLocal(double length, double angle, double torsion) {
  double a = angle / 180 * kPi;
  Point3D q{length * std::cos(a), 0, length * std::sin(a)};
  RotatePointsX((torsion + 180) / 180 * kPi, &q, 1);
  return q;
}

// The new atom q is bonded to a, with angle q-a-b and torsion q-a-b-c.
Point3D PlaceAtom(Point3D a, Point3D b, Point3D c, double length, double angle, double torsion) {
  double rx, ry, rz;
  AnglesToAxes(a, b, c, &rx, &ry, &rz);
  Point3D q = PlaceAtomLocal(length, angle, torsion);
  // Undoes Z, Y, X in reverse order with negated angles; another order would not lead back to the
  // original frame.
  RotatePointsX(-rx, &q, 1);
  RotatePointsY(-ry, &q, 1);
  RotatePointsZ(-rz, &q, 1);
  return Point3D{q.x + a.x, q.y + a.y, q.z + a.z};
}

double BondAngle(Point3D a, Point3D b, Point3D c) {
  Point3D u{a.x - b.x, a.y - b.y, a.z - b.z}, v{c.x - b.x, c.y - b.y, c.z - b.z};
  double nu = std::sqrt(u.x * u.x + u.y * u.y + u.z * u.z), nv = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  // Coincident points have no angle; 0 avoids a division by zero.
  if (nu == 0 || nv == 0) return 0;
  double cs = (u.x * v.x + u.y * v.y + u.z * v.z) / (nu * nv);
  // Rounding can push the cosine of collinear points just past 1, where acos gives NaN.
  if (cs > 1) cs = 1;
  if (cs < -1) cs = -1;
  return std::acos(cs) * 180 / kPi;
}

// Returns degrees in (-180, 180], and 0 when three consecutive points are collinear.
double DihedralAngle(Point3D p1, Point3D p2, Point3D p3, Point3D p4) {
  Point3D b1{p2.x - p1.x, p2.y - p1.y, p2.z - p1.z}, b2{p3.x - p2.x, p3.y - p2.y, p3.z - p2.z},
      b3{p4.x - p3.x, p4.y - p3.y, p4.z - p3.z};
  Point3D n1{b1.y * b2.z - b1.z * b2.y, b1.z * b2.x - b1.x * b2.z, b1.x * b2.y - b1.y * b2.x};
  Point3D n2{b2.y * b3.z - b2.z * b3.y, b2.z * b3.x - b2.x * b3.z, b2.x * b3.y - b2.y * b3.x};
  double lb2 = std::sqrt(b2.x * b2.x + b2.y * b2.y + b2.z * b2.z);
  Point3D m{n1.y * b2.z - n1.z * b2.y, n1.z * b2.x - n1.x * b2.z, n1.x * b2.y - n1.y * b2.x};
  double x = n1.x * n2.x + n1.y * n2.y + n1.z * n2.z;
  // m is perpendicular to n1 and longer by the factor |b2|; dividing that out puts y on the same
  // scale as x for atan2.
  double y = (m.x * n2.x + m.y * n2.y + m.z * n2.z) / (lb2 == 0 ? 1 : lb2);
  double t = std::atan2(y, x) * 180 / kPi;
  // The change of sign makes the result agree with the torsion PlaceAtom takes.
  t = -t;
  if (t <= -180) t += 360;
  return t;
}

unsigned long ReaderTicks() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // Counts sixtieths of a second. The divisor is rounded up so that 999999999 ns gives 59; with
  // 16666666 it would give 60 and the count would step back at the next second.
  return (unsigned long)ts.tv_sec * 60 + (unsigned long)(ts.tv_nsec / 16666667);
}
