// The Poisson-Boltzmann solver: charges spread onto a dielectric grid, a
// Debye-Hueckel boundary on the grid's faces, then conjugate gradients
// preconditioned by a multigrid V-cycle (Newton steps on top with ions).
#include "surfaces/poisson.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>
#if defined(__SSE2__)
#include <immintrin.h>
#endif
#include "Events.h"
#include "model/frames.h"
#include "model/geometry.h"
#include "model/layers.h"
#include "model/notices.h"
#include "model/progressgate.h"
#include "model/records.h"
#include "model/session.h"
#include "model/settings.h"
#include "surfaces/potential.h"

namespace {

constexpr short kProgressKind = 33;  // "Computing Electrostatic Potential..."
constexpr int kMaxCycles = 500;
constexpr float kFourPi = 12.566371f;
enum : uint8_t { kBoundary = 0x40, kIons = 0x80 };

void ReportStrangeCharge(float q) {
  char text[80];
  snprintf(text, sizeof text, "Strange atom charge found - ignored: %.3f", double(q));
  ShowMessage(text, false);
}

}  // namespace

short MakeDielectricGrid(short layer, unsigned short slot, float scale, int margin) {
  if (layer < 0 || layer > lastLayerIndex || slot >= kMapSlotCount || !(scale > 0) || margin < 1) return 1;
  Layer &L = layerTable[layer];
  UpdateLayerMatrix(layer);
  struct Sphere {
    Point3D c;
    double r;
  };
  std::vector<Sphere> atoms;
  double lo[3] = {1e30, 1e30, 1e30}, hi[3] = {-1e30, -1e30, -1e30};
  for (uint16_t gi = 0; gi < L.groupCount; gi++) {
    const Group *g = L.groups[gi];
    if (!g) continue;
    const Point3D *p = GroupAtoms(g);
    for (uint16_t a = 0; a < g->atomCount; a++) {  // the heavy atoms shape the molecule
      if (IsMissing(p[a])) continue;
      const uint16_t e = L.atomRecords[gi][a].element;
      Point3D f = ToFrame(p[a], &L.orientationInverse, L.orientationShift);
      atoms.push_back(Sphere{f, elementTable[e < kElementCount ? e : 0].vdwRadius});
      const double c[3] = {f.x, f.y, f.z};
      for (int k = 0; k < 3; k++) lo[k] = std::min(lo[k], c[k]), hi[k] = std::max(hi[k], c[k]);
    }
  }
  if (atoms.empty()) return 1;
  MapSlot &s = mapSlots[slot];
  free(s.values);
  s = MapSlot{};
  const double step = 1.0 / scale;
  for (int a = 0; a < 3; a++) {
    s.gridStep[a] = step;
    s.firstIndex[a] = int32_t(std::floor(lo[a] / step)) - margin;
    s.lastIndex[a] = int32_t(std::ceil(hi[a] / step)) + margin;
    s.intervals[a] = s.lastIndex[a] - s.firstIndex[a];
    s.size[a] = s.intervals[a] + 1;
    s.cell[a] = step * s.intervals[a];
    s.cell[a + 3] = 90;
    s.shownFirst[a] = s.firstIndex[a];
    s.shownLast[a] = s.lastIndex[a];
  }
  s.potentialScale = scale;
  s.level1 = 0;
  s.sigma = 1;
  s.ownerLayer = layer;
  snprintf(s.name, sizeof s.name, "%.8s.phi", L.name);
  const size_t sx = size_t(s.size[0]), sxy = sx * size_t(s.size[1]);
  s.values = static_cast<float *>(malloc(sxy * size_t(s.size[2]) * sizeof(float)));
  if (!s.values) return 1;
  std::fill(s.values, s.values + sxy * size_t(s.size[2]), 100.0f);
  // Each atom reaches the points within its radius plus a few steps: the
  // field is only needed near the boundary.
  for (const Sphere &at : atoms) {
    const double reach = at.r + 3 * step;
    const double c[3] = {at.c.x, at.c.y, at.c.z};
    int from[3], to[3];
    for (int a = 0; a < 3; a++) {
      from[a] = std::max(s.firstIndex[a], int(std::floor((c[a] - reach) / step)));
      to[a] = std::min(s.lastIndex[a], int(std::ceil((c[a] + reach) / step)));
    }
    for (int k = from[2]; k <= to[2]; k++)
      for (int j = from[1]; j <= to[1]; j++)
        for (int i = from[0]; i <= to[0]; i++) {
          const double dx = i * step - c[0], dy = j * step - c[1], dz = k * step - c[2];
          float &v = s.values[size_t(k - s.firstIndex[2]) * sxy + size_t(j - s.firstIndex[1]) * sx +
                              size_t(i - s.firstIndex[0])];
          v = std::min(v, float(std::sqrt(dx * dx + dy * dy + dz * dz) - at.r));
        }
  }
  return 0;
}

void SpreadChargeOnGrid(float q, float x, float y, float z, unsigned short slot, float *charges,
                        int32_t corner[3]) {
  const MapSlot &s = mapSlots[slot];
  // floor, not truncation: below index 0 the corners must still bracket the
  // position, or the weights turn negative.
  const int32_t base[3] = {int32_t(std::floor(x)), int32_t(std::floor(y)), int32_t(std::floor(z))};
  const float at[3] = {x, y, z};
  static const int kCorners[8][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1},
                                     {1, 1, 0}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};
  float best = -1;
  for (const auto &d : kCorners) {
    int32_t c[3];
    float w = 1;
    bool inside = true;
    for (int a = 0; a < 3; a++) {
      c[a] = base[a] + d[a];
      inside = inside && c[a] > s.firstIndex[a] && c[a] < s.lastIndex[a];
      w *= 1 - std::fabs(at[a] - float(c[a]));
    }
    if (!inside) {
      ShowMessage("Charge position outside grid - ignored.", false);
      continue;
    }
    const size_t index = (size_t(c[2] - s.firstIndex[2]) * size_t(s.size[1]) + size_t(c[1] - s.firstIndex[1])) *
                             size_t(s.size[0]) +
                         size_t(c[0] - s.firstIndex[0]);
    charges[index] += q * w;
    if (w > best) {
      best = w;
      memcpy(corner, c, sizeof c);
    }
  }
}

namespace {

// One grid of the multigrid hierarchy that preconditions the conjugate
// gradients.  Points are x fastest; the six faces hold no unknowns (zero in
// every correction).  cx holds the coupling of a point to its +x neighbour
// (cy, cz likewise), screen the ions' term of each point (left empty on the
// fine grid without ions), inverse the reciprocal of the diagonal.
struct Level {
  long nx = 0, ny = 0, nz = 0;
  std::vector<float> cx, cy, cz, screen, inverse;
  std::vector<float> x, rhs, res;
  size_t Size() const { return size_t(nx) * size_t(ny) * size_t(nz); }
  const float *Screen() const { return screen.empty() ? nullptr : screen.data(); }
};

constexpr int kSmoothings = 2;      // red-black sweeps before and after each coarse correction
constexpr int kCoarsestSweeps = 40;  // symmetric sweeps on the coarsest grid
// The solve stops when the residual is this fraction of the right-hand side.
constexpr double kTolerance = 1e-6;

// The fine level takes its right-hand side and answer from the conjugate
// gradients, and has a screening term only with ions (fine false).
void AllocateLevel(Level *L, long nx, long ny, long nz, bool fine, bool ions) {
  L->nx = nx, L->ny = ny, L->nz = nz;
  const size_t n = L->Size();
  for (std::vector<float> *v : {&L->cx, &L->cy, &L->cz, &L->inverse, &L->res}) v->assign(n, 0.0f);
  if (!fine) L->x.assign(n, 0.0f), L->rhs.assign(n, 0.0f);
  if (!fine || ions) L->screen.assign(n, 0.0f);
}

// out := A in at the interior points (faces of out untouched), A the
// stencil with the screening term screen (none when null); reads in at the
// faces.
void ApplyStencil(const Level &L, const float *in, float *out, const float *screen) {
  const long nx = L.nx, nxy = L.nx * L.ny;
  const float *cx = L.cx.data(), *cy = L.cy.data(), *cz = L.cz.data();
  for (long k = 1; k < L.nz - 1; k++)
    for (long j = 1; j < L.ny - 1; j++) {
      const long row = k * nxy + j * nx;
      for (long p = row + 1; p < row + nx - 1; p++) {
        const float d = cx[p] + cx[p - 1] + cy[p] + cy[p - nx] + cz[p] + cz[p - nxy] + (screen ? screen[p] : 0.0f);
        out[p] = d * in[p] - cx[p] * in[p + 1] - cx[p - 1] * in[p - 1] - cy[p] * in[p + nx] -
                 cy[p - nx] * in[p - nx] - cz[p] * in[p + nxy] - cz[p - nxy] * in[p - nxy];
      }
    }
}

// One Gauss-Seidel sweep over the points of one colour ((i + j + k) odd or even).
void SweepColour(const Level &L, const float *rhs, float *x, int colour) {
  const long nx = L.nx, nxy = L.nx * L.ny;
  const float *cx = L.cx.data(), *cy = L.cy.data(), *cz = L.cz.data(), *inv = L.inverse.data();
  for (long k = 1; k < L.nz - 1; k++)
    for (long j = 1; j < L.ny - 1; j++) {
      const long row = k * nxy + j * nx;
      for (long p = row + 1 + ((1 + j + k + colour) & 1); p < row + nx - 1; p += 2)
        x[p] = (rhs[p] + cx[p] * x[p + 1] + cx[p - 1] * x[p - 1] + cy[p] * x[p + nx] + cy[p - nx] * x[p - nx] +
                cz[p] * x[p + nxy] + cz[p - nxy] * x[p - nxy]) *
               inv[p];
    }
}

// coarse := the full-weighting sum of the fine values around each coarse
// interior point (the transpose of the trilinear prolongation).
void RestrictToCoarse(const Level &F, const float *fine, const Level &C, float *coarse) {
  const long fx = F.nx, fxy = F.nx * F.ny;
  for (long K = 1; K < C.nz - 1; K++)
    for (long J = 1; J < C.ny - 1; J++)
      for (long I = 1; I < C.nx - 1; I++) {
        const long centre = 2 * K * fxy + 2 * J * fx + 2 * I;
        float sum = 0;
        for (long dk = -1; dk <= 1; dk++)
          for (long dj = -1; dj <= 1; dj++) {
            const float w = (dk ? 0.5f : 1.0f) * (dj ? 0.5f : 1.0f);
            const float *f = fine + centre + dk * fxy + dj * fx;
            sum += w * (0.5f * f[-1] + f[0] + 0.5f * f[1]);
          }
        coarse[(K * C.ny + J) * C.nx + I] = sum;
      }
}

// fine += the trilinear interpolation of coarse at the fine interior points
// (fine point 2I sits on coarse point I; coarse faces are zero).
void ProlongAdd(const Level &C, const float *coarse, const Level &F, float *fine) {
  const long cx = C.nx, cxy = C.nx * C.ny;
  for (long k = 1; k < F.nz - 1; k++) {
    const long k0 = k >> 1, k1 = (k + 1) >> 1;
    for (long j = 1; j < F.ny - 1; j++) {
      const long j0 = j >> 1, j1 = (j + 1) >> 1;
      const float *c00 = coarse + k0 * cxy + j0 * cx, *c01 = coarse + k0 * cxy + j1 * cx,
                  *c10 = coarse + k1 * cxy + j0 * cx, *c11 = coarse + k1 * cxy + j1 * cx;
      float *row = fine + (k * F.ny + j) * F.nx;
      for (long i = 1; i < F.nx - 1; i++) {
        const long i0 = i >> 1, i1 = (i + 1) >> 1;
        row[i] += 0.125f * (c00[i0] + c00[i1] + c01[i0] + c01[i1] + c10[i0] + c10[i1] + c11[i0] + c11[i1]);
      }
    }
  }
}

// The couplings of the grid of half the resolution: two fine bonds in series
// (harmonic), averaged across with the full-weighting weights, scaled as the
// Galerkin product of the transfer operators scales them (twice the coarse
// bond's own value in three dimensions).
void CoarsenCouplings(const Level &F, Level *C) {
  const long fn[3] = {F.nx, F.ny, F.nz}, cn[3] = {C->nx, C->ny, C->nz};
  const long fstride[3] = {1, F.nx, F.nx * F.ny};
  const std::vector<float> *fc[3] = {&F.cx, &F.cy, &F.cz};
  std::vector<float> *cc[3] = {&C->cx, &C->cy, &C->cz};
  for (int a = 0; a < 3; a++) {
    const int b = (a + 1) % 3, c = (a + 2) % 3;
    const float *fine = fc[a]->data();
    float *out = cc[a]->data();
    long at[3];
    for (at[2] = 0; at[2] < cn[2]; at[2]++)
      for (at[1] = 0; at[1] < cn[1]; at[1]++)
        for (at[0] = 0; at[0] < cn[0]; at[0]++) {
          if (at[a] + 1 >= cn[a]) continue;  // no bond beyond the last point
          const long along = 2 * at[a];
          const bool second = along + 1 <= fn[a] - 2;
          float sum = 0;
          for (long db = -1; db <= 1; db++)
            for (long dc = -1; dc <= 1; dc++) {
              const long pb = std::min(std::max(2 * at[b] + db, 0L), fn[b] - 1);
              const long pc = std::min(std::max(2 * at[c] + dc, 0L), fn[c] - 1);
              const long p = along * fstride[a] + pb * fstride[b] + pc * fstride[c];
              const float e1 = fine[p], e2 = second ? fine[p + fstride[a]] : e1;
              const float series = e1 + e2 > 0 ? e1 * e2 / (e1 + e2) : 0.0f;
              sum += (db ? 0.25f : 0.5f) * (dc ? 0.25f : 0.5f) * series;
            }
          out[(at[2] * cn[1] + at[1]) * cn[0] + at[0]] = 4 * sum;
        }
  }
}

void UpdateInverse(Level *L) {
  const long nx = L->nx, nxy = L->nx * L->ny;
  for (long k = 1; k < L->nz - 1; k++)
    for (long j = 1; j < L->ny - 1; j++)
      for (long p = k * nxy + j * nx + 1; p < k * nxy + j * nx + nx - 1; p++) {
        const float d = L->cx[p] + L->cx[p - 1] + L->cy[p] + L->cy[p - nx] + L->cz[p] + L->cz[p - nxy] +
                        (L->screen.empty() ? 0.0f : L->screen[p]);
        L->inverse[p] = d > 0 ? 1 / d : 0.0f;
      }
}

// The coarse grids below levels[0] (whose couplings are set): halving while
// every axis keeps more than a few points.
void BuildHierarchy(std::vector<Level> *levels) {
  while (true) {
    const Level &F = levels->back();
    if (std::min({F.nx, F.ny, F.nz}) < 11 || levels->size() == levels->capacity()) break;
    Level C;
    AllocateLevel(&C, F.nx / 2 + 1, F.ny / 2 + 1, F.nz / 2 + 1, false, true);
    CoarsenCouplings(F, &C);
    levels->push_back(std::move(C));
  }
}

// The screening of every level from the fine one's, then the diagonals.
void UpdateScreening(std::vector<Level> *levels) {
  for (size_t l = 1; l < levels->size() && !levels->front().screen.empty(); l++)
    RestrictToCoarse((*levels)[l - 1], (*levels)[l - 1].screen.data(), (*levels)[l], (*levels)[l].screen.data());
  for (Level &L : *levels) UpdateInverse(&L);
}

void ZeroInterior(const Level &L, float *x) {
  for (long k = 1; k < L.nz - 1; k++)
    for (long j = 1; j < L.ny - 1; j++) std::fill(x + (k * L.ny + j) * L.nx + 1, x + (k * L.ny + j) * L.nx + L.nx - 1, 0.0f);
}

// x := an approximate solution of A x = rhs on level l by one V-cycle from
// zero.  The sweeps after the correction run in the reverse colour order of
// those before it, so the cycle is a symmetric operator, as the conjugate
// gradients need.
void VCycle(std::vector<Level> &levels, size_t l, const float *rhs, float *x) {
  Level &L = levels[l];
  ZeroInterior(L, x);
  if (l + 1 == levels.size()) {
    for (int s = 0; s < kCoarsestSweeps; s++) {
      SweepColour(L, rhs, x, 0), SweepColour(L, rhs, x, 1);
      SweepColour(L, rhs, x, 1), SweepColour(L, rhs, x, 0);
    }
    return;
  }
  for (int s = 0; s < kSmoothings; s++) SweepColour(L, rhs, x, 0), SweepColour(L, rhs, x, 1);
  ApplyStencil(L, x, L.res.data(), L.Screen());
  const long nx = L.nx, nxy = L.nx * L.ny;
  for (long k = 1; k < L.nz - 1; k++)
    for (long j = 1; j < L.ny - 1; j++)
      for (long p = k * nxy + j * nx + 1; p < k * nxy + j * nx + nx - 1; p++) L.res[p] = rhs[p] - L.res[p];
  Level &C = levels[l + 1];
  RestrictToCoarse(L, L.res.data(), C, C.rhs.data());
  VCycle(levels, l + 1, C.rhs.data(), C.x.data());
  ProlongAdd(C, C.x.data(), L, x);
  for (int s = 0; s < kSmoothings; s++) SweepColour(L, rhs, x, 1), SweepColour(L, rhs, x, 0);
}

// Sums over the interior points.
double Dot(const Level &L, const float *a, const float *b) {
  const long nx = L.nx, nxy = L.nx * L.ny;
  double sum = 0;
  for (long k = 1; k < L.nz - 1; k++)
    for (long j = 1; j < L.ny - 1; j++) {
      float row = 0;  // a row in single precision, the rows in double
      for (long p = k * nxy + j * nx + 1; p < k * nxy + j * nx + nx - 1; p++) row += a[p] * b[p];
      sum += row;
    }
  return sum;
}

// The charged points' source term (index, value) in index order.
using Sources = std::vector<std::pair<size_t, float>>;

// r := sources - A phi - the ions' response at phi (the truncated series of
// sinh phi; ions null without them), faces of phi included as fixed values;
// the norm of r.
double NonlinearResidual(const Level &L, const float *ions, const Sources &sources, const float *phi, float *r) {
  ApplyStencil(L, phi, r, nullptr);
  const long nx = L.nx, nxy = L.nx * L.ny;
  for (long k = 1; k < L.nz - 1; k++)
    for (long j = 1; j < L.ny - 1; j++)
      for (long p = k * nxy + j * nx + 1; p < k * nxy + j * nx + nx - 1; p++) {
        const float x = phi[p] * phi[p] / 6;
        r[p] = -r[p] - (ions ? ions[p] * phi[p] * (1 + x + 0.3f * x * x) : 0.0f);
      }
  for (const auto &s : sources) r[s.first] += s.second;
  return std::sqrt(Dot(L, r, r));
}

// Adds k / max(r, 0.01) to every face value, r the face point's distance
// from the charge: four points at a time where the processor has SSE (the
// same correctly rounded roots and quotients, so the same sums).
void AddCoulombToFaces(const PointCharge &pc, float k, const float *fx, const float *fy, const float *fz,
                       size_t faces, float *value) {
  size_t f = 0;
#if defined(__SSE2__)
  const __m128 cx = _mm_set1_ps(pc.x), cy = _mm_set1_ps(pc.y), cz = _mm_set1_ps(pc.z);
  const __m128 kk = _mm_set1_ps(k), floor = _mm_set1_ps(0.01f);
  for (; f + 4 <= faces; f += 4) {
    const __m128 dx = _mm_sub_ps(_mm_loadu_ps(fx + f), cx), dy = _mm_sub_ps(_mm_loadu_ps(fy + f), cy),
                 dz = _mm_sub_ps(_mm_loadu_ps(fz + f), cz);
    const __m128 d2 = _mm_add_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)), _mm_mul_ps(dz, dz));
    const __m128 term = _mm_div_ps(kk, _mm_max_ps(_mm_sqrt_ps(d2), floor));
    _mm_storeu_ps(value + f, _mm_add_ps(_mm_loadu_ps(value + f), term));
  }
#endif
  for (; f < faces; f++) {
    const float dx = fx[f] - pc.x, dy = fy[f] - pc.y, dz = fz[f] - pc.z;
    value[f] += k / std::max(std::sqrt(dx * dx + dy * dy + dz * dz), 0.01f);
  }
}

short NoMemoryForSolve(uint8_t *flags) {
  free(flags);
  ShowMessage("Not enough Memory for PB-Calculation (DelPhi).", false);
  messageLine[0] = 0;
  return -1;
}

}  // namespace

short SolvePoissonBoltzmann(short layer, unsigned short slot) {
  if (layer < 0 || layer > lastLayerIndex || slot >= kMapSlotCount || !mapSlots[slot].values) return -1;
  MapSlot &s = mapSlots[slot];
  snprintf(messageLine, sizeof messageLine, "%s", "Setup PB-computation.");
  const float scale = s.potentialScale, level = s.level1, h = 1.0f / scale;
  const float epsS = solventDielectric, es = epsS / kCoulombKT, ep = proteinDielectric / kCoulombKT;
  const float kappa = 3.3f * std::sqrt(std::fabs(ionicStrength)) / std::sqrt(epsS);
  const bool ions = ionicStrength > 0;
  // The Debye term of one point: es kappa^2 h^2 per unit potential.
  const float debye = es * kappa * kappa * h * h;

  const long sx = s.size[0], sy = s.size[1], sz = s.size[2], sxy = sx * sy;
  const size_t n = size_t(sxy) * size_t(sz);
  std::vector<Level> levels;
  std::vector<float> ionTerm, r, z, p, q, step;
  Sources sources;
  // The faces: their points, listed for the boundary sums.
  std::vector<size_t> facePoints;
  std::vector<float> faceX, faceY, faceZ, faceValue;
  uint8_t *flags = static_cast<uint8_t *>(calloc(n, 1));
  bool memory = flags != nullptr;
  if (memory) {
    try {  // the work arrays: the library's allocation failure stays in here
      levels.reserve(32);  // the fine level is held by reference while the coarse ones are added
      levels.emplace_back();
      AllocateLevel(&levels[0], sx, sy, sz, true, ions);
      for (std::vector<float> *v : {&r, &z, &p, &q}) v->assign(n, 0.0f);
      if (ions) step.assign(n, 0.0f), ionTerm.assign(n, 0.0f);  // a Newton step is kept to be shortened
      const size_t faces = n - size_t(sx - 2) * size_t(sy - 2) * size_t(sz - 2);
      for (std::vector<float> *v : {&faceX, &faceY, &faceZ, &faceValue}) v->reserve(faces);
      facePoints.reserve(faces);
    } catch (const std::bad_alloc &) {
      memory = false;
    }
  }
  if (!memory) return NoMemoryForSolve(flags);
  const long offsets[6] = {1, -1, sx, -sx, sxy, -sxy};
  float *phi = s.values;
  const size_t first = size_t(sxy + sx + 1), last = n - size_t(sx + sxy + 1);
  for (size_t i = first; i < last; i++) {
    uint8_t f = 0;
    for (int b = 0; b < 6; b++)
      if (phi[i] + phi[i + offsets[b]] < 2 * level) f |= uint8_t(1 << b);
    if (phi[i] > level + 0.1f) f |= kIons;
    flags[i] = f;
  }
  for (long k = 0; k < sz; k++)
    for (long j = 0; j < sy; j++)
      for (long i = 0; i < sx; i++)
        if (i == 0 || j == 0 || k == 0 || i == sx - 1 || j == sy - 1 || k == sz - 1) {
          flags[size_t(k * sxy + j * sx + i)] = kBoundary;
          facePoints.push_back(size_t(k * sxy + j * sx + i));
          faceX.push_back(h * (i + s.firstIndex[0]));
          faceY.push_back(h * (j + s.firstIndex[1]));
          faceZ.push_back(h * (k + s.firstIndex[2]));
        }
  faceValue.assign(facePoints.size(), 0.0f);
  // A bond's dielectric as both of its points see it: the inside test is
  // symmetric, so the stencil is too; a face point's bonds come from its
  // interior neighbour.
  Level &fine = levels[0];
  for (long k = 0; k < sz; k++)
    for (long j = 0; j < sy; j++)
      for (long i = 0; i < sx; i++) {
        const size_t at = size_t(k * sxy + j * sx + i);
        float *coupling[3] = {&fine.cx[at], &fine.cy[at], &fine.cz[at]};
        const bool inAxis[3] = {i + 1 < sx, j + 1 < sy, k + 1 < sz};
        for (int a = 0; a < 3; a++) {
          if (!inAxis[a]) continue;
          const size_t next = at + size_t(offsets[2 * a]);
          bool inside;
          if (!(flags[next] & kBoundary)) inside = flags[next] >> (2 * a + 1) & 1;
          else inside = flags[at] >> (2 * a) & 1;
          *coupling[a] = inside ? ep : es;
        }
        if (ions) ionTerm[at] = !(flags[at] & kBoundary) && (flags[at] & kIons) ? debye : 0.0f;
      }
  try {
    BuildHierarchy(&levels);
  } catch (const std::bad_alloc &) {
    memory = false;
  }
  if (!memory) return NoMemoryForSolve(flags);
  std::fill(phi, phi + n, 0.0f);

  std::vector<PointCharge> charges;
  LayerCharges(layer, ReportStrangeCharge, &charges);
  ProgressGate gate{};
  SetUpProgressWindow(kProgressKind, double(charges.size()) + 10, 0);
  short result = 0;
  float *charge = z.data();  // free until the solve
  const size_t faces = facePoints.size();
  for (size_t c = 0; c < charges.size() && result == 0; c++) {
    const PointCharge &pc = charges[c];
    int32_t corner[3] = {0, 0, 0};
    SpreadChargeOnGrid(pc.q, pc.x * scale, pc.y * scale, pc.z * scale, slot, charge, corner);
    const float k = pc.q * kCoulombKT / epsS;
    float *value = faceValue.data();
    const float *fx = faceX.data(), *fy = faceY.data(), *fz = faceZ.data();
    if (ions) {
      for (size_t f = 0; f < faces; f++) {
        const float dx = fx[f] - pc.x, dy = fy[f] - pc.y, dz = fz[f] - pc.z;
        const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
        value[f] += k * std::exp(-kappa * d) / std::max(d, 0.01f);
      }
    } else {
      AddCoulombToFaces(pc, k, fx, fy, fz, faces, value);
    }
    if (ProgressCancelled(&gate, kProgressKind, double(charges.size()) + 10, double(c + 1))) result = -1;
  }
  for (size_t f = 0; f < faces; f++) phi[facePoints[f]] = faceValue[f];
  // The charged points' source term: 4 pi times the charge per step.
  try {
    for (size_t i = 0; i < n; i++)
      if (charge[i] != 0) sources.emplace_back(i, scale * kFourPi * charge[i]);
  } catch (const std::bad_alloc &) {
    DisposeProgressWindow();
    return NoMemoryForSolve(flags);
  }
  std::fill(z.begin(), z.end(), 0.0f);

  s.level1 = 1.6f;
  s.level2 = -1.6f;
  s.level1Shown = s.level2Shown = 1;
  s.colour1 = RGBColor{0, 0, 65535};
  s.colour2 = RGBColor{65535, 0, 0};
  s.sigma = 1.0f;
  s.displayMode = 0;
  for (int a = 0; a < 3; a++) s.shownFirst[a] = s.firstIndex[a], s.shownLast[a] = s.lastIndex[a];

  // Conjugate gradients preconditioned by a multigrid V-cycle; with ions,
  // inside Newton steps on the nonlinear term.  The potential is updated in
  // the slot as it goes, so a redraw shows the current state.
  float shift = 999.0f;
  int cycles = 0;
  bool converged = false;
  ProgressGate relaxGate{};
  double norm = 0, target = 0;
  if (result == 0) {
    norm = NonlinearResidual(fine, ions ? ionTerm.data() : nullptr, sources, phi, r.data());
    target = kTolerance * norm;
    converged = norm <= target;  // nothing to solve
  }
  bool stop = result != 0 || converged || !(norm == norm);
  while (!stop) {
    // The Newton step's stencil: the derivative of the ions' response.
    for (size_t i = 0; ions && i < n; i++) {
      const float x = phi[i] * phi[i];
      fine.screen[i] = ionTerm[i] * (1 + x / 2 + x * x / 24);
    }
    UpdateScreening(&levels);
    // Without ions one solve is the answer; with them each Newton step is
    // solved roughly, the last ones to the tolerance.
    const double inner = ions ? std::max(0.05 * norm, 0.5 * target) : target;
    std::fill(step.begin(), step.end(), 0.0f);
    VCycle(levels, 0, r.data(), z.data());
    p = z;
    double rz = Dot(fine, r.data(), z.data()), rnorm = norm;
    while (rnorm > inner) {
      ApplyStencil(fine, p.data(), q.data(), fine.Screen());
      const double pq = Dot(fine, p.data(), q.data());
      if (!(pq > 0)) break;  // a breakdown: the residual check below decides
      const float alpha = float(rz / pq);
      float most = 0;
      for (size_t i = first; i < last; i++) {  // p and q are zero on the faces
        const float d = alpha * p[i];
        phi[i] += d;
        if (ions) step[i] += d;
        r[i] -= alpha * q[i];
        most = std::max(most, std::fabs(d));
      }
      shift = most;
      rnorm = std::sqrt(Dot(fine, r.data(), r.data()));
      cycles++;
      snprintf(messageLine, sizeof messageLine, "Cycle : %d  Max. Shift: %.3f", cycles, shift);
      if (pbUpdateDisplay && cycles > 10 && pbUpdateCycles && cycles % pbUpdateCycles == 0) RedrawGraphicWindow();
      if (ProgressCancelled(&relaxGate, kProgressKind, kMaxCycles, cycles)) {
        if (shift > 0.02f) result = -1;
        stop = true;
        break;
      }
      if (cycles >= kMaxCycles || !(rnorm == rnorm)) break;
      VCycle(levels, 0, r.data(), z.data());
      const double rzNext = Dot(fine, r.data(), z.data());
      const float beta = float(rzNext / rz);
      rz = rzNext;
      for (size_t i = first; i < last; i++) p[i] = z[i] + beta * p[i];
    }
    // The true residual; a Newton step that raised it is halved.
    double next = NonlinearResidual(fine, ions ? ionTerm.data() : nullptr, sources, phi, r.data());
    for (int halving = 0; ions && !stop && halving < 8 && !(next < norm); halving++) {
      const float part = 0.5f / float(1 << halving);
      for (size_t i = first; i < last; i++) phi[i] -= part * step[i];
      next = NonlinearResidual(fine, ions ? ionTerm.data() : nullptr, sources, phi, r.data());
    }
    const bool progress = next < norm;
    norm = next;
    // Stalled within ten times the target, the residual is at what the
    // single-precision grid can hold: that is the answer.
    converged = norm <= target || (!progress && norm <= 10 * target);
    if (converged || cycles >= kMaxCycles || !progress) stop = true;
  }
  free(flags);
  DisposeProgressWindow();
  if (result == 0) {
    if (converged) {
      ShowMessageNumber("Converged. Iterations needed :", cycles, false);
    } else {
      char text[160];
      snprintf(text, sizeof text, "Not converged. Max shift of %.3f after Cycle: %d. Keep this Potential Map?", shift,
               cycles);
      if (!AskYesNo(text)) result = -1;
    }
  }
  messageLine[0] = 0;
  return result;
}
