// The surface sink: per-group vertex lists with summed normals, and one
// 32-byte record per triangle in "tmpsrf.bin".
#include <cmath>
#include <cstdlib>
#include <cstring>
#include "model/layers.h"
#include "model/records.h"
#include "surfaces/cubecases.h"
#include "surfaces/surface.h"

GridOwner *surfaceGridOwners;
FILE *surfaceFile;

namespace {

constexpr int32_t kListStep = 128;
// Two crossing points closer than this (squared, A^2) are one vertex: the
// neighbouring cubes compute a shared crossing with different rounding.
constexpr float kSameVertexSq = 1e-9f;

struct Owner {
  uint16_t group, atom;
};

// Unit normal of a, b, c in floats: (c - a) x (b - a), or (b - a) x (c - a)
// when the cube's orientation is flipped; both point to the side above the level.
void TriangleNormal(const float a[3], const float b[3], const float c[3], bool flipped, float n[3]) {
  float ab[3], ac[3];
  for (int i = 0; i < 3; i++) ab[i] = b[i] - a[i], ac[i] = c[i] - a[i];
  const float *u = flipped ? ab : ac, *v = flipped ? ac : ab;
  n[0] = u[1] * v[2] - u[2] * v[1];
  n[1] = u[2] * v[0] - u[0] * v[2];
  n[2] = u[0] * v[1] - u[1] * v[0];
  float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  if (length > 0) {
    float r = 1.0f / length;
    for (int i = 0; i < 3; i++) n[i] *= r;
  }
}

// Nearest and second nearest owned corner of p; unowned corners are skipped.
void NearestOwners(const Point3D &p, uint16_t groupCount, Owner *nearest, Owner *second) {
  double best = 1000.0, next = 1000.0;
  *nearest = *second = Owner{0, 0};
  for (int k = 0; k < 8; k++) {
    const GridOwner &o = cubeCornerOwners[k];
    if (uint16_t(o.group) == 0xFFFF || uint16_t(o.group) >= groupCount) continue;
    const Point3D &c = cubeCornerPoints[k];
    double dx = c.x - p.x, dy = c.y - p.y, dz = c.z - p.z, d = dx * dx + dy * dy + dz * dz;
    Owner here = {uint16_t(o.group), o.atom};
    if (d < best) {
      next = best, *second = *nearest;
      best = d, *nearest = here;
    } else if (d < next) {
      next = d, *second = here;
    }
  }
}

// The newest entry of g's list within kSameVertexSq of p, searched backwards
// (the neighbouring cubes' vertices come last); -1 none.
int32_t FindVertex(const Group *g, const float p[3]) {
  for (int32_t i = g->surfaceVertexList ? g->firstSurfaceVertex - 1 : -1; i >= 0; i--) {
    const float *q = g->surfaceVertexList[i].position;
    float dx = q[0] - p[0], dy = q[1] - p[1], dz = q[2] - p[2];
    if (dx * dx + dy * dy + dz * dz < kSameVertexSq) return i;
  }
  return -1;
}

// Room for one more entry in g's list; false when memory ran out.
bool GrowList(Group *g) {
  if (!g->surfaceVertexList) {
    g->surfaceVertexList = static_cast<SurfaceVertex *>(calloc(kListStep, sizeof(SurfaceVertex)));
    g->firstSurfaceVertex = 0;
    return g->surfaceVertexList != nullptr;
  }
  const int32_t n = g->firstSurfaceVertex;
  if (n == 0 || n % kListStep) return true;
  auto *grown = static_cast<SurfaceVertex *>(realloc(g->surfaceVertexList, size_t(n + kListStep) * sizeof(SurfaceVertex)));
  if (!grown) return false;
  memset(grown + n, 0, size_t(kListStep) * sizeof(SurfaceVertex));
  g->surfaceVertexList = grown;
  return true;
}

}  // namespace

void EmitSurfaceTriangle(const Point3D &pa, const Point3D &pb, const Point3D &pc) {
  if (controlLayer < 0) return;
  Layer &L = layerTable[controlLayer];
  if (L.triangleCount == kVertexStorageFailed || L.groupCount == 0) return;
  auto same = [](const Point3D &a, const Point3D &b) { return a.x == b.x && a.y == b.y && a.z == b.z; };
  if (same(pa, pb) || same(pb, pc) || same(pa, pc)) return;
  const Point3D *p[3] = {&pa, &pb, &pc};
  float fp[3][3];
  for (int v = 0; v < 3; v++) fp[v][0] = float(p[v]->x), fp[v][1] = float(p[v]->y), fp[v][2] = float(p[v]->z);
  float T[3];
  TriangleNormal(fp[0], fp[1], fp[2], cubeOrientationFlipped, T);
  int32_t index[3];
  uint16_t group[3];
  Group *list[3];
  for (int v = 0; v < 3; v++) {
    Owner N, M;
    NearestOwners(*p[v], L.groupCount, &N, &M);
    Group *g = L.groups[N.group];
    int32_t i = FindVertex(g, fp[v]);
    if (i < 0 && M.group != N.group) {
      i = FindVertex(L.groups[M.group], fp[v]);
      if (i >= 0) g = L.groups[M.group];
    }
    if (i < 0) {
      if (!GrowList(g)) {
        L.triangleCount = kVertexStorageFailed;
        return;
      }
      i = g->firstSurfaceVertex++;
      SurfaceVertex &e = g->surfaceVertexList[i];
      memcpy(e.position, fp[v], sizeof e.position);
      e.potential = 0;
      e.atom = N.atom;
      e.group = N.group;
    }
    list[v] = g;
    index[v] = i;
    group[v] = g->surfaceVertexList[i].group;
  }
  // Two corners merged into one vertex: the triangle has folded onto an edge
  // its neighbours now share, and goes like one of two identical points.
  for (int v = 0; v < 3; v++)
    if (list[v] == list[(v + 1) % 3] && index[v] == index[(v + 1) % 3]) return;
  for (int v = 0; v < 3; v++)
    for (int k = 0; k < 3; k++) list[v]->surfaceVertexList[index[v]].normal[k] += T[k];
  // The record's normal comes from the stored positions, merged vertices included.
  float n[3];
  TriangleNormal(L.groups[group[0]]->surfaceVertexList[index[0]].position,
                 L.groups[group[1]]->surfaceVertexList[index[1]].position,
                 L.groups[group[2]]->surfaceVertexList[index[2]].position, cubeOrientationFlipped, n);
  unsigned char record[kSurfaceRecordSize];
  memcpy(record, index, 12);
  memcpy(record + 12, group, 6);
  memcpy(record + 18, n, 12);
  memcpy(record + 30, &cubeCaseIndex, 2);
  if (surfaceFile) fwrite(record, 1, sizeof record, surfaceFile);
  L.triangleCount++;
}
