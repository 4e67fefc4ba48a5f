// Ribbons: the section templates and buffers, the clamped and uniform
// B-spline bases, the guide sets walked along the backbone runs, the line
// ribbon, the solid ribbon and the dispatch of their primitives.
#include "display/ribbons.h"
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>
#include "display/capture.h"
#include "display/glbatch.h"
#include "display/colours.h"
#include "display/gldraw.h"
#include "display/povwrite.h"
#include "display/scene.h"
#include "model/geometry.h"
#include "model/hooks.h"
#include "model/layers.h"
#include "model/session.h"
#include "model/settings.h"

// ---- Buffers and templates ---------------------------------------------------

constexpr int kTemplateCount = 4;
static RibbonSection *templates[kTemplateCount];  // by shape setting: T3, T0, T2, T1
static RibbonSection *sectionA, *sectionB, *previousSection, *arrowSection, *previousArrowSection;

constexpr double kQ = 0.4358898943540674;  // sqrt(0.19)
constexpr double kR = 0.7071067811865476;  // sqrt(0.5)
constexpr uint16_t kShapeRound = 2;         // the shape setting of the ellipse template

struct TemplateRows {
  double points[10][2], arriving[10][2], leaving[10][2];
};

// T0 (shape 1), T1 (shape 3), T3 (shape 0); T2 (shape 2) is computed.
static const TemplateRows kT0 = {
    {{0, -0.5}, {-0.325, -0.25}, {-0.5, 0.1}, {-0.5, 0.5}, {-0.325, 0.5}, {0, 0.5}, {0.325, 0.5}, {0.5, 0.5},
     {0.5, 0.1}, {0.325, -0.25}},
    {{0, -1}, {-kQ, -0.9}, {-kR, -kR}, {-1, 0}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {kR, -kR}, {kQ, -0.9}},
    {{0, -1}, {-kQ, -0.9}, {-kR, -kR}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {1, 0}, {kR, -kR}, {kQ, -0.9}}};
static const TemplateRows kT1 = {
    {{0, -0.5}, {-0.325, -0.5}, {-0.5, -0.5}, {-0.5, -0.1}, {-0.325, 0.25}, {0, 0.5}, {0.325, 0.25}, {0.5, -0.1},
     {0.5, -0.5}, {0.325, -0.5}},
    {{0, -1}, {0, -1}, {0, -1}, {-kR, kR}, {-kQ, 0.9}, {0, 1}, {kQ, 0.9}, {kR, kR}, {1, 0}, {0, -1}},
    {{0, -1}, {0, -1}, {-1, 0}, {-kR, kR}, {-kQ, 0.9}, {0, 1}, {kQ, 0.9}, {kR, kR}, {0, -1}, {0, -1}}};
static const TemplateRows kT3 = {
    {{0, -0.5}, {-0.325, -0.5}, {-0.5, -0.5}, {-0.5, 0.5}, {-0.325, 0.5}, {0, 0.5}, {0.325, 0.5}, {0.5, 0.5},
     {0.5, -0.5}, {0.325, -0.5}},
    {{0, -1}, {0, -1}, {0, -1}, {-1, 0}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {1, 0}, {0, -1}},
    {{0, -1}, {0, -1}, {-1, 0}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {1, 0}, {0, -1}, {0, -1}}};

static void FillTemplate(RibbonSection *s, const TemplateRows &rows, double reference) {
  memset(s, 0, sizeof *s);
  for (int k = 0; k < 10; k++) {
    s->p[k] = {rows.points[k][0], rows.points[k][1], 0};
    s->p[kSectionArriving + k] = {rows.arriving[k][0], rows.arriving[k][1], 0};
    s->p[kSectionLeaving + k] = {rows.leaving[k][0], rows.leaving[k][1], 0};
  }
  s->p[kSectionCentre] = {0, 0, 0};
  s->p[kSectionReference] = {reference, 0, 0};
  s->p[kSectionArriving + kSectionCentre] = {0, 0, -1};
  s->p[kSectionLeaving + kSectionCentre] = {-1, 0.5, 1};
}

static void FillTemplates() {
  FillTemplate(templates[0], kT3, -0.5);
  FillTemplate(templates[1], kT0, -0.5);
  FillTemplate(templates[3], kT1, -0.5);
  TemplateRows ellipse;
  for (int k = 0; k < 10; k++) {
    double a = DegToRad(36.0 * k);
    ellipse.points[k][0] = -0.5 * std::sin(a);
    ellipse.points[k][1] = -0.5 * std::cos(a);
    ellipse.arriving[k][0] = ellipse.leaving[k][0] = -std::sin(a);
    ellipse.arriving[k][1] = ellipse.leaving[k][1] = -std::cos(a);
  }
  FillTemplate(templates[kShapeRound], ellipse, -1);
}

static RibbonSection **const kBuffers[] = {&templates[0], &templates[1], &templates[2], &templates[3], &sectionA,
                                           &sectionB, &previousSection, &arrowSection, &previousArrowSection};

short AllocRibbonBuffers() {
  if (sectionA) return 1;
  for (RibbonSection **b : kBuffers) {
    *b = static_cast<RibbonSection *>(calloc(1, sizeof(RibbonSection)));
    if (!*b) {
      FreeRibbonBuffers();
      return 0;
    }
  }
  FillTemplates();
  return 1;
}

// Start-up allocates the buffers, so that a failure stops the program early.
// Kept in every link by name (see the top CMakeLists.txt).
extern const bool ribbonsRegistered;
const bool ribbonsRegistered = AddDefaultsStep(AllocRibbonBuffers);

void FreeRibbonBuffers() {
  for (RibbonSection **b : kBuffers) {
    free(*b);
    *b = nullptr;
  }
}

const RibbonSection *RibbonTemplate(uint16_t shape) {
  if (!AllocRibbonBuffers()) return nullptr;
  return templates[shape < kTemplateCount ? shape : 0];
}

// ---- Spline bases --------------------------------------------------------------

static const double kBases[kBasisCount][4][4] = {
    {{-2, 6, -6, 2}, {6, -12, 6, 0}, {-6, 0, 6, 0}, {2, 8, 2, 0}},
    {{-12, 21, -11, 2}, {36, -54, 18, 0}, {-36, 36, 0, 0}, {12, 0, 0, 0}},
    {{-3, 7, -6, 2}, {9, -15, 6, 0}, {-9, 3, 6, 0}, {3, 7, 2, 0}},
    {{-2, 6, -7, 3}, {6, -12, 6, 0}, {-6, 0, 6, 0}, {2, 8, 2, 0}},
    {{-2, 11, -21, 12}, {6, -15, 9, 0}, {-6, -3, 9, 0}, {2, 7, 3, 0}},
};
// Forward differences for the step 0.2 (three bands a span) and, for the
// coarse level, 0.3 (two bands over the same part of the curve).
static const double kForward[2][4][4] = {
    {{0.048, 0, 0, 0}, {0.048, 0.08, 0, 0}, {0.008, 0.04, 0.2, 0}, {0, 0, 0, 1}},
    {{0.162, 0, 0, 0}, {0.162, 0.18, 0, 0}, {0.027, 0.09, 0.3, 0}, {0, 0, 0, 1}}};
static double premultiplied[2][kBasisCount][4][4];

void InitSplineBases() {
  for (int l = 0; l < 2; l++)
    for (int b = 0; b < kBasisCount; b++)
      for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++) {
          double sum = 0;
          for (int k = 0; k < 4; k++) sum += kForward[l][r][k] * kBases[b][k][c] / 12.0;
          premultiplied[l][b][r][c] = sum;
        }
}

// The span's points at steps + 1 even steps (3 or 2 bands).
static void EvaluateSpanSteps(int basis, const Point3D control[4], int steps, Point3D *out) {
  if (basis < 0 || basis >= kBasisCount) basis = kBasisUniform;
  double row[4][4];
  for (int r = 0; r < 4; r++) {
    const double *m = premultiplied[steps == 2 ? 1 : 0][basis][r];
    row[r][0] = row[r][1] = row[r][2] = row[r][3] = 0;
    for (int k = 0; k < 4; k++) {
      row[r][0] += m[k] * control[k].x;
      row[r][1] += m[k] * control[k].y;
      row[r][2] += m[k] * control[k].z;
      row[r][3] += m[k];
    }
  }
  for (int s = 0; s <= steps; s++) {
    if (s > 0)
      for (int c = 0; c < 4; c++) {
        row[3][c] += row[2][c];
        row[2][c] += row[1][c];
        row[1][c] += row[0][c];
      }
    double w = row[3][3] != 0 ? row[3][3] : 1;
    out[s] = {row[3][0] / w, row[3][1] / w, row[3][2] / w};
  }
}

void EvaluateSpan(int basis, const Point3D control[4], Point3D out[4]) { EvaluateSpanSteps(basis, control, 3, out); }

// ---- Vectors -------------------------------------------------------------------

static Point3D Single(Point3D a) { return {double(float(a.x)), double(float(a.y)), double(float(a.z))}; }

// Some unit vector at right angles to v (v may be zero).
static Point3D Perpendicular(Point3D v) {
  Point3D axis = std::fabs(v.x) <= std::fabs(v.y) && std::fabs(v.x) <= std::fabs(v.z) ? Point3D{1, 0, 0}
                 : std::fabs(v.y) <= std::fabs(v.z)                                    ? Point3D{0, 1, 0}
                                                                                        : Point3D{0, 0, 1};
  Point3D n;
  if (Normalise(Cross(v, axis), &n)) return n;
  return {0, 1, 0};
}

// ---- Section placement -------------------------------------------------------------

static void RotateSection(void (*rotate)(double, Point3D *, int), double angle, RibbonSection *s) {
  rotate(angle, s->p, kSectionPoints);
}
void RotateSectionZ(double angle, RibbonSection *s) { RotateSection(RotatePointsZ, angle, s); }
void RotateSectionY(double angle, RibbonSection *s) { RotateSection(RotatePointsY, angle, s); }
void RotateSectionX(double angle, RibbonSection *s) { RotateSection(RotatePointsX, angle, s); }

void PlaceRibbonSection(Point3D P, Point3D Q, RibbonSection *out, Point3D R, uint16_t shape, double width,
                        double height) {
  const RibbonSection *t = RibbonTemplate(shape);
  if (!t || !out) return;
  Point3D N;
  // Three points in a line give no plane: any side across the band will do.
  if (!Normalise(Cross(Sub(R, P), Sub(Q, P)), &N)) N = Perpendicular(Sub(Q, P));
  double rx1, ry1, rz1, rx2, ry2, rz2;
  AnglesToAxes(t->p[kSectionCentre], t->p[kSectionReference], t->p[5], &rx1, &ry1, &rz1);
  AnglesToAxes(P, Q, Add(P, N), &rx2, &ry2, &rz2);
  *out = *t;
  for (int k = 0; k < 12; k++) {
    out->p[k].x *= width;
    out->p[k].y *= height;
  }
  RotateSectionZ(rz1, out);
  RotateSectionY(ry1, out);
  RotateSectionX(rx1 - rx2, out);
  RotateSectionY(-ry2, out);
  RotateSectionZ(-rz2, out);
  for (int k = 0; k < 12; k++) out->p[k] = Add(out->p[k], P);
}

// ---- Colours and the render targets -------------------------------------------------

int RibbonFaceGroup(int face) { return face >= 3 && face <= 6 ? 0 : face == 2 || face == 7 ? 1 : 2; }

void RibbonFaceColour(uint16_t kind, int f, double rgb[3]) {
  RGBColor c;
  Index2Color(currentColourIndex, &c);
  if (ribbonSettings && kind <= kRibbonCoil && f >= 0 && f < 3) {
    const uint8_t *use = kind == kRibbonHelix   ? ribbonSettings->useHelixColour
                         : kind == kRibbonSheet ? ribbonSettings->useSheetColour
                                                : ribbonSettings->useCoilColour;
    if (use[f]) c = ribbonSettings->colours[kind * 3 + f];
  }
  rgb[0] = c.red / 65535.0;
  rgb[1] = c.green / 65535.0;
  rgb[2] = c.blue / 65535.0;
}

// Set while a solid ribbon seen small is built: 2 draws round sections
// (the coil's tube about a pixel across) with five sides instead of ten.
static int sideStep = 1;
static bool pairFaces;  // set while a solid ribbon seen small is built

// The GL forms draw only into an open 3D window.
void DrawRibbonBand(const RibbonSection *a, const RibbonSection *b, uint16_t kind) {
  if (renderTarget == kRenderGL && GLWindowOpen())
    DrawRibbonBandGL(a, b, kind, sideStep, pairFaces);
  else if (renderTarget == kRenderPov)
    WritePovRibbonSection(a, b, kind);
}

void DrawRibbonCap(const RibbonSection *s, uint16_t kind, bool end) {
  if (renderTarget == kRenderGL && GLWindowOpen())
    DrawRibbonCapGL(s, kind, end, sideStep);
  else if (renderTarget == kRenderPov)
    WritePovRibbonCap(s, kind, end);
}

static void RibbonLine(Point3D a, Point3D b) {
  if (renderTarget == kRenderGL) {
    DrawLineGL(a.x, a.y, a.z, b.x, b.y, b.z);
  } else if (renderTarget == kRenderPov) {
    WritePovTexturedCylinder(a.x, a.y, a.z, b.x, b.y, b.z);
  } else if (renderTarget == kRenderCapture) {
    CaptureLine(a, b);
  }
}

// ---- Kind settings ---------------------------------------------------------------------

struct KindShape {
  uint16_t shape;
  double width, height, arrowWidth, arrowHeight;  // angstroms
  bool arrow;
};

static uint16_t GroupKind(const Group *g) {
  return (g->flags & kGroupHelix) ? kRibbonHelix : (g->flags & kGroupStrand) ? kRibbonSheet : kRibbonCoil;
}

static KindShape ShapeOf(uint16_t kind) {
  KindShape k = {0, 1, 0.25, 1, 0.25, false};
  const RibbonSettings *r = ribbonSettings;
  if (!r) return k;
  if (kind == kRibbonHelix)
    k = {uint16_t(r->helixShape), r->helixWidth, r->helixHeight, r->helixWidth * r->helixArrowWidth / 100.0,
         r->helixHeight * r->helixArrowHeight / 100.0, r->helixArrow != 0};
  else if (kind == kRibbonSheet)
    k = {uint16_t(r->sheetShape), r->sheetWidth, r->sheetHeight, r->sheetWidth * r->sheetArrowWidth / 100.0,
         r->sheetHeight * r->sheetArrowHeight / 100.0, r->sheetArrow != 0};
  else
    k = {uint16_t(r->coilShape), r->coilWidth, r->coilHeight, r->coilWidth, r->coilHeight, false};
  if (k.shape >= kTemplateCount) k.shape = 0;
  return k;
}

static double KindWidth(uint16_t kind) { return ShapeOf(kind).width; }

// ---- The walk along the backbone runs -------------------------------------------------------

// A guide set: the centre and the unit vector across the band; its edges
// are centre +- across x width.
struct Guide {
  Point3D centre, across;
  double width;  // full width of the kind of the pair's second group
};

struct RibbonSpan {
  int group;          // the span is drawn by this group
  Guide window[4];    // oldest first
  int spanInRun;      // 0 for the run's first span
  int endStep;        // 0 inside the run, 1 and 2 for the two end steps
  bool runStart, runEnd;
};

struct RibbonWalk {
  const Layer *layer;
  int limit;          // spans are drawn by groups below it
  int next;           // group of the next span
  int state;          // 0 searching a run, 1 inside, 2 and 3 after the end steps
  int spanInRun;
  Guide window[4];
  Point3D lastAcross;
  bool haveAcross;
};

enum { kSlotN = 0, kSlotCA = 1, kSlotC = 2, kSlotO = 3 };

// A group the ribbon can pass through: an amino acid with N, CA, C and O.
static bool BackboneComplete(const Group *g) {
  if (g->code < 'A' || g->code > 'Y' || g->code == 'X' || g->atomCount < 4) return false;
  if (g->flags & (kGroupNTermPseudo | kGroupCTermPseudo)) return false;
  for (int s = kSlotN; s <= kSlotO; s++)
    if (PointMissing(GroupAtoms(g)[s]) || IsMissing(GroupAtoms(g)[s])) return false;
  return true;
}

// Group i is linked to i + 1 and both can carry the ribbon; the layer's last
// group is never linked.
static bool Linked(const Layer &L, int i) {
  if (i < 0 || i + 1 >= L.groupCount) return false;
  return (L.groups[i]->flags & kGroupLinkedNext) && BackboneComplete(L.groups[i]) && BackboneComplete(L.groups[i + 1]);
}

static Point3D Atom(const Layer &L, int g, int slot) { return GroupAtoms(L.groups[g])[slot]; }

static Guide GuideOf(RibbonWalk *w, int j) {
  const Layer &L = *w->layer;
  Point3D caA = Atom(L, j, kSlotCA), caB = Atom(L, j + 1, kSlotCA);
  Point3D A = Sub(caB, caA), B = Sub(Atom(L, j + 1, kSlotO), caA);
  Guide g;
  g.centre = Scale(Add(caA, caB), 0.5);
  Point3D C = Cross(A, B);
  if (!Normalise(Cross(C, A), &g.across)) g.across = w->haveAcross ? w->lastAcross : Perpendicular(A);
  if (w->haveAcross && Dot(g.across, w->lastAcross) < 0) g.across = Scale(g.across, -1);
  w->lastAcross = g.across;
  w->haveAcross = true;
  uint16_t kind = GroupKind(L.groups[j + 1]);
  Point3D up;
  if (kind == kRibbonHelix && Normalise(C, &up)) g.centre = Add(g.centre, Scale(up, 1.75));
  g.width = KindWidth(kind);
  return g;
}

static Guide MovedOnto(Guide g, Point3D p) {
  g.centre = p;
  return g;
}

// The run ends after the span of group i.
static bool RunEndsAt(const Layer &L, int i) {
  bool cTerminal = i + 2 < L.groupCount && (L.groups[i + 2]->flags & kGroupCTermPseudo);
  return cTerminal || !Linked(L, i + 1);
}

static void StartWalk(RibbonWalk *w, const Layer &L) {
  memset(w, 0, sizeof *w);
  w->layer = &L;
  w->limit = L.groupCount - 1;
}

static bool NextSpan(RibbonWalk *w, RibbonSpan *span) {
  const Layer &L = *w->layer;
  int i = w->next;
  if (w->state == 0) {
    while (i < w->limit && !Linked(L, i)) i++;
    if (i >= w->limit) return false;
    w->haveAcross = false;
    Guide g = GuideOf(w, i);
    w->window[0] = MovedOnto(g, Atom(L, i, kSlotN));
    w->window[1] = MovedOnto(g, Atom(L, i, kSlotCA));
    w->window[2] = g;
    w->spanInRun = 0;
    w->state = 1;
    if (RunEndsAt(L, i)) {
      w->window[3] = MovedOnto(g, Atom(L, i + 1, kSlotC));
      w->state = 2;
    } else {
      w->window[3] = GuideOf(w, i + 1);
    }
  } else {
    if (i >= w->limit) return false;
    Guide newest = w->window[3];
    for (int k = 0; k < 3; k++) w->window[k] = w->window[k + 1];
    if (w->state == 1 && RunEndsAt(L, i)) {
      w->window[3] = MovedOnto(newest, Atom(L, i + 1, kSlotC));
      w->state = 2;
    } else if (w->state >= 2) {
      w->window[3] = MovedOnto(newest, Atom(L, i, kSlotO));
      w->state++;
    } else {
      w->window[3] = GuideOf(w, i + 1);
    }
  }
  span->group = i;
  memcpy(span->window, w->window, sizeof span->window);
  span->spanInRun = w->spanInRun;
  span->endStep = w->state >= 2 ? w->state - 1 : 0;
  span->runStart = w->spanInRun == 0;
  span->runEnd = w->state >= 3;
  w->spanInRun++;
  w->next = i + 1;
  if (w->state >= 3) w->state = 0;
  return true;
}

static bool InSlab(const Point3D &p) { return !slabOn || (p.z >= slabNear && p.z <= slabFar); }

// The span's colour: the group's ribbon colour, carbon for the by-element marker.
static int32_t SpanColour(const Group *g) {
  if (g->colourRibbon == ByElementMarker() && colourIndexTable) return colourIndexTable[kColourC];
  return g->colourRibbon;
}

static bool SpanDrawn(const Layer &L, int i) {
  const Group *g = L.groups[i];
  return (g->flags & kGroupRibbon) && InSlab(Atom(L, i, kSlotCA));
}

// ---- Line ribbon ---------------------------------------------------------------------------

constexpr int kMostStrands = 64;

void BuildRibbon(short layer) {
  if (layer < 0 || layer > lastLayerIndex || !AllocRibbonBuffers()) return;
  const Layer &L = layerTable[layer];
  InitSplineBases();
  int n = ribbonSettings ? (mouseDragging ? ribbonSettings->strandsWhileMoving : ribbonSettings->strands) : 1;
  if (n < 1) n = 1;
  if (n > kMostStrands) n = kMostStrands;
  Point3D lastPoint[kMostStrands];
  bool previousDrawn = false;
  int32_t previousColour = 0;
  RibbonWalk walk;
  StartWalk(&walk, L);
  RibbonSpan span;
  walkLayer = layer;
  while (NextSpan(&walk, &span)) {
    if (span.runStart) previousDrawn = false;
    walkGroup = span.group;
    bool drawn = SpanDrawn(L, span.group);
    if (drawn) {
      int32_t colour = SpanColour(L.groups[span.group]);
      int basis = span.spanInRun == 0 ? kBasisFirst
                  : span.endStep == 1 ? kBasisSecondToLast
                  : span.endStep == 2 ? kBasisLast
                  : span.spanInRun == 1 ? kBasisSecond
                                        : kBasisUniform;
      for (int s = 0; s < n; s++) {
        double f = n == 1 ? 0.5 : double(s) / (n - 1);
        Point3D control[4], pts[4];
        for (int k = 0; k < 4; k++) {
          const Guide &g = span.window[k];
          control[k] = Single(Add(g.centre, Scale(g.across, g.width / 2 * (1 - 2 * f))));
        }
        EvaluateSpan(basis, control, pts);
        if (previousDrawn) {
          currentColourIndex = previousColour;
          RibbonLine(lastPoint[s], pts[0]);
        }
        currentColourIndex = colour;
        for (int k = 0; k < 3; k++) RibbonLine(pts[k], pts[k + 1]);
        lastPoint[s] = pts[3];
      }
      previousColour = colour;
    }
    previousDrawn = drawn;
  }
  walkGroup = -1;
}

// ---- Solid ribbon --------------------------------------------------------------------------

void DrawRibbonEndTip(const RibbonSection *s, uint16_t kind) {
  KindShape k = ShapeOf(kind);
  double biggest = std::fmax(k.width, k.height);
  double d = kind != kRibbonCoil && biggest > 0 ? 0.5 / biggest : 1;
  double c = 1;
  if (kind != kRibbonCoil && k.arrow && k.width > 0 && k.height > 0)
    c = std::fmax(k.arrowWidth / k.width, k.arrowHeight / k.height);
  const Point3D centre = s->p[kSectionCentre];
  Point3D axis;
  if (!Normalise(Cross(Sub(s->p[5], centre), Sub(s->p[kSectionReference], centre)), &axis)) axis = {0, 0, 0};
  RibbonSection base = *s, tip = *s;
  for (int p = 0; p < 12; p++) {
    base.p[p] = Add(centre, Scale(Sub(s->p[p], centre), c));
    tip.p[p] = Add(Add(centre, Scale(Sub(s->p[p], centre), d)), Scale(axis, 1.5));
  }
  DrawRibbonBand(&base, &tip, kind);
  DrawRibbonCap(&base, kind, false);
  DrawRibbonCap(&tip, kind, true);
}

static void BuildSolidRibbon(short layer, int bands) {
  const Layer &L = layerTable[layer];
  InitSplineBases();
  bool pieceOpen = false, previousArrow = false;
  uint16_t previousKind = kRibbonCoil;
  int32_t previousColour = 0;
  Point3D lastStepStart = {0, 0, 0};
  // Round sections of a ribbon seen small get five sides where both ends of
  // a band are round (kShapeRound is the ellipse template).
  bool previousRound = false;
  pairFaces = bands == 2;
  auto closePiece = [&]() {
    sideStep = previousRound ? 2 : 1;
    currentColourIndex = previousColour;
    DrawRibbonCap(sectionB, previousKind, true);
    DrawRibbonEndTip(sectionB, previousKind);
    pieceOpen = false;
  };
  RibbonWalk walk;
  StartWalk(&walk, L);
  RibbonSpan span;
  walkLayer = layer;
  while (NextSpan(&walk, &span)) {
    if (span.runStart && pieceOpen) closePiece();
    const int i = span.group;
    walkGroup = i;
    const Group *g = L.groups[i];
    bool drawable = SpanDrawn(L, i);
    int steps = drawable ? bands : pieceOpen ? 1 : 0;
    if (steps == 0) continue;
    uint16_t kind = GroupKind(g);
    int32_t colour = SpanColour(g);
    KindShape shape = ShapeOf(kind);
    const bool round = bands == 2 && shape.shape == kShapeRound;
    int basis = span.spanInRun == 0 ? kBasisFirst : span.spanInRun == 1 ? kBasisSecond : kBasisUniform;
    Point3D centres[4], edges[4], C[4], E[4];
    for (int k = 0; k < 4; k++) {
      centres[k] = span.window[k].centre;
      edges[k] = Single(Add(span.window[k].centre, Scale(span.window[k].across, span.window[k].width)));
    }
    EvaluateSpanSteps(basis, centres, bands, C);
    EvaluateSpanSteps(basis, edges, bands, E);
    bool hasNext = i + 1 < L.groupCount;
    uint16_t nextKind = hasNext ? GroupKind(L.groups[i + 1]) : kind;
    bool nextRibbon = hasNext && (L.groups[i + 1]->flags & kGroupRibbon);
    bool newPiece = !pieceOpen, closing = !drawable, arrowMade = false;
    for (int s = 0; s < steps; s++) {
      Point3D R = s == 0 && newPiece ? Sub(Scale(C[0], 2), C[1]) : lastStepStart;
      PlaceRibbonSection(C[s], E[s], sectionA, R, shape.shape, shape.width, shape.height);
      PlaceRibbonSection(C[s + 1], E[s + 1], sectionB, C[s], shape.shape, shape.width, shape.height);
      lastStepStart = C[s];
      if (drawable && s == bands - 2 && nextKind != kind && kind != kRibbonCoil && shape.arrow) {
        PlaceRibbonSection(C[bands - 1], E[bands - 1], arrowSection, C[bands - 2], shape.shape, shape.arrowWidth,
                           shape.arrowHeight);
        arrowMade = true;
      }
      sideStep = round && previousRound ? 2 : 1;
      if (s == 0 && !newPiece) {
        // Join onto the previous span, or narrow its arrowhead onto this one.
        currentColourIndex = previousColour;
        if (previousArrow) {
          DrawRibbonBand(previousArrowSection, sectionA, previousKind);
          DrawRibbonCap(previousArrowSection, previousKind, false);
        } else {
          DrawRibbonBand(previousSection, sectionA, previousKind);
        }
      }
      sideStep = round ? 2 : 1;
      if (s == 0 && newPiece) {
        currentColourIndex = colour;
        DrawRibbonCap(sectionA, kind, false);
      }
      if (closing) {
        sideStep = round && previousRound ? 2 : 1;
        currentColourIndex = previousColour;
        DrawRibbonCap(sectionA, previousKind, true);
      } else {
        currentColourIndex = colour;
        DrawRibbonBand(sectionA, sectionB, kind);
      }
      if (arrowMade) {
        DrawRibbonCap(sectionB, kind, true);
        break;
      }
      if (s == bands - 1 && !nextRibbon) DrawRibbonCap(sectionB, kind, true);
    }
    *previousSection = *sectionB;
    *previousArrowSection = *arrowSection;
    previousArrow = arrowMade;
    pieceOpen = steps == bands;
    previousKind = kind;
    previousColour = colour;
    previousRound = round;
    if (span.runEnd && pieceOpen) closePiece();
  }
  if (pieceOpen) closePiece();
  sideStep = 1;
  pairFaces = false;
  walkGroup = -1;
}

// ---- Kept solid ribbons ------------------------------------------------------------------
// Turning the view turns the atoms themselves, so the 3D window keeps each
// layer's solid ribbon and, frame by frame, checks that everything the ribbon
// is built from is unchanged but for one rigid move of the backbone, which
// it then draws the kept triangles under.  Any other change builds it again.

// What a layer's solid ribbon is built from.
struct RibbonInputs {
  std::vector<uint8_t> groupBits;    // kInput* below, one per group
  std::vector<RGBColor> colours;     // ribbon colour of each group
  std::vector<Point3D> points;       // N, CA, C, O of each group (complete ones only)
  RibbonSettings settings;
  bool haveSettings;
  int32_t lastColourIndex;           // currentColourIndex the build left
  int bands;                         // bands a residue: 3, or 2 when drawn small
  int reference[3];                  // points spanning the ribbon (-1: none)
};
enum : uint8_t {
  kInputComplete = 1, kInputDrawn = 2, kInputLinkedNext = 4, kInputCTermPseudo = 8, kInputRibbon = 16,
  kInputKindShift = 5  // two bits of the structure kind
};

static RibbonInputs keptRibbons[kLayerSlots], currentInputs;
static bool ribbonKept[kLayerSlots];

static void GatherRibbonInputs(const Layer &L, RibbonInputs *in) {
  size_t n = size_t(L.groupCount > 0 ? L.groupCount : 0);
  in->groupBits.resize(n);
  in->colours.resize(n);
  in->points.resize(4 * n);
  for (size_t i = 0; i < n; i++) {
    PrefetchGroupAhead(L, int(i));
    const Group *g = L.groups[i];
    bool complete = BackboneComplete(g);
    in->groupBits[i] = uint8_t((complete ? kInputComplete : 0) | (complete && SpanDrawn(L, int(i)) ? kInputDrawn : 0) |
                               ((g->flags & kGroupLinkedNext) ? kInputLinkedNext : 0) |
                               ((g->flags & kGroupCTermPseudo) ? kInputCTermPseudo : 0) |
                               ((g->flags & kGroupRibbon) ? kInputRibbon : 0) | (GroupKind(g) << kInputKindShift));
    Index2Color(SpanColour(g), &in->colours[i]);
    for (int s = 0; s < 4; s++) in->points[4 * i + s] = complete ? GroupAtoms(g)[s] : Point3D{0, 0, 0};
  }
  in->haveSettings = ribbonSettings != nullptr;
  if (ribbonSettings) in->settings = *ribbonSettings;
}

// Three points of the backbone far apart and not in a line, for the rigid move.
static void ChooseReferencePoints(RibbonInputs *in) {
  in->reference[0] = in->reference[1] = in->reference[2] = -1;
  const std::vector<Point3D> &p = in->points;
  int a = -1;
  for (size_t i = 0; i < in->groupBits.size() && a < 0; i++)
    if (in->groupBits[i] & kInputComplete) a = int(4 * i + 1);
  if (a < 0) return;
  int b = -1, c = -1;
  double far = 0;
  for (size_t i = 0; i < p.size(); i++) {
    double d = Dot(Sub(p[i], p[a]), Sub(p[i], p[a]));
    if ((in->groupBits[i / 4] & kInputComplete) && d > far) far = d, b = int(i);
  }
  if (b < 0 || far < 1) return;
  Point3D ab = Sub(p[b], p[a]);
  double wide = 0;
  for (size_t i = 0; i < p.size(); i++) {
    Point3D x = Cross(ab, Sub(p[i], p[a]));
    double d = Dot(x, x);
    if ((in->groupBits[i / 4] & kInputComplete) && d > wide) wide = d, c = int(i);
  }
  if (c < 0 || wide < 1e-2 * far) return;
  in->reference[0] = a;
  in->reference[1] = b;
  in->reference[2] = c;
}

// Orthonormal frame of three points: columns u[0..2].
static bool Frame(Point3D a, Point3D b, Point3D c, Point3D u[3]) {
  if (!Normalise(Sub(b, a), &u[0])) return false;
  Point3D v = Sub(c, a);
  if (!Normalise(Sub(v, Scale(u[0], Dot(v, u[0]))), &u[1])) return false;
  u[2] = Cross(u[0], u[1]);
  return true;
}

// The rigid move (column-major 4x4) that takes the kept backbone onto the
// current one, checked on every point: false when there is none.
static bool RigidMove(const RibbonInputs &kept, const RibbonInputs &now, double m[16]) {
  double R[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  Point3D t = {0, 0, 0};
  if (kept.reference[0] >= 0) {
    const int *r = kept.reference;
    Point3D F[3], G[3];
    if (!Frame(kept.points[r[0]], kept.points[r[1]], kept.points[r[2]], F) ||
        !Frame(now.points[r[0]], now.points[r[1]], now.points[r[2]], G))
      return false;
    // R = G F^T takes the kept frame onto the current one.
    double f[3][3], g[3][3];
    for (int k = 0; k < 3; k++) {
      f[k][0] = F[k].x, f[k][1] = F[k].y, f[k][2] = F[k].z;
      g[k][0] = G[k].x, g[k][1] = G[k].y, g[k][2] = G[k].z;
    }
    for (int i = 0; i < 3; i++)
      for (int j = 0; j < 3; j++) R[i][j] = g[0][i] * f[0][j] + g[1][i] * f[1][j] + g[2][i] * f[2][j];
    const Point3D a = kept.points[r[0]], b = now.points[r[0]];
    t = {b.x - (R[0][0] * a.x + R[0][1] * a.y + R[0][2] * a.z), b.y - (R[1][0] * a.x + R[1][1] * a.y + R[1][2] * a.z),
         b.z - (R[2][0] * a.x + R[2][1] * a.y + R[2][2] * a.z)};
  }
  // A ten-thousandth of an angstrom is far below a pixel.
  constexpr double kClose = 1e-8;
  for (size_t i = 0; i < kept.points.size(); i++) {
    if (!(kept.groupBits[i / 4] & kInputComplete)) continue;
    const Point3D &a = kept.points[i], &b = now.points[i];
    double dx = R[0][0] * a.x + R[0][1] * a.y + R[0][2] * a.z + t.x - b.x;
    double dy = R[1][0] * a.x + R[1][1] * a.y + R[1][2] * a.z + t.y - b.y;
    double dz = R[2][0] * a.x + R[2][1] * a.y + R[2][2] * a.z + t.z - b.z;
    if (!(dx * dx + dy * dy + dz * dz < kClose)) return false;
  }
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) m[j * 4 + i] = R[i][j];
  m[3] = m[7] = m[11] = 0;
  m[12] = t.x;
  m[13] = t.y;
  m[14] = t.z;
  m[15] = 1;
  return true;
}

static bool SameRibbonInputs(const RibbonInputs &a, const RibbonInputs &b) {
  return a.bands == b.bands && a.groupBits == b.groupBits && a.haveSettings == b.haveSettings &&
         (!a.haveSettings || memcmp(&a.settings, &b.settings, sizeof a.settings) == 0) &&
         memcmp(a.colours.data(), b.colours.data(), a.colours.size() * sizeof(RGBColor)) == 0;
}

uint8_t ribbonFullDetail;

// Pixels an angstrom spans at the depth of the view's centre.
static double PixelsPerAngstrom() {
  double e = viewZoom > 0 ? eyeDistance / viewZoom : 0;
  double t = std::tan(viewAngle * M_PI / 360.0);
  return e > 0 && t > 0 ? viewHeight / (2 * e * t) : 1e9;
}

int SolidRibbonBands() {
  // A residue (3.8 angstroms of backbone) under about 11 pixels long shows
  // no difference between three and two bands, and two draw a third fewer
  // triangles; one level only, so turning and zooming rarely rebuild.
  return ribbonFullDetail || PixelsPerAngstrom() >= kCoarseRibbonPixels ? 3 : 2;
}

int KeptRibbonBands(short layer) {
  return layer >= 0 && layer < kLayerSlots && ribbonKept[layer] ? keptRibbons[layer].bands : 0;
}

void DrawSolidRibbon(short layer) {
  if (layer < 0 || layer > lastLayerIndex || !AllocRibbonBuffers()) return;
  bool keep = renderTarget == kRenderGL && GLWindowOpen() && layer < kLayerSlots;
  if (!keep) {
    BuildSolidRibbon(layer, 3);
    return;
  }
  GatherRibbonInputs(layerTable[layer], &currentInputs);
  currentInputs.bands = SolidRibbonBands();
  RibbonInputs &kept = keptRibbons[layer];
  double move[16];
  if (ribbonKept[layer] && SameRibbonInputs(kept, currentInputs) && RigidMove(kept, currentInputs, move) &&
      DrawKeptTrianglesGL(layer, move)) {
    walkLayer = layer;
    walkGroup = -1;
    currentColourIndex = kept.lastColourIndex;
    return;
  }
  uint32_t mark = TriangleMarkGL();
  BuildSolidRibbon(layer, currentInputs.bands);
  std::swap(kept, currentInputs);
  kept.lastColourIndex = currentColourIndex;
  ChooseReferencePoints(&kept);
  KeepTrianglesGL(layer, mark);
  static const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  ribbonKept[layer] = DrawKeptTrianglesGL(layer, identity);
}
