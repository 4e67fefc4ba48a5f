// The layer-wide extras of the OpenGL redraw: dot surfaces, atom and user
// labels, forces, the layer's axes and the molecular surface.
#include <GL/gl.h>
#include <algorithm>
#include <tuple>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>
#include "model/frames.h"
#include "model/colourramp.h"
#include "display/colours.h"
#include "display/glbatch.h"
#include "display/gldraw.h"
#include "display/glrender.h"
#include "display/scene.h"
#include "model/records.h"
#include "model/settings.h"
#include "model/distance.h"
#include "model/vec3.h"

static bool InSlab(double z) { return !slabOn || (z >= slabNear && z <= slabFar); }

static uint32_t TakingPartMask() { return sideChainOnlyMode ? 3 : 1; }

// The group's slab test: its alpha carbon (amino acids), atom 10
// (nucleotides); hetero groups are tested atom by atom by the caller.
static bool GroupInSlab(const Group *g) {
  if (!slabOn || g->code == kHeteroCode) return true;
  int slot = g->code <= 'Y' ? 1 : 10;
  Point3D p = GroupAtom(g, slot);
  return PointMissing(p) || InSlab(p.z);
}

static bool ProjectsIntoWindow(const Point3D &p) {
  short at[2];
  ProjectPointGL(at, &p);
  return at[0] >= 0 && at[1] >= 0 && at[0] <= viewWidth && at[1] <= viewHeight;
}

static void GLColourOfIndex(int32_t index) {
  RGBColor c;
  Index2Color(index, &c);
  glColor3f(c.red / 65535.0f, c.green / 65535.0f, c.blue / 65535.0f);
}

static unsigned AtomElement(const Layer &l, int group, int atom) {
  unsigned e = l.atomRecords && l.atomRecords[group] ? l.atomRecords[group][atom].element : 0;
  return e < kElementCount ? e : 0;
}

// Dots on a sphere of radius r round c with the angular step (radians); with
// even, the longitude step widens towards the poles.  keep decides each dot.
template <typename Keep>
static void DotSphere(const Point3D &c, double r, double step, bool even, Keep keep) {
  ClearHeldViewGL();
  glBegin(GL_POINTS);
  for (double phi = -M_PI / 2; phi <= M_PI / 2; phi += step) {
    double cp = std::cos(phi), sp = std::sin(phi);
    double thetaStep = even ? (cp == 0 ? 100000 : step / cp) : step;
    for (double theta = 2 * M_PI; theta >= 0; theta -= thetaStep) {
      Point3D d = {c.x + r * cp * std::cos(theta), c.y + r * sp, c.z + r * cp * std::sin(theta)};
      if (keep(d) && InSlab(d.z)) glVertex3d(d.x, d.y, d.z);
    }
  }
  glEnd();
}

// Whether atom a of g is drawn by the dot and label routines.
static bool AtomShown(const Group *g, int a, bool sideChainOnlySpecial) {
  bool amino = g->code <= 'Y' && g->code != kHeteroCode;
  if (amino && a == 3 && !showCarbonylOxygens) return false;
  if (g->flags & kGroupSideChainShown) {
    if (sideChainOnlySpecial && sideChainOnlyMode && amino && !(g->flags & kGroupShown))
      return a == 1 || a >= 4;
    return true;
  }
  if (amino) return a < 4;
  if (g->code >= 'a' && g->code <= 'u') return a < 11;
  return true;
}

void DrawVdwDotsGL(short layer) {
  Layer &l = layerTable[layer];
  double step = DotStepDegrees(vdwDotDensity) * M_PI / 180;
  for (int gi = 0; gi < l.groupCount; gi++) {
    Group *g = l.groups[gi];
    if (!(g->flags & kGroupVdwDots) || !(g->flags & TakingPartMask()) || !GroupInSlab(g)) continue;
    const Point3D *atoms = GroupAtoms(g);
    for (int a = 0; a < g->atomCount; a++) {
      if (!AtomShown(g, a, true) || PointMissing(atoms[a])) continue;
      if (g->code == kHeteroCode && slabOn && !InSlab(atoms[a].z)) continue;
      if (!ProjectsIntoWindow(atoms[a])) continue;
      unsigned e = AtomElement(l, gi, a);
      GLColourOfIndex(elementTable[e].colourIndex);
      DotSphere(atoms[a], VdwRadius(e), step, true, [&](const Point3D &d) {
        for (int b = 0; b < g->atomCount; b++) {
          if (b == a || PointMissing(atoms[b])) continue;
          double r = VdwRadius(AtomElement(l, gi, b));
          if (SquaredDistance(d, atoms[b]) < r * r) return false;
        }
        return true;
      });
    }
  }
  if (l.hydrogens && l.hydrogenCount && (l.flags & kLayerShowHydrogens)) DrawHydrogenDotsGL(layer);
}

void DrawHydrogenDotsGL(short layer) {
  Layer &l = layerTable[layer];
  double step = DotStepDegrees(vdwDotDensity) * M_PI / 180;
  if (colourIndexTable) GLColourOfIndex(colourIndexTable[kColourH]);
  for (int i = 0; i < l.hydrogenCount; i++) {
    const HydrogenEntry &h = l.hydrogens[i];
    if (h.group >= l.groupCount || !ProjectsIntoWindow(h.position)) continue;
    Group *g = l.groups[h.group];
    if (!(g->flags & kGroupVdwDots) || !(g->flags & TakingPartMask()) || g->code == kHeteroCode) continue;
    if (!GroupInSlab(g) || h.parentAtom >= g->atomCount) continue;
    bool backbone = h.parentAtom <= 3;
    if (backbone && sideChainOnlyMode && !(g->flags & kGroupShown)) continue;
    if (!backbone && !(g->flags & kGroupSideChainShown)) continue;
    Point3D parent = GroupAtoms(g)[h.parentAtom];
    double r = VdwRadius(AtomElement(l, h.group, h.parentAtom));
    DotSphere(h.position, 1.1, step, false, [&](const Point3D &d) { return SquaredDistance(d, parent) >= r * r; });
  }
}

void DrawAccessibleDotsGL(short layer) {
  Layer &l = layerTable[layer];
  double step = DotStepDegrees(surfaceDotDensity) * M_PI / 180;
  const double probe = 1.4, near2 = 6.6 * 6.6;
  for (int gi = 0; gi < l.groupCount; gi++) {
    PrefetchGroupAhead(l, gi);
    Group *g = l.groups[gi];
    if (!(g->flags & kGroupAccessDots) || !GroupInSlab(g)) continue;
    const Point3D *atoms = GroupAtoms(g);
    for (int k = 0; k < l.groupCount; k++) {
      Group *o = l.groups[k];
      o->flags &= ~uint32_t(kGroupScratch2);
      const Point3D *oa = GroupAtoms(o);
      for (int a = 0; a < g->atomCount && !(o->flags & kGroupScratch2); a++)
        for (int b = 0; b < o->atomCount; b++)
          if (!PointMissing(atoms[a]) && !PointMissing(oa[b]) && SquaredDistance(atoms[a], oa[b]) <= near2) {
            o->flags |= kGroupScratch2;
            break;
          }
    }
    for (int a = 0; a < g->atomCount; a++) {
      if (PointMissing(atoms[a]) || !ProjectsIntoWindow(atoms[a])) continue;
      if (g->code == kHeteroCode && slabOn && !InSlab(atoms[a].z)) continue;
      unsigned e = AtomElement(l, gi, a);
      GLColourOfIndex(elementTable[e].colourIndex);
      DotSphere(atoms[a], VdwRadius(e) + probe, step, true, [&](const Point3D &d) {
        for (int k = 0; k < l.groupCount; k++) {
          Group *o = l.groups[k];
          if (!(o->flags & kGroupScratch2)) continue;
          const Point3D *oa = GroupAtoms(o);
          for (int b = 0; b < o->atomCount; b++) {
            if ((k == gi && b == a) || PointMissing(oa[b])) continue;
            double r = VdwRadius(AtomElement(l, k, b)) + probe;
            if (SquaredDistance(d, oa[b]) < r * r) return false;
          }
        }
        return true;
      });
    }
  }
  for (int k = 0; k < l.groupCount; k++) l.groups[k]->flags &= ~uint32_t(kGroupScratch2);
}

void DrawAtomLabelsGL(short layer) {
  Layer &l = layerTable[layer];
  for (int gi = 0; gi < l.groupCount; gi++) {
    Group *g = l.groups[gi];
    if (!(g->flags & kGroupLabelShown) || !(g->flags & TakingPartMask()) || !GroupInSlab(g)) continue;
    RGBColor colour = labelColour;
    if (g->colourLabel != 0) Index2Color(g->colourLabel, &colour);
    const Point3D *atoms = GroupAtoms(g);
    for (int a = 0; a < g->atomCount; a++) {
      if (!AtomShown(g, a, false) || PointMissing(atoms[a])) continue;
      char text[8] = {0};
      if (labelKind == 3) {
        const ElementInfo &e = elementTable[AtomElement(l, gi, a)];
        text[0] = e.symbol[0];
        text[1] = e.symbol[1];
      } else if (l.atomRecords && l.atomRecords[gi]) {
        snprintf(text, sizeof text, "%.4s", l.atomRecords[gi][a].atomName);
      }
      DrawTextGL(atoms[a].x, atoms[a].y, atoms[a].z, text, colour);
    }
  }
}

void DrawUserLabelsGL(short layer) {
  Layer &l = layerTable[layer];
  for (int i = 0; i < l.labelCount; i++) {
    const MeasureLabel &m = l.labels[i];
    if (!InSlab(m.first.z) || !InSlab(m.second.z)) continue;
    currentColourIndex = labelColourIndex;
    DrawDashedLineGL(m.second.x, m.second.y, m.second.z, m.first.x, m.first.y, m.first.z);
    char text[17];
    snprintf(text, sizeof text, "%.16s", m.text);
    Point3D mid = Midpoint(m.first, m.second);
    DrawTextGL(mid.x, mid.y, mid.z, text, distanceLabelColour);
  }
}

// The layer's stored frame as a rotation M and translation t.
static void LayerFrame(short layer, double m[3][3], Point3D *t) {
  FitAngles f = GetLayerFrameTransform(layer, t);
  EulerMatrix(f.a1, f.a2, f.a3, m);
}

static void Rotate(const double m[3][3], const float in[3], double out[3]) {
  for (int i = 0; i < 3; i++) out[i] = m[i][0] * in[0] + m[i][1] * in[1] + m[i][2] * in[2];
}

int ForceArrowAtomCount(const Group *g) {
  if (g->flags & kGroupSideChainShown) return g->atomCount;
  return std::min(4, int(g->atomCount) + int(g->hydrogenSlots));
}

void DrawForcesGL(short layer) {
  Layer &l = layerTable[layer];
  if (!l.atomRecords) return;
  double m[3][3];
  Point3D t;
  LayerFrame(layer, m, &t);
  uint32_t mask = currentEye == 1 && stereoOn ? kGroupScratch : TakingPartMask();
  glLineStipple(1, 0xF0F0);
  glEnable(GL_LINE_STIPPLE);
  for (int gi = 0; gi < l.groupCount; gi++) {
    Group *g = l.groups[gi];
    if (!(g->flags & mask) || !l.atomRecords[gi]) continue;
    Point3D test = GroupAtom(g, g->atomCount > 1 ? 1 : 0);
    if (slabOn && !PointMissing(test) && !InSlab(test.z)) continue;
    int last = ForceArrowAtomCount(g);
    const Point3D *atoms = GroupAtoms(g);
    for (int a = 0; a < last; a++) {
      const Point3D &f = l.atomRecords[gi][a].force;
      double size = std::sqrt(f.x * f.x + f.y * f.y + f.z * f.z);
      if (size == 0 || PointMissing(atoms[a])) continue;
      float scaled[3] = {float(f.x / size * 0.75), float(f.y / size * 0.75), float(f.z / size * 0.75)};
      double arrow[3];
      Rotate(m, scaled, arrow);
      float t01 = float(size / 5000), rise, fall;
      RGBColor c = {0, 0, 0};
      if (t01 < 0.5f) {
        RampLowerHalf(t01, &rise, &fall);
        c.green = uint16_t(std::fmax(0, std::fmin(1, rise)) * 65535);
        c.blue = uint16_t(std::fmax(0, std::fmin(1, fall)) * 65535);
      } else {
        RampUpperHalf(t01 - 0.5f, &rise, &fall);
        c.red = uint16_t(std::fmax(0, std::fmin(1, rise)) * 65535);
        c.green = uint16_t(std::fmax(0, std::fmin(1, fall)) * 65535);
      }
      currentColourIndex = int32_t(Color2Index(&c));
      GLColourOfIndex(currentColourIndex);
      ClearHeldViewGL();
      glBegin(GL_LINES);
      glVertex3d(atoms[a].x, atoms[a].y, atoms[a].z);
      glVertex3d(atoms[a].x + arrow[0], atoms[a].y + arrow[1], atoms[a].z + arrow[2]);
      glEnd();
    }
  }
  glDisable(GL_LINE_STIPPLE);
}

void DrawLayerAxesGL(short layer, bool global) {
  if (global) return;  // a global axis has nothing of its own to show yet
  Layer &l = layerTable[layer];
  const Point3D &o = l.framePoints[3];
  static const RGBColor colours[3] = {{65535, 0, 0}, {0, 65535, 0}, {0, 0, 65535}};
  for (int k = 0; k < 3; k++) {
    const Point3D &p = l.framePoints[k];
    RGBColor c = colours[k];
    currentColourIndex = int32_t(Color2Index(&c));
    DrawLineGL(0, 0, 0, 1.75 * (p.x - o.x), 1.75 * (p.y - o.y), 1.75 * (p.z - o.z));
  }
}

// A triangle of the layer's surface drawn now: its corners' groups carry a
// surface, its patch is shown, and (with the slab on) it lies in the slab.
static bool SurfaceTriangleShown(const Layer &l, const SurfaceTriangle &tri) {
  for (int k = 0; k < 3; k++) {
    int32_t v = tri.vertex[k];
    if (!(v >= 0 && uint32_t(v) < l.vertexCount && l.surfaceVertices[v].group < l.groupCount &&
          (l.groups[l.surfaceVertices[v].group]->flags & kGroupMolSurface)))
      return false;
  }
  if (l.cavities && (tri.patch > l.cavityCount || !l.cavities[tri.patch].shown)) return false;
  if (slabOn) {
    Point3D ca = GroupAtom(l.groups[l.surfaceVertices[tri.vertex[0]].group], 1);
    if (!PointMissing(ca) && !InSlab(ca.z)) return false;
  }
  return true;
}

// A corner as the GL gets it: moved by m and t, in its group's or its own colour.
static ListVertexGL SurfaceCorner(const Layer &l, const SurfaceVertex &v, const double m[3][3], const Point3D &t,
                                  float alpha) {
  int32_t colour = l.groups[v.group]->colourSurface;
  if (colour == byElementColourIndex) colour = v.colourIndex;
  RGBColor c;
  Index2Color(colour, &c);
  double n[3], p[3];
  Rotate(m, v.normal, n);
  Rotate(m, v.position, p);
  // The values the immediate calls would have handed the GL (floats).
  return {{float(p[0] + t.x), float(p[1] + t.y), float(p[2] + t.z)},
          {float(n[0]), float(n[1]), float(n[2])},
          {c.red / 65535.0f, c.green / 65535.0f, c.blue / 65535.0f, alpha}};
}

// Every word of bytes of data mixed into h (four lanes, so it keeps up with memory).
static uint64_t MixBytes(uint64_t h, const void *data, size_t bytes) {
  const unsigned char *b = static_cast<const unsigned char *>(data);
  uint64_t lanes[4] = {h, h ^ 1, h ^ 2, h ^ 3};
  size_t words = bytes / 8, i = 0;
  for (; i + 4 <= words; i += 4)
    for (int k = 0; k < 4; k++) {
      uint64_t w;
      memcpy(&w, b + 8 * (i + k), 8);
      lanes[k] = (lanes[k] ^ w) * 0x100000001b3ull;
    }
  for (; i < words; i++) {
    uint64_t w;
    memcpy(&w, b + 8 * i, 8);
    lanes[0] = (lanes[0] ^ w) * 0x100000001b3ull;
  }
  for (size_t r = words * 8; r < bytes; r++) lanes[1] = (lanes[1] ^ b[r]) * 0x100000001b3ull;
  return (lanes[0] * 3 + lanes[1]) * 5 + lanes[2] * 7 + lanes[3];
}

// Everything that decides a filled surface's triangles and colours, but not
// where the layer's frame puts it: the mesh, the groups' surface bits and
// colours, the patches shown, the transparency.
static uint64_t SurfacePrint(const Layer &l, float alpha) {
  uint64_t h = MixBytes(1469598103934665603ull, l.surfaceVertices, size_t(l.vertexCount) * sizeof(SurfaceVertex));
  h = MixBytes(h, l.surfaceTriangles, size_t(l.triangleCount) * sizeof(SurfaceTriangle));
  const uint64_t scalars[] = {uint64_t(reinterpret_cast<uintptr_t>(l.surfaceVertices)),
                              uint64_t(reinterpret_cast<uintptr_t>(l.surfaceTriangles)), l.vertexCount,
                              l.triangleCount, uint64_t(uint32_t(l.groupCount)), uint64_t(l.cavities != nullptr),
                              l.cavityCount, uint64_t(uint32_t(byElementColourIndex)),
                              uint64_t(uint32_t(alpha * 1e6f))};
  h = MixBytes(h, scalars, sizeof scalars);
  for (int g = 0; g < l.groupCount; g++) {
    const uint64_t w = (uint64_t(l.groups[g]->flags & kGroupMolSurface) << 32) ^ uint32_t(l.groups[g]->colourSurface);
    h = (h ^ w) * 0x100000001b3ull;
  }
  for (uint32_t c = 0; l.cavities && c <= l.cavityCount; c++) h = (h ^ l.cavities[c].shown) * 0x100000001b3ull;
  return h;
}

// Each layer's kept filled surface and the print it was kept from; closed
// when every triangle of the mesh is shown (no group's or cavity's part
// left out) and it is opaque.
static bool surfaceKept[kLayerSlots], keptSurfaceClosed[kLayerSlots];
static uint64_t keptSurfacePrint[kLayerSlots];

// The kept surface's bounding sphere, in the layer's frame.
static double keptSurfaceCentre[kLayerSlots][3], keptSurfaceRadius[kLayerSlots];

// Whether the mesh is closed and wound counter-clockwise seen from the side
// its normals point to: every edge met once each way (by two triangles that
// wind it oppositely), and no triangle winding against its corners' normals.
static bool SurfaceMeshClosed(const Layer &l) {
  // Corners at one place are one: a surface built in blocks repeats the
  // corners of the blocks' seams, each block's a few float roundings off
  // the other's (a crack of some 1e-5 A, far below a pixel), so places are
  // compared to a thousandth of an angstrom.  (Two corners that round
  // apart leave an edge unmatched: the mesh is then taken as open.)
  std::vector<uint32_t> order(l.vertexCount), same(l.vertexCount);
  for (uint32_t v = 0; v < l.vertexCount; v++) order[v] = v;
  auto place = [&](uint32_t v) {
    const float *p = l.surfaceVertices[v].position;
    return std::make_tuple(std::llround(p[0] * 1024.0), std::llround(p[1] * 1024.0), std::llround(p[2] * 1024.0));
  };
  std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return place(a) < place(b); });
  for (uint32_t i = 0; i < l.vertexCount; i++)
    same[order[i]] = i > 0 && place(order[i]) == place(order[i - 1]) ? same[order[i - 1]] : order[i];
  std::vector<uint64_t> edges;
  edges.reserve(size_t(l.triangleCount) * 3);
  for (uint32_t i = 0; i < l.triangleCount; i++) {
    const SurfaceTriangle &tri = l.surfaceTriangles[i];
    const float *p[3];
    for (int k = 0; k < 3; k++) {
      if (tri.vertex[k] < 0 || uint32_t(tri.vertex[k]) >= l.vertexCount) return false;
      p[k] = l.surfaceVertices[tri.vertex[k]].position;
    }
    // A sliver whose corners meet in one place (thinner than a thousandth of
    // an angstrom) covers no pixel and closes nothing.
    const uint32_t c0 = same[tri.vertex[0]], c1 = same[tri.vertex[1]], c2 = same[tri.vertex[2]];
    if (c0 == c1 || c1 == c2 || c2 == c0) continue;
    edges.push_back(uint64_t(c0) << 32 | c1);
    edges.push_back(uint64_t(c1) << 32 | c2);
    edges.push_back(uint64_t(c2) << 32 | c0);
    const double u[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
    const double v[3] = {p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
    const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    double along = 0;
    for (int k = 0; k < 3; k++) {
      const float *m = l.surfaceVertices[tri.vertex[k]].normal;
      along += n[0] * m[0] + n[1] * m[1] + n[2] * m[2];
    }
    if (!(along >= 0)) return false;
  }
  std::sort(edges.begin(), edges.end());
  for (size_t i = 0; i < edges.size(); i++) {
    if (i + 1 < edges.size() && edges[i + 1] == edges[i]) return false;
    const uint64_t back = edges[i] << 32 | edges[i] >> 32;
    if (!std::binary_search(edges.begin(), edges.end(), back)) return false;
  }
  return true;
}

// Whether the whole kept surface lies beyond the near clipping plane (then
// the eye is outside it and the plane cuts none of it open).
static bool KeptSurfaceBeyondNearPlane(short layer, const double move[16]) {
  double view[16], projection[16];
  glGetDoublev(GL_MODELVIEW_MATRIX, view);
  glGetDoublev(GL_PROJECTION_MATRIX, projection);
  const double *c = keptSurfaceCentre[layer];
  double world[3], eye[4];
  for (int r = 0; r < 3; r++) world[r] = move[r] * c[0] + move[4 + r] * c[1] + move[8 + r] * c[2] + move[12 + r];
  for (int r = 0; r < 4; r++)
    eye[r] = view[r] * world[0] + view[4 + r] * world[1] + view[8 + r] * world[2] + view[12 + r];
  // The view may scale: the radius grows by its largest column.
  double scale = 0;
  for (int col = 0; col < 3; col++)
    scale = std::max(scale, std::sqrt(view[4 * col] * view[4 * col] + view[4 * col + 1] * view[4 * col + 1] +
                                      view[4 * col + 2] * view[4 * col + 2]));
  // Eye depth of the near plane: clip z = -w there.
  const double below = projection[10] + projection[11];
  if (!(std::fabs(below) > 0) || !(std::fabs(eye[3] - 1) < 1e-9) || projection[3] != 0 || projection[7] != 0 ||
      projection[2] != 0 || projection[6] != 0)
    return false;
  const double nearZ = -(projection[14] + projection[15]) / below;
  return eye[2] + keptSurfaceRadius[layer] * scale * 1.0001 + 1e-6 < nearZ;
}

// A closed mesh's triangles wind counter-clockwise seen from outside (the
// side its normals point to), and the far side of a closed opaque surface is
// always behind its near side: culled, it is never set up or rasterised (on
// a large surface most of Mesa's work).  Anything else is drawn whole.
uint8_t surfaceCullingAllowed = 1;

static bool DrawKeptSurfaceList(short layer, const double move[16]) {
  if (!surfaceCullingAllowed || !keptSurfaceClosed[layer] || !KeptSurfaceBeyondNearPlane(layer, move))
    return DrawKeptTriangleListGL(layer, move);
  GLint frontFace = GL_CCW, culled = GL_BACK;
  glGetIntegerv(GL_FRONT_FACE, &frontFace);
  glGetIntegerv(GL_CULL_FACE_MODE, &culled);
  const GLboolean culling = glIsEnabled(GL_CULL_FACE);
  // A mirroring view turns the windings over on the screen.
  double view[16];
  glGetDoublev(GL_MODELVIEW_MATRIX, view);
  const double det = view[0] * (view[5] * view[10] - view[9] * view[6]) -
                     view[4] * (view[1] * view[10] - view[9] * view[2]) +
                     view[8] * (view[1] * view[6] - view[5] * view[2]);
  const bool outsideIsFront = (frontFace == GL_CCW) == (det > 0);
  glEnable(GL_CULL_FACE);
  glCullFace(outsideIsFront ? GL_BACK : GL_FRONT);
  const bool drawn = DrawKeptTriangleListGL(layer, move);
  glCullFace(GLenum(culled));
  if (!culling) glDisable(GL_CULL_FACE);
  return drawn;
}

// The filled surface from the layer's kept buffer under the layer's frame,
// handed to the GL again only when its print changes; false where it cannot
// be kept (the slab cuts it by the turned depth; no buffers).
static bool DrawKeptSurface(short layer, const double m[3][3], const Point3D &t, float alpha) {
  if (slabOn || layer < 0 || layer >= kLayerSlots) return false;
  const Layer &l = layerTable[layer];
  const double move[16] = {m[0][0], m[1][0], m[2][0], 0, m[0][1], m[1][1], m[2][1], 0,
                           m[0][2], m[1][2], m[2][2], 0, t.x,     t.y,     t.z,     1};
  uint64_t print = SurfacePrint(l, alpha);
  if (surfaceKept[layer] && keptSurfacePrint[layer] == print && DrawKeptSurfaceList(layer, move)) return true;
  // Kept in the layer's own frame: the frame's move is the GL's.
  static const double unmoved[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  // A corner is the same in every triangle that shares it: each is handed
  // over once and the triangles index it, so that Mesa shades each corner
  // once a frame instead of once for each of its (about six) triangles.
  std::vector<ListVertexGL> corners;
  std::vector<uint32_t> cornerOf(l.vertexCount, ~0u), indices;
  bool whole = alpha >= 0.99f;
  for (uint32_t i = 0; i < l.triangleCount; i++) {
    const SurfaceTriangle &tri = l.surfaceTriangles[i];
    if (!SurfaceTriangleShown(l, tri)) {
      whole = false;
      continue;
    }
    for (int k = 0; k < 3; k++) {
      uint32_t v = tri.vertex[k];
      if (cornerOf[v] == ~0u) {
        cornerOf[v] = uint32_t(corners.size());
        corners.push_back(SurfaceCorner(l, l.surfaceVertices[v], unmoved, Point3D{0, 0, 0}, alpha));
      }
      indices.push_back(cornerOf[v]);
    }
  }
  surfaceKept[layer] = KeepTriangleListGL(layer, corners.data(), corners.size(), indices.data(), indices.size());
  keptSurfacePrint[layer] = print;
  keptSurfaceClosed[layer] = whole && SurfaceMeshClosed(l);
  double lo[3] = {1e30, 1e30, 1e30}, hi[3] = {-1e30, -1e30, -1e30};
  for (uint32_t v = 0; v < l.vertexCount; v++)
    for (int k = 0; k < 3; k++) {
      lo[k] = std::min(lo[k], double(l.surfaceVertices[v].position[k]));
      hi[k] = std::max(hi[k], double(l.surfaceVertices[v].position[k]));
    }
  double radius2 = 0;
  for (int k = 0; k < 3; k++) keptSurfaceCentre[layer][k] = (lo[k] + hi[k]) / 2;
  for (uint32_t v = 0; v < l.vertexCount; v++) {
    double d2 = 0;
    for (int k = 0; k < 3; k++) d2 += std::pow(l.surfaceVertices[v].position[k] - keptSurfaceCentre[layer][k], 2);
    radius2 = std::max(radius2, d2);
  }
  keptSurfaceRadius[layer] = std::sqrt(radius2);
  return surfaceKept[layer] && DrawKeptSurfaceList(layer, move);
}

void DrawSurfaceGL(short layer, uint16_t style) {
  Layer &l = layerTable[layer];
  if (!l.surfaceVertices || !l.surfaceTriangles) return;
  double m[3][3];
  Point3D t;
  LayerFrame(layer, m, &t);
  float alpha = 1.0f - surfaceTransparency * 0.01f;
  bool blend = alpha < 0.99f;
  if (blend) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  }
  // A filled surface goes to the GL once and is drawn again from a kept
  // buffer: one immediate call a corner cost most of a large surface's frame.
  static std::vector<ListVertexGL> filled;  // kept between frames
  filled.clear();
  bool drawn = false;
  if (style == 2) {
    glShadeModel(GL_SMOOTH);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    drawn = DrawKeptSurface(layer, m, t, alpha);
  } else if (style == 0) {
    glLineStipple(1, 0xFF00);
    glEnable(GL_LINE_STIPPLE);
  }
  for (uint32_t i = 0; i < l.triangleCount && !drawn; i++) {
    const SurfaceTriangle &tri = l.surfaceTriangles[i];
    if (!SurfaceTriangleShown(l, tri)) continue;
    if (style != 2) {
      ClearHeldViewGL();
      glBegin(GL_LINE_LOOP);
    }
    for (int k = 0; k < 3; k++) {
      ListVertexGL f = SurfaceCorner(l, l.surfaceVertices[tri.vertex[k]], m, t, alpha);
      if (style == 2) {
        filled.push_back(f);
        continue;
      }
      glColor4fv(f.colour);
      glNormal3fv(f.n);
      glVertex3fv(f.p);
    }
    if (style != 2) glEnd();
  }
  if (style == 2 && !drawn) DrawTriangleListGL(filled.data(), filled.size());
  if (blend) glDisable(GL_BLEND);
  glShadeModel(useMeshes ? GL_SMOOTH : GL_FLAT);
  if (style == 0) glDisable(GL_LINE_STIPPLE);
}
