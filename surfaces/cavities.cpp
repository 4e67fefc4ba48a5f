// Surface patches: connected triangles found by union-find, numbered by
// their first vertex, small ones merged into a neighbour; areas, volumes and
// ranks.
#include "surfaces/cavities.h"
#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_map>
#include "Events.h"
#include "model/layers.h"
#include "model/notices.h"
#include "model/records.h"

namespace {

constexpr short kSurfaceProgress = 23;
constexpr uint32_t kSmallPatch = 7;      // vertices; such a patch joins a neighbour
constexpr float kNeighbourSq = 0.01f;     // 0.1 A

bool HasSurface(const Layer &L) { return L.surfaceVertices && L.surfaceTriangles && L.vertexCount; }

bool ValidTriangle(const Layer &L, const SurfaceTriangle &t) {
  for (int v : t.vertex)
    if (v < 0 || uint32_t(v) >= L.vertexCount) return false;
  return true;
}

uint32_t Root(std::vector<uint32_t> &parent, uint32_t v) {
  while (parent[v] != v) v = parent[v] = parent[parent[v]];
  return v;
}

// Vertices by 0.1 A cell, for the neighbour search of small patches: one
// array sorted by cell, so that building it costs one sort.
struct VertexGrid {
  std::vector<std::pair<uint64_t, uint32_t>> cells;
  static int64_t Cell(float x) { return int64_t(std::floor(x / 0.1f)); }
  static uint64_t Key(int64_t x, int64_t y, int64_t z) {
    return (uint64_t(x & 0x1FFFFF) << 42) | (uint64_t(y & 0x1FFFFF) << 21) | uint64_t(z & 0x1FFFFF);
  }
  void Build(const Layer &L) {
    cells.resize(L.vertexCount);
    for (uint32_t v = 0; v < L.vertexCount; v++) {
      const float *p = L.surfaceVertices[v].position;
      cells[v] = {Key(Cell(p[0]), Cell(p[1]), Cell(p[2])), v};
    }
    std::sort(cells.begin(), cells.end());
  }
  // The entries of one cell, in vertex order.
  std::pair<const std::pair<uint64_t, uint32_t> *, const std::pair<uint64_t, uint32_t> *> Find(uint64_t key) const {
    auto lo = std::lower_bound(cells.begin(), cells.end(), std::make_pair(key, uint32_t(0)));
    auto hi = lo;
    while (hi != cells.end() && hi->first == key) ++hi;
    return {cells.data() + (lo - cells.begin()), cells.data() + (hi - cells.begin())};
  }
};

// The labelling pass state: labels > 0 are connected sets not numbered yet,
// labels <= 0 numbered patches; members lists every label's vertices.
struct Labels {
  std::vector<int64_t> label;
  std::unordered_map<int64_t, std::vector<uint32_t>> members;
  VertexGrid grid;
  bool gridBuilt = false;

  void Relabel(int64_t from, int64_t to) {
    if (from == to) return;
    auto it = members.find(from);
    if (it == members.end()) return;
    std::vector<uint32_t> moved = std::move(it->second);
    members.erase(it);
    for (uint32_t v : moved) label[v] = to;
    std::vector<uint32_t> &dest = members[to];
    dest.insert(dest.end(), moved.begin(), moved.end());
    // Only a small set's vertices are searched, in order; a large one (the
    // outer surface a speck joins) is never searched and need not be sorted.
    if (dest.size() <= kSmallPatch) std::sort(dest.begin(), dest.end());
  }

  // True when the set joined a neighbour.
  bool MergeSmall(const Layer &L, int64_t small) {
    if (!gridBuilt) grid.Build(L), gridBuilt = true;
    auto it = members.find(small);
    if (it == members.end()) return false;
    for (uint32_t v : it->second) {
      const float *p = L.surfaceVertices[v].position;
      const int64_t cx = VertexGrid::Cell(p[0]), cy = VertexGrid::Cell(p[1]), cz = VertexGrid::Cell(p[2]);
      uint32_t best = UINT32_MAX;
      for (int64_t dz = -1; dz <= 1; dz++)
        for (int64_t dy = -1; dy <= 1; dy++)
          for (int64_t dx = -1; dx <= 1; dx++) {
            auto c = grid.Find(VertexGrid::Key(cx + dx, cy + dy, cz + dz));
            for (auto *entry = c.first; entry != c.second; ++entry) {
              const uint32_t w = entry->second;
              if (w >= best || label[w] == small) continue;
              const float *q = L.surfaceVertices[w].position;
              float ex = q[0] - p[0], ey = q[1] - p[1], ez = q[2] - p[2];
              if (ex * ex + ey * ey + ez * ez < kNeighbourSq) best = w;
            }
          }
      if (best != UINT32_MAX) {
        Relabel(small, label[best]);
        return true;
      }
    }
    return false;
  }
};

}  // namespace

void MergeSmallPatch(short layer, float label) {
  Layer &L = layerTable[layer];
  if (!HasSurface(L)) return;
  // The labels are the vertices' potentials.
  Labels labels;
  labels.label.resize(L.vertexCount);
  for (uint32_t v = 0; v < L.vertexCount; v++) {
    labels.label[v] = int64_t(L.surfaceVertices[v].potential);
    labels.members[labels.label[v]].push_back(v);
  }
  labels.MergeSmall(L, int64_t(label));
  for (uint32_t v = 0; v < L.vertexCount; v++) L.surfaceVertices[v].potential = float(labels.label[v]);
}

void LabelSurfacePatches(short layer) {
  Layer &L = layerTable[layer];
  if (!HasSurface(L)) return;
  const uint32_t nv = L.vertexCount;
  // Connected sets: vertices sharing a triangle.
  std::vector<uint32_t> parent(nv);
  std::iota(parent.begin(), parent.end(), 0u);
  std::vector<bool> used(nv, false);
  SetUpProgressWindow(kSurfaceProgress, L.triangleCount, 0);
  UInt32 next = TickCount() + 30;
  for (uint32_t t = 0; t < L.triangleCount; t++) {
    const SurfaceTriangle &tri = L.surfaceTriangles[t];
    if (!ValidTriangle(L, tri)) continue;
    uint32_t a = Root(parent, uint32_t(tri.vertex[0]));
    for (int k = 0; k < 3; k++) used[uint32_t(tri.vertex[k])] = true;
    for (int k = 1; k < 3; k++) {
      uint32_t b = Root(parent, uint32_t(tri.vertex[k]));
      if (a != b) parent[std::max(a, b)] = std::min(a, b), a = std::min(a, b);
    }
    if (TickCount() > next) {
      ShowProgress(kSurfaceProgress, L.triangleCount, t);
      next = TickCount() + 30;
    }
  }
  Labels labels;
  labels.label.assign(nv, 0);
  for (uint32_t v = 0; v < nv; v++) {
    labels.label[v] = used[v] ? int64_t(Root(parent, v)) + 1 : 0;
    labels.members[labels.label[v]].push_back(v);
  }
  // Numbering in the order of each set's first vertex; a small set joins a
  // neighbour and its number is given again.  A small set with no neighbour
  // near keeps its number: given again, it would share it with the next
  // patch, or lie beyond the cavity table when it is the last.
  int64_t N = 0;
  for (uint32_t v = 0; v < nv; v++) {
    const int64_t l = labels.label[v];
    if (l <= 0) continue;
    labels.Relabel(l, N);
    if (labels.members[N].size() > kSmallPatch || !labels.MergeSmall(L, N)) N--;
  }
  // A surface whose sets all joined others (none can be left) is one patch, 0.
  const int64_t highest = N < 0 ? -(N + 1) : 0;
  for (uint32_t v = 0; v < nv; v++) L.surfaceVertices[v].potential = float(std::max<int64_t>(labels.label[v], -highest));
  for (uint32_t t = 0; t < L.triangleCount; t++) {
    SurfaceTriangle &tri = L.surfaceTriangles[t];
    tri.patch = ValidTriangle(L, tri) ? uint16_t(-L.surfaceVertices[tri.vertex[0]].potential) : 0;
  }
  L.cavityCount = uint16_t(std::min<int64_t>(highest, 0xFFFE));
  DisposeProgressWindow();
}

void ComputeCavityAreaVolume(short layer) {
  Layer &L = layerTable[layer];
  if (!L.cavities || !HasSurface(L)) return;
  const uint32_t rows = uint32_t(L.cavityCount) + 1;
  std::vector<double> area(rows, 0.0), volume(rows, 0.0);
  SetUpProgressWindow(kSurfaceProgress, L.triangleCount, 0);
  UInt32 next = TickCount() + 30;
  for (uint32_t t = 0; t < L.triangleCount; t++) {
    const SurfaceTriangle &tri = L.surfaceTriangles[t];
    if (TickCount() > next) {
      next = TickCount() + 30;
      if (ShowProgress(kSurfaceProgress, L.triangleCount, t)) {
        for (uint32_t r = 0; r < rows; r++) L.cavities[r].area = L.cavities[r].volume = 0;
        DisposeProgressWindow();
        return;
      }
    }
    if (!ValidTriangle(L, tri) || tri.patch >= rows) continue;
    const float *A = L.surfaceVertices[tri.vertex[0]].position, *B = L.surfaceVertices[tri.vertex[1]].position,
                *C = L.surfaceVertices[tri.vertex[2]].position;
    auto same = [](const float *p, const float *q) { return p[0] == q[0] && p[1] == q[1] && p[2] == q[2]; };
    if (same(A, B) || same(B, C) || same(A, C)) continue;
    double u[3] = {double(B[0]) - A[0], double(B[1]) - A[1], double(B[2]) - A[2]};
    double w[3] = {double(C[0]) - A[0], double(C[1]) - A[1], double(C[2]) - A[2]};
    double n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
    area[tri.patch] += std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // A . (B x C): six times the signed volume of the tetrahedron with the origin.
    double bc[3] = {double(B[1]) * C[2] - double(B[2]) * C[1], double(B[2]) * C[0] - double(B[0]) * C[2],
                    double(B[0]) * C[1] - double(B[1]) * C[0]};
    volume[tri.patch] += A[0] * bc[0] + A[1] * bc[1] + A[2] * bc[2];
  }
  for (uint32_t r = 0; r < rows; r++) {
    L.cavities[r].area = float(area[r] * 0.5);
    L.cavities[r].volume = float(std::fabs(volume[r]) / 6.0);
  }
  // Ranks by area, largest first; equal areas keep their order.
  std::vector<uint32_t> byRank(rows);
  for (uint32_t r = 0; r < rows; r++) byRank[r] = r;
  std::stable_sort(byRank.begin(), byRank.end(), [&](uint32_t a, uint32_t b) {
    if (L.cavities[a].rank != L.cavities[b].rank) return L.cavities[a].rank < L.cavities[b].rank;
    return a < b;
  });
  std::stable_sort(byRank.begin(), byRank.end(),
                   [&](uint32_t a, uint32_t b) { return L.cavities[a].area > L.cavities[b].area; });
  for (uint32_t r = 0; r < rows; r++) L.cavities[byRank[r]].rank = uint16_t(r);
  DisposeProgressWindow();
}

std::vector<CavityRow> ListCavities(short layer) {
  std::vector<CavityRow> rows;
  if (layer < 0 || layer > lastLayerIndex) return rows;
  const Layer &L = layerTable[layer];
  if (!L.cavities) return rows;
  for (uint32_t r = 0; r <= L.cavityCount; r++) {
    const CavityRecord &c = L.cavities[r];
    rows.push_back({uint16_t(r), c.rank, c.area, c.volume, c.colourIndex, c.shown});
  }
  std::stable_sort(rows.begin(), rows.end(), [](const CavityRow &a, const CavityRow &b) { return a.rank < b.rank; });
  return rows;
}
