// The OpenGL forms of the solid ribbon's primitives: the band between two
// sections and the flat cap, lit with the sections' own normals.
#include "display/glbatch.h"
#include "display/ribbons.h"
#include <initializer_list>

// The triangles go to the renderer's batch, drawn in one call per layer;
// the two triangles of a face share its four corners.
static uint32_t Vertex(const RibbonSection *s, int point, int normal, const float colour[3]) {
  const double n[3] = {s->p[normal].x, s->p[normal].y, s->p[normal].z};
  const double p[3] = {s->p[point].x, s->p[point].y, s->p[point].z};
  return AddTriangleVertexGL(p, n, colour);
}

static bool Same(const Point3D &u, const Point3D &v) { return u.x == v.x && u.y == v.y && u.z == v.z; }

// Whether face f (from point f to the next) of the band continues face f - 1
// in the same colour and plane: both faces have one normal at all their
// corners on both sections.
static bool JoinsPrevious(const RibbonSection *a, const RibbonSection *b, int f) {
  int e = f == 0 ? 9 : f - 1, g = f == 9 ? 0 : f + 1;
  if (RibbonFaceGroup(e) != RibbonFaceGroup(f)) return false;
  for (const RibbonSection *s : {a, b}) {
    const Point3D &n = s->p[kSectionLeaving + e];
    if (!Same(n, s->p[kSectionArriving + f]) || !Same(n, s->p[kSectionLeaving + f]) ||
        !Same(n, s->p[kSectionArriving + g]))
      return false;
  }
  return true;
}

// The face from point i to point j of both sections, lit at each section
// with the normal leaving i and the one arriving at j.
static void Face(const RibbonSection *a, const RibbonSection *b, int i, int j, const float c[3]) {
  uint32_t ai = Vertex(a, i, i + kSectionLeaving, c), aj = Vertex(a, j, j + kSectionArriving, c);
  uint32_t bj = Vertex(b, j, j + kSectionArriving, c), bi = Vertex(b, i, i + kSectionLeaving, c);
  AddTriangleGL(ai, aj, bj);
  AddTriangleGL(bj, bi, ai);
}

void DrawRibbonBandGL(const RibbonSection *a, const RibbonSection *b, uint16_t kind, int sideStep, bool pairFaces) {
  float colours[3][3];
  for (int f = 0; f < 3; f++) {
    double c[3];
    RibbonFaceColour(kind, f, c);
    for (int k = 0; k < 3; k++) colours[f][k] = float(c[k]);
  }
  if (sideStep > 1) {
    for (int i = 0; i < 10; i += sideStep) Face(a, b, i, (i + sideStep) % 10, colours[RibbonFaceGroup(i)]);
    return;
  }
  // Faces in a row lit with one normal are one flat side (the flat sides of
  // the rectangular sections are cut in four): drawn as one face.
  int start = 0;
  while (start < 10 && JoinsPrevious(a, b, start)) start++;
  if (start == 10) start = 0;
  for (int n = 0; n < 10;) {
    int i = (start + n) % 10, faces = 1;
    while (n + faces < 10 && JoinsPrevious(a, b, (i + faces) % 10)) faces++;
    // Seen small, two curved faces of one colour in a row are drawn as one.
    if (pairFaces && faces == 1 && n + 2 <= 10 && RibbonFaceGroup(i) == RibbonFaceGroup((i + 1) % 10) &&
        !(n + 2 < 10 && JoinsPrevious(a, b, (i + 2) % 10)))
      faces = 2;
    n += faces;
    Face(a, b, i, (i + faces) % 10, colours[RibbonFaceGroup(i)]);
  }
}

void DrawRibbonCapGL(const RibbonSection *s, uint16_t kind, bool end, int sideStep) {
  double side[3];
  RibbonFaceColour(kind, 1, side);
  const float c[3] = {float(side[0]), float(side[1]), float(side[2])};
  int normal = (end ? kSectionLeaving : kSectionArriving) + kSectionCentre;
  uint32_t centre = Vertex(s, kSectionCentre, normal, c), ring[10];
  for (int i = 0; i < 10; i++) ring[i] = Vertex(s, i, normal, c);
  // Wound as the bands are, seen from outside (the kept ribbon culls the far side).
  if (sideStep < 1) sideStep = 1;
  for (int i = 0; i < 10; i += sideStep) {
    uint32_t next = ring[(i + sideStep) % 10];
    if (!end)
      AddTriangleGL(centre, next, ring[i]);
    else
      AddTriangleGL(centre, ring[i], next);
  }
}
