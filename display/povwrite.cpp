// The primitives of the POV-Ray scene: bonds, atoms and the unions that hold
// a group's objects, vectors, dots, distance labels, ribbon sections and caps,
// and the textured cylinders of flat ribbons and density meshes.
#include "display/povwrite.h"
#include <cmath>
#include <cstring>
#include "Events.h"
#include "display/colours.h"
#include "display/ribbons.h"
#include "display/scene.h"
#include "model/settings.h"
#include "model/notices.h"

// Turns drawing calls into POV-Ray text in povFile, with the export's progress and running box
// kept in globals. The first bond or atom of a group opens a union named by povObjectCount, later
// ones go into it, and ClosePovUnion bounds it with the box, empties the box and moves the count
// on. It leaves povUnionOpen alone, so that flag must be cleared elsewhere before a new union can
// open by itself. SetPovTextureColours has to run before colours are matched to texture names.
// Since POV-Ray's axes are left-handed, z is negated on output while the box keeps model
// coordinates.
FILE *povFile;
char povRadiusName[8] = "r_Bnd";
char povTextureName[16] = "RIBBON_FINISH";
int32_t povTextureColours[kPovTextureCount];
int32_t povObjectCount;
uint8_t povUnionOpen;
Group *povCurrentGroup;
uint8_t povLayerHBonds[kLayerSlots];
Point3D povBoxMin, povBoxMax;
double povRibbonColours[3][3];
int32_t exportDone, exportTotal;
uint32_t exportNextTick;

constexpr short kPovProgressMessage = 17;  // "Creating POV files..."

static const char *const kPovTextureNames[kPovTextureCount] = {
    "C_tex", "O_tex", "N_tex", "C_tex", "S_tex", "P_tex", "H_tex", "X_tex",
    "SSBnd_tex", "HBnd_tex", "WkHBnd_tex", "Clash_tex"};
// The colour slot behind each named texture after the by-element marker.
static const int kPovTextureSlots[kPovTextureCount - 1] = {
    kColourO, kColourN, kColourC, kColourS, kColourP, kColourH, kColourOtherAtom,
    kColourSSBond, kColourStrongHBond, kColourWeakHBond, kColourClash};

void SetPovTextureColours() {
  povTextureColours[0] = ByElementMarker();
  // Entry i pairs kPovTextureNames[i] with slot i - 1, so O_tex at 1 goes with kColourO at 0; a
  // new texture must be added at the matching place in both tables.
  for (int i = 1; i < kPovTextureCount; i++)
    povTextureColours[i] = colourIndexTable ? colourIndexTable[kPovTextureSlots[i - 1]] : -1;
}

const char *PovTextureOf(int32_t colourIndex) {
  // The first match wins, so two names that share a colour index both resolve to the earlier one.
  for (int i = 0; i < kPovTextureCount; i++)
    if (povTextureColours[i] == colourIndex) return kPovTextureNames[i];
  return "Clash_tex";
}

void InitExportProgress() {
  exportTotal = 0;
  // A group counts 1, and 4 more if it has a ribbon in a layer that shows ribbons: 100 groups, 20
  // of them with ribbons, make 180. WritePovRibbonSection adds 1 to exportDone for each section.
  for (short l = 0; l <= lastLayerIndex && l < kLayerSlots; l++) {
    const Layer &L = layerTable[l];
    if (!(L.flags & kLayerVisible)) continue;
    exportTotal += L.groupCount;
    if (L.flags & kLayerHasRibbon)
      for (int g = 0; g < L.groupCount; g++)
        if (L.groups[g]->flags & kGroupRibbon) exportTotal += 4;
  }
  exportDone = 0;
  exportNextTick = uint32_t(TickCount()) + 30;
}

void StepExportProgress(uint32_t wait) {
  if (uint32_t(TickCount()) <= exportNextTick) return;
  // The export cannot be cancelled: the answer is not looked at.
  ShowProgress(kPovProgressMessage, exportTotal, exportDone);
  // The clock is read again after the display, so the time spent drawing does not shorten the
  // wait.
  exportNextTick = uint32_t(TickCount()) + wait;
}

void EmptyPovBox() {
  // The limits start inverted, so the first point added replaces both.
  povBoxMin = {999999, 999999, 999999};
  povBoxMax = {-999999, -999999, -999999};
}

static void WidenBox(double x, double y, double z) {
  povBoxMin.x = std::fmin(povBoxMin.x, x);
  povBoxMin.y = std::fmin(povBoxMin.y, y);
  povBoxMin.z = std::fmin(povBoxMin.z, z);
  povBoxMax.x = std::fmax(povBoxMax.x, x);
  povBoxMax.y = std::fmax(povBoxMax.y, y);
  povBoxMax.z = std::fmax(povBoxMax.z, z);
}

// A bond end widens the box only as far as the margin of ClosePovUnion
// leaves it short: ends near the group's atoms change nothing, a bond
// reaching far (a disulfide to its partner) stays inside the bounds.
constexpr double kBondEndSlack = 1.5;

static void WidenBoxByBondEnd(const Point3D &p) {
  // With the box's upper x at 10, an end at 11 gives 9.5 and changes nothing; an end at 14 gives
  // 12.5, which the margin of 2 turns into 14.5. A lone end in an empty box finishes with 0.5 on
  // each side.
  povBoxMin.x = std::fmin(povBoxMin.x, p.x + kBondEndSlack);
  povBoxMin.y = std::fmin(povBoxMin.y, p.y + kBondEndSlack);
  povBoxMin.z = std::fmin(povBoxMin.z, p.z + kBondEndSlack);
  povBoxMax.x = std::fmax(povBoxMax.x, p.x - kBondEndSlack);
  povBoxMax.y = std::fmax(povBoxMax.y, p.y - kBondEndSlack);
  povBoxMax.z = std::fmax(povBoxMax.z, p.z - kBondEndSlack);
}

void PovCommentText(const char *in, char *out, size_t size) {
  size_t n = 0;
  // A line break would end the scene comment and let the rest be read as scene code, so control
  // characters become question marks. Null input gives an empty string, and long text is cut to
  // fit.
  for (; in && *in && n + 1 < size; in++) out[n++] = (unsigned char)*in < 0x20 || *in == 0x7f ? '?' : *in;
  if (size) out[n] = 0;
}

void PovStringText(const char *in, char *out, size_t size) {
  size_t n = 0;
  for (; in && *in; in++) {
    char c = (unsigned char)*in < 0x20 || *in == 0x7f ? '?' : *in;
    bool escape = c == '"' || c == '\\';
    // An escaped character needs room for both bytes and the terminator, so a backslash is never
    // left alone at the end, where it would escape the closing quote.
    if (n + (escape ? 2 : 1) + 1 > size) break;
    if (escape) out[n++] = '\\';
    out[n++] = c;
  }
  if (size) out[n] = 0;
}

// A group's name as the scene names it: its first three characters and its number.
static void PovGroupName(const Group *g, char out[32]) {
  char raw[24] = "";
  if (g) snprintf(raw, sizeof raw, "%.3s%.8s", g->name, g->number);
  PovCommentText(raw, out, 32);
}

void OpenPovUnion(int32_t count, const Group *g) {
  char name[32];
  PovGroupName(g, name);
  // The brace stays open for the objects that follow; ClosePovUnion writes the closing one.
  fprintf(povFile, "\n// %s\n#declare A%d_shape=union{\n", name, count);
}

static void OpenUnionIfNeeded() {
  if (povUnionOpen) return;
  OpenPovUnion(povObjectCount, povCurrentGroup);
  povUnionOpen = 1;
}

static void WriteComponents(const char *format, int32_t colourIndex) {
  RGBColor c;
  Index2Color(colourIndex, &c);
  fprintf(povFile, format, c.red / 65535.0, c.green / 65535.0, c.blue / 65535.0);
}

void ClosePovUnion(const Group *g) {
  // The margin makes room for sphere and cylinder radii, as the box was widened by centres only.
  // POV-Ray may lose whatever sticks out of the bounds.
  povBoxMin = {povBoxMin.x - 2, povBoxMin.y - 2, povBoxMin.z - 2};
  povBoxMax = {povBoxMax.x + 2, povBoxMax.y + 2, povBoxMax.z + 2};
  // Unless colouring is by element, atoms and ordinary bonds are written without a texture and
  // take this one from the union.
  if (!byElementDraw && g)
    WriteComponents("texture{ pigment{ colour red %.2f green %.2f blue %.2f} finish{ ATM_FINISH }}\n",
                    g->colourSideChain);
  // Negating z swaps its limits: a range of 1 to 10 becomes -10 to -1, so the maximum goes into
  // the lower corner.
  fprintf(povFile, "bounded_by{box{<%.2f,%.2f,%.2f>,<%.2f,%.2f,%.2f>}}\n}\n", povBoxMin.x, povBoxMin.y, -povBoxMax.z,
          povBoxMax.x, povBoxMax.y, -povBoxMin.z);
  EmptyPovBox();
  povObjectCount++;
}

void WritePovBond(Point3D p1, Point3D p2) {
  if (spaceFillGroup || !povFile) return;
  OpenUnionIfNeeded();
  WidenBoxByBondEnd(p1);
  WidenBoxByBondEnd(p2);
  fprintf(povFile, "cylinder{<%.2f,%.2f,%.2f>,<%.2f,%.2f,%.2f>,%s open ", p1.x, p1.y, -p1.z, p2.x, p2.y, -p2.z,
          povRadiusName);
  // Hydrogen bonds name their own texture even when the union carries a common one.
  if (byElementDraw || hbondDrawing)
    fprintf(povFile, "texture{%s}}\n", PovTextureOf(currentColourIndex));
  else
    fputs("}\n", povFile);
}

// The radius letter of an element: its own for C, N, O, S, P and H, X for the rest.
static char ElementRadiusLetter(uint16_t element) {
  switch (element) {
    case 6: return 'C';
    case 7: return 'N';
    case 8: return 'O';
    case 16: return 'S';
    case 15: return 'P';
    case 1: return 'H';
    default: return 'X';
  }
}

void WritePovAtom(Point3D p) {
  // The box is widened before the early return, so the bounds take in the group's atoms even when
  // only bonds are drawn.
  WidenBox(p.x, p.y, p.z);
  if ((!showAtomSpheres && !spaceFillGroup) || !povFile) return;
  OpenUnionIfNeeded();
  // The radius name is built from the element letter, then A, then an underscore: a carbon gives
  // rC, with caAtomDrawn rCA, and in space-filling mode rCA_. The scene must declare each name
  // used.
  fprintf(povFile, "sphere  {<%.2f,%.2f,%.2f>,r%c%s%s", p.x, p.y, -p.z, ElementRadiusLetter(currentElement),
          caAtomDrawn ? "A" : "", spaceFillGroup ? "_" : "");
  if (byElementDraw)
    fprintf(povFile, " texture{%s}}\n", PovTextureOf(currentColourIndex));
  else
    fputs(" }\n", povFile);
}

void WritePovVector(double x, double y, double z) {
  WidenBox(x, y, z);
  fprintf(povFile, "<%.2f,%.2f,%.2f>", x, y, -z);
}

void WritePovDot(double x, double y, double z) {
  // Neither checks povFile nor widens the box, so the caller must have the file open.
  fprintf(povFile, "sphere  {<%.2f,%.2f,%.2f>,rDOT_SURF  texture{%s}}\n", x, y, -z, PovTextureOf(currentColourIndex));
}

void WritePovDistanceLabel(double x, double y, double z, double distance) {
  if (!povFile) return;
  int decimals = labelDecimals > 9 ? 9 : int(labelDecimals);
  // Scaling comes before the translation, so Dist_scale changes the size of the text without
  // moving its anchor. With two decimals a distance of 2.876 prints as 2.88.
  fprintf(povFile,
          "   text{ttf \"cyrvetic.ttf\", \"%.*f\",.5,0.1*x \n   texture{Dist_tex} scale <Dist_scale,Dist_scale,Dist_scale>\n"
          "   translate <%.3f+Dist_XDecal,%.3f+Dist_YDecal,%.3f+Dist_ZDecal>}\n",
          decimals, distance, x, y, -z);
}

// ---- Ribbons -----------------------------------------------------------------

// The top, side and bottom colours of kind.
static void SetRibbonColours(uint16_t kind) {
  for (int f = 0; f < 3; f++) RibbonFaceColour(kind, f, povRibbonColours[f]);
}

void WritePovRibbonTexture(uint16_t face) {
  // Reads the colours last set, so SetRibbonColours or the cap writer must have filled them first.
  const double *c = povRibbonColours[RibbonFaceGroup(face)];
  fprintf(povFile, "texture{pigment{ colour red %.2f green %.2f blue %.2f} finish{ RIBBON_FINISH }}", c[0], c[1], c[2]);
}

// One corner of a ribbon triangle: a point of a section and its normal.
struct RibbonCorner {
  const RibbonSection *section;
  int point, normal;
};

// A smooth triangle of three corners in the texture of face.
static void WriteRibbonTriangle(RibbonCorner a, RibbonCorner b, RibbonCorner c, int face) {
  fputs("smooth_triangle {", povFile);
  const RibbonCorner corners[3] = {a, b, c};
  for (int k = 0; k < 3; k++) {
    if (k) fputc(',', povFile);
    // A section keeps its normals in the same array as its points, so both are found by index.
    const Point3D &p = corners[k].section->p[corners[k].point], &n = corners[k].section->p[corners[k].normal];
    WritePovVector(p.x, p.y, p.z);
    WritePovVector(n.x, n.y, n.z);
  }
  WritePovRibbonTexture(uint16_t(face));
  fputs("}\n", povFile);
}

void WritePovRibbonSection(const RibbonSection *a, const RibbonSection *b, uint16_t kind) {
  if (!povFile) return;
  SetRibbonColours(kind);
  for (int k = 0; k < 10; k++) {
    int j = k == 9 ? 0 : k + 1;
    // Each outline point has two normals, one for the face that leaves it and one for the face
    // that arrives, so neighbouring faces can be shaded apart. Point 9 joins back to point 0.
    RibbonCorner ak = {a, k, k + kSectionLeaving}, aj = {a, j, j + kSectionArriving};
    RibbonCorner bk = {b, k, k + kSectionLeaving}, bj = {b, j, j + kSectionArriving};
    // The two triangles share the diagonal from ak to bj and together cover one face between the
    // sections, giving 20 triangles a section.
    WriteRibbonTriangle(ak, aj, bj, k);
    WriteRibbonTriangle(bj, bk, ak, k);
  }
  exportDone++;
  StepExportProgress(30);
}

void WritePovRibbonCap(const RibbonSection *s, uint16_t kind, bool lastEnd) {
  if (!povFile) return;
  double side[3];
  RibbonFaceColour(kind, 1, side);
  // All three face colours become the side colour, so the cap is uniform whichever face number its
  // triangles pass.
  for (int f = 0; f < 3; f++)
    for (int c = 0; c < 3; c++) povRibbonColours[f][c] = side[c];
  // One normal serves every corner, which shades the cap flat; it is the centre's leaving normal
  // at the last end and its arriving normal at the other.
  int normal = lastEnd ? kSectionLeaving + kSectionCentre : kSectionArriving + kSectionCentre;
  for (int k = 0; k < 10; k++) {
    int j = k == 9 ? 0 : k + 1;
    WriteRibbonTriangle({s, kSectionCentre, normal}, {s, k, normal}, {s, j, normal}, k);
  }
}

void WritePovTexturedCylinder(double x1, double y1, double z1, double x2, double y2, double z2) {
  if (!povFile) return;
  double v[6] = {x1, y1, z1, x2, y2, z2};
  // Coordinates are cut to the two decimals that get printed, so the length tests below judge the
  // cylinder as POV-Ray will read it.
  for (double &c : v) c = std::trunc(c * 100) * 0.01;
  if (v[0] == v[3] && v[1] == v[4] && v[2] == v[5]) return;
  if (std::fabs(v[0] - v[3]) <= 0.1 && std::fabs(v[1] - v[4]) <= 0.1 && std::fabs(v[2] - v[5]) <= 0.1) return;
  fprintf(povFile, "cylinder{<%.2f,%.2f,%.2f>,<%.2f,%.2f,%.2f>, %s ", v[0], v[1], -v[2], v[3], v[4], -v[5],
          povRadiusName);
  // For rEDM, povTextureName names a complete texture; for other radii it names only a finish, and
  // the pigment comes from currentColourIndex.
  if (strncmp(povRadiusName + 1, "EDM", 3) == 0)
    fprintf(povFile, "texture{%s}}\n", povTextureName);
  else {
    RGBColor c;
    Index2Color(currentColourIndex, &c);
    fprintf(povFile, "texture{pigment{ colour red %.2f green %.2f blue %.2f} finish{ %s }}}\n", c.red / 65535.0,
            c.green / 65535.0, c.blue / 65535.0, povTextureName);
  }
}

Point3D TransformPointF(float x, float y, float z, const FrameTransform *m, Point3D t) {
  Point3D r = RotateVectorF(x, y, z, m);
  return {r.x + t.x, r.y + t.y, r.z + t.z};
}

Point3D RotateVectorF(float x, float y, float z, const FrameTransform *m) {
  return {m->m[0][0] * x + m->m[0][1] * y + m->m[0][2] * z, m->m[1][0] * x + m->m[1][1] * y + m->m[1][2] * z,
          m->m[2][0] * x + m->m[2][1] * y + m->m[2][2] * z};
}
