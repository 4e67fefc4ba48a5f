// The Poisson-Boltzmann solver: charges spread onto a dielectric grid, a
// Debye-Hueckel boundary on the grid's faces, a Coulomb starting guess near
// each charge, then Jacobi relaxation with two buffers.
#include "surfaces/poisson.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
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
constexpr int kMaxCycles = 2000;
constexpr float kConverged = 0.0015f;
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
  int radius = int(std::fabs(500.0f / epsS * scale));
  if (radius != 0 && radius < 20) radius = 20;
  // The relaxation stops on a small shift per cycle, which a slowly filling
  // far field also shows: every point starts from the Coulomb guess.
  if (radius != 0) radius = std::max({radius, s.size[0], s.size[1], s.size[2]});

  const long sx = s.size[0], sy = s.size[1], sz = s.size[2], sxy = sx * sy;
  const size_t n = size_t(sxy) * size_t(sz);
  float *charge = static_cast<float *>(calloc(n, sizeof(float)));
  uint8_t *flags = static_cast<uint8_t *>(calloc(n, 1));
  if (!charge || !flags) {
    free(charge);
    free(flags);
    ShowMessage("Not enough Memory for PB-Calculation (DelPhi).", false);
    messageLine[0] = 0;
    return -1;
  }
  float table[7];
  for (int v = 0; v <= 6; v++) table[v] = 1.0f / (es * (6 - v) + ep * v);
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
        if (i == 0 || j == 0 || k == 0 || i == sx - 1 || j == sy - 1 || k == sz - 1)
          flags[size_t(k * sxy + j * sx + i)] = kBoundary;
  std::fill(phi, phi + n, 0.0f);

  std::vector<PointCharge> charges;
  LayerCharges(layer, ReportStrangeCharge, &charges);
  ProgressGate gate{};
  SetUpProgressWindow(kProgressKind, double(charges.size()) + 10, 0);
  short result = 0;
  for (size_t c = 0; c < charges.size() && result == 0; c++) {
    const PointCharge &q = charges[c];
    int32_t corner[3] = {0, 0, 0};
    SpreadChargeOnGrid(q.q, q.x * scale, q.y * scale, q.z * scale, slot, charge, corner);
    const float k = q.q * kCoulombKT / epsS;
    auto term = [&](long i, long j, long kk, float floor) {
      const float dx = h * (i + s.firstIndex[0]) - q.x, dy = h * (j + s.firstIndex[1]) - q.y,
                  dz = h * (kk + s.firstIndex[2]) - q.z;
      const float r = std::sqrt(dx * dx + dy * dy + dz * dz);
      return k * (ions ? std::exp(-kappa * r) : 1.0f) / std::max(r, floor);
    };
    for (long kk = 0; kk < sz; kk++)
      for (long j = 0; j < sy; j++)
        for (long i = 0; i < sx; i++) {
          const size_t at = size_t(kk * sxy + j * sx + i);
          if (flags[at] & kBoundary) phi[at] += term(i, j, kk, 0.01f);
        }
    if (radius) {
      long from[3], to[3];
      const long size[3] = {sx, sy, sz};
      for (int a = 0; a < 3; a++) {
        const long centre = corner[a] - s.firstIndex[a];
        from[a] = std::max(1L, centre - radius);
        to[a] = std::min(size[a] - 2, centre + radius);
      }
      for (long kk = from[2]; kk <= to[2]; kk++)
        for (long j = from[1]; j <= to[1]; j++)
          for (long i = from[0]; i <= to[0]; i++) phi[size_t(kk * sxy + j * sx + i)] += term(i, j, kk, 0.5f);
    }
    if (ProgressCancelled(&gate, kProgressKind, double(charges.size()) + 10, double(c + 1))) result = -1;
  }

  // The charged points: their source term, listed in index order.
  std::vector<std::pair<size_t, float>> sources;
  for (size_t i = 0; i < n && result == 0; i++) {
    if (charge[i] == 0) continue;
    int v = 0;
    for (int b = 0; b < 6; b++) v += flags[i] >> b & 1;
    sources.emplace_back(i, scale * table[v] * kFourPi * charge[i]);
  }
  // The second buffer: the faces' values, 0 elsewhere.
  float *next = charge;
  for (size_t i = 0; i < n; i++) next[i] = flags[i] & kBoundary ? phi[i] : 0.0f;

  s.level1 = 1.6f;
  s.level2 = -1.6f;
  s.level1Shown = s.level2Shown = 1;
  s.colour1 = RGBColor{0, 0, 65535};
  s.colour2 = RGBColor{65535, 0, 0};
  s.sigma = 1.0f;
  s.displayMode = 0;
  for (int a = 0; a < 3; a++) s.shownFirst[a] = s.firstIndex[a], s.shownLast[a] = s.lastIndex[a];

  float shift = 999.0f;
  int cycles = 0;
  ProgressGate relaxGate{};
  while (result == 0 && cycles < kMaxCycles && shift > kConverged) {
    shift = 0;
    size_t source = 0;
    while (source < sources.size() && sources[source].first < first) source++;
    for (size_t i = first; i < last; i++) {
      const uint8_t f = flags[i];
      if (f & kBoundary) {
        next[i] = phi[i];
        continue;
      }
      float sum = 0;
      int v = 0;
      for (int b = 0; b < 6; b++) {
        const bool inside = f >> b & 1;
        v += inside;
        sum += phi[i + offsets[b]] * (inside ? ep : es);
      }
      float cq = 0;
      if (source < sources.size() && sources[source].first == i) cq = sources[source++].second;
      float value;
      if (!ions) {
        value = cq + sum * table[v];
      } else {
        const float e = ep * v + es * (6 - v), x = phi[i] * phi[i] / 6;
        const float k = f & kIons ? debye : 0.0f;
        value = (cq * e + sum) / (e + (1 + x + 0.3f * x * x) * k);
      }
      shift = std::max(shift, std::fabs(value - phi[i]));
      next[i] = value;
    }
    std::swap(phi, next);
    cycles++;
    snprintf(messageLine, sizeof messageLine, "Cycle : %d  Max. Shift: %.3f", cycles, shift);
    if (pbUpdateDisplay && cycles > 10 && pbUpdateCycles && cycles % pbUpdateCycles == 0) RedrawGraphicWindow();
    if (ProgressCancelled(&relaxGate, kProgressKind, kMaxCycles, cycles)) {
      if (shift > 0.02f) result = -1;
      break;
    }
  }
  // The relaxed values belong in the slot's own block.
  if (phi != s.values) memcpy(s.values, phi, n * sizeof(float));
  free(charge);
  free(flags);
  DisposeProgressWindow();
  if (result == 0) {
    if (shift <= kConverged) {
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
