// Potential maps: the DelPhi/GRASP phimap reader, the empty Coulomb grid
// around a layer, and the direct Coulomb sum onto grids and surface vertices.
#include "surfaces/potential.h"
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#include "model/frames.h"
#include "model/geometry.h"
#include "model/layers.h"
#include "model/notices.h"
#include "model/progressgate.h"
#include "model/records.h"
#include "model/settings.h"

namespace {

constexpr short kReadProgress = 32;     // "Progress..."
constexpr short kCoulombProgress = 33;  // "Computing Electrostatic Potential..."
// The length fits a 65-point cube: 110 bytes ahead of the values, 65 * 65 * 65 * 4 = 1098500 bytes
// of values, then 52 closing bytes. The trailer offset is 20 bytes short of the end, so its 16
// bytes stop 4 bytes before it.
constexpr long kFixedLayoutLength = 1098662;
constexpr long kFixedLayoutTrailer = 1098642;
constexpr int kFixedLayoutPoints = 65;
constexpr long kValuesAt = 110;
const char kNotPhimap[] = "This is not a valid DelPhi / GRASP potential map.";

// Shifts assemble the bits by value, so the result does not depend on the host's byte order. The
// casts come before the shifts because a plain unsigned char promotes to int, where a top byte of
// 0x80 or more would run into the sign bit. memcpy then reinterprets the bits without breaking
// aliasing rules.
float BigEndianFloat(const unsigned char *b) {
  uint32_t u = uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
  float f;
  memcpy(&f, &u, 4);
  return f;
}

int32_t BigEndianInt(const unsigned char *b) {
  return int32_t(uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3]);
}

bool ReadAt(FILE *f, long at, void *buf, size_t n) {
  return fseek(f, at, SEEK_SET) == 0 && fread(buf, 1, n, f) == n;
}

// n * n * n * 4 bytes without overflow; false when it does not fit.
bool GridBytes(size_t n, size_t *bytes) {
  // Each product is tested by division before a later term forms it, so the order of the tests
  // matters, and n == 0 goes first to keep the divisions valid. For n = 65 the result is 1098500.
  if (n == 0 || n > SIZE_MAX / n || n * n > SIZE_MAX / n || n * n * n > SIZE_MAX / 4) return false;
  *bytes = n * n * n * 4;
  return true;
}

// Call this only after firstIndex, lastIndex, gridStep and intervals are set, since the shown
// range and the cell edges are copied from them. With 64 intervals of 0.5 the edge is 32. The
// second level mirrors the first, so one contour lies on each side of zero.
void SetPotentialDisplay(MapSlot &s, float level) {
  s.spaceGroup = 0;
  s.displayMode = 0;
  s.sigma = 1.0f;
  s.level1 = level;
  s.level2 = -level;
  s.level1Shown = s.level2Shown = 1;
  s.colour1 = RGBColor{0, 0, 65535};
  s.colour2 = RGBColor{65535, 0, 0};
  for (int a = 0; a < 3; a++) {
    s.shownFirst[a] = s.firstIndex[a];
    s.shownLast[a] = s.lastIndex[a];
    s.cell[a] = s.gridStep[a] * s.intervals[a];
    s.cell[a + 3] = 90;
  }
}

void NameAfterLayer(MapSlot &s, short layer) {
  snprintf(s.name, sizeof s.name, "%.8s.pot", layerTable[layer].name);
}

// The factors are widened before multiplying so that the product is formed in size_t and not in
// the narrower type of the sizes.
size_t SlotPoints(const MapSlot &s) { return size_t(s.size[0]) * size_t(s.size[1]) * size_t(s.size[2]); }

// The atoms of layer in its file frame, each with its charge: the frame
// brought up to date first.
template <typename ChargeOf>
void CollectCharges(short layer, ChargeOf chargeOf, std::vector<PointCharge> *out) {
  Layer &L = layerTable[layer];
  // Must precede the loop, which reads orientationInverse and orientationShift to carry the atoms
  // into the file frame.
  UpdateLayerMatrix(layer);
  for (uint16_t gi = 0; gi < L.groupCount; gi++) {
    const Group *g = L.groups[gi];
    if (!g) continue;
    const Point3D *p = GroupAtoms(g);
    for (uint16_t a = 0; a < AllAtoms(g); a++) {
      float q = chargeOf(gi, g, a);
      if (q == 0 || IsMissing(p[a])) continue;  // a missing atom has no place to sum from
      Point3D f = ToFrame(p[a], &L.orientationInverse, L.orientationShift);
      out->push_back(PointCharge{q, float(f.x), float(f.y), float(f.z)});
    }
  }
}

// The points a Coulomb run sums onto: the slot's grid (x fastest) and the
// layer's vertices.
void GridPoints(const MapSlot &s, std::vector<float> *xyz) {
  xyz->reserve(SlotPoints(s) * 3);
  for (int k = s.firstIndex[2]; k <= s.lastIndex[2]; k++)
    for (int j = s.firstIndex[1]; j <= s.lastIndex[1]; j++)
      for (int i = s.firstIndex[0]; i <= s.lastIndex[0]; i++) {
        xyz->push_back(float(s.gridStep[0] * i));
        xyz->push_back(float(s.gridStep[1] * j));
        xyz->push_back(float(s.gridStep[2] * k));
      }
}

// Where a Coulomb run sums to: the slot's grid ("Keep Map") and the layer's
// vertices ("Map Potential to Surface").  False after saying why when the
// surface is asked for and there is neither.
bool CoulombTargets(short slot, short layer, bool *toGrid, bool *toSurface) {
  const Layer &L = layerTable[layer];
  *toGrid = keepPotentialMap && slot >= 0 && slot < kMapSlotCount && mapSlots[slot].values;
  *toSurface = mapPotentialToSurface && L.surfaceVertices && L.vertexCount > 0;
  if (mapPotentialToSurface && !*toSurface && !*toGrid) {
    ShowMessage("Error: No surface for potential calculation loaded.", false);
    return false;
  }
  return true;
}

// The shared run of both Coulomb routines over the given charges.
short SumCharges(short slot, short layer, bool toGrid, bool toSurface, std::vector<PointCharge> &charges) {
  Layer &L = layerTable[layer];
  MapSlot *s = toGrid ? &mapSlots[slot] : nullptr;
  // AddCoulombSum divides by this, so a charge q at distance d contributes q * kCoulombKT /
  // (solventDielectric * d).
  const float factor = solventDielectric / kCoulombKT;
  std::vector<float> grid, vertices;
  if (toGrid) GridPoints(*s, &grid);
  if (toSurface) {
    vertices.resize(size_t(L.vertexCount) * 3);
    for (uint32_t v = 0; v < L.vertexCount; v++)
      for (int a = 0; a < 3; a++) vertices[3 * v + a] = L.surfaceVertices[v].position[a];
  }
  // Sums build up in double and are narrowed to float once at the end, so that many small
  // contributions are not lost to rounding. A target that was not asked for has zero points, and
  // its calls and copy loops do nothing.
  std::vector<double> gridSum(grid.size() / 3, 0.0), vertexSum(vertices.size() / 3, 0.0);
  ProgressGate gate{};
  SetUpProgressWindow(kCoulombProgress, double(charges.size()), 0);
  short result = 0;
  // Charges go in one at a time so that progress can be shown and a cancel noticed between them.
  // After a cancel the copying below still runs, for the grid as well as the vertices, and the
  // result is 1.
  for (size_t c = 0; c < charges.size(); c++) {
    AddCoulombSum(&charges[c], 1, grid.data(), gridSum.size(), factor, gridSum.data());
    AddCoulombSum(&charges[c], 1, vertices.data(), vertexSum.size(), factor, vertexSum.data());
    if (ProgressCancelled(&gate, kCoulombProgress, double(charges.size()), double(c + 1))) {
      result = 1;
      break;
    }
  }
  // A cancelled run leaves the partial sums on the vertices.
  if (toGrid)
    for (size_t i = 0; i < gridSum.size(); i++) s->values[i] = float(gridSum[i]);
  for (size_t v = 0; v < vertexSum.size(); v++) L.surfaceVertices[v].potential = float(vertexSum[v]);
  DisposeProgressWindow();
  return result;
}

void ReportStrangeCharge(float q) { ShowMessageNumber("Strange atom charge found - ignored. ", long(q), false); }

}  // namespace

// Compares only the characters of text, so data may continue after the match. If data ends early,
// its terminator differs from the next character of text and stops the loop.
short TextAt(const char *data, const char *text, short index) {
  for (size_t i = 0; text[i]; i++)
    if (data[size_t(index) + i] != text[i]) return 0;
  return 1;
}

// name must have room for the whole path with its terminator, since a path without a slash is
// copied entire. "/tmp/a.phi" gives "a.phi" and 5, while a path whose only slash is the leading
// one keeps it.
short BaseName(const char *path, char *name) {
  const char *slash = strrchr(path, '/');
  const char *start = slash && slash != path ? slash + 1 : path;
  size_t n = strlen(start);
  memcpy(name, start, n + 1);
  return short(n);
}

short ReadPhimap(const char *path) {
  if (currentMapSlot >= kMapSlotCount) return 1;
  MapSlot &s = mapSlots[currentMapSlot];
  FILE *f = fopen(path, "rb");
  if (!f) return 1;
  char base[1024];
  if (strlen(path) < sizeof base) {
    BaseName(path, base);
    snprintf(s.name, sizeof s.name, "%.31s", base);
  }
  char label[11] = {}, tail[51] = {};
  unsigned char trailer[20];
  // A failed seek gives -1, which the minimum length below rejects before any offset is computed
  // from it.
  long length = fseek(f, 0, SEEK_END) == 0 ? ftell(f) : -1;
  bool ok = length >= kValuesAt + 50 && ReadAt(f, 32, label, 10) && ReadAt(f, length - 50, tail, 50);
  int layout = 0;
  if (ok && TextAt(label, "potential ", 0)) {
    // The fixed layout does not take a grid size from its trailer, only the scale and the three
    // midpoint coordinates, so 65 is assumed. The other layout has the same 16 bytes followed by
    // the grid size. The position of the closing text within the last 50 bytes tells the two
    // apart.
    if (length == kFixedLayoutLength && TextAt(tail, "end of phimap", 7)) {
      layout = 1;
      ok = ReadAt(f, kFixedLayoutTrailer, trailer, 16);
    } else if (TextAt(tail, "end of phimap", 3)) {
      layout = 2;
      ok = ReadAt(f, length - 24, trailer, 20);
    }
  }
  // An unrecognised layout leaves scale at 0 and so fails the next test. That test is written as
  // !(scale > 0) so that a NaN is refused too; an infinite scale passes it and is caught by
  // isfinite further down.
  const float scale = layout ? BigEndianFloat(trailer) : 0;
  const int32_t igrid = layout == 1 ? kFixedLayoutPoints : layout == 2 ? BigEndianInt(trailer + 16) : 0;
  size_t bytes = 0;
  // The values must lie wholly before the trailer: a short file is no phimap.
  if (!ok || !layout || igrid < 1 || !(scale > 0) || !GridBytes(size_t(igrid), &bytes) ||
      bytes > size_t(length) - size_t(kValuesAt)) {
    fclose(f);
    ShowMessage(kNotPhimap, false);
    return 1;
  }
  float mid[3];
  bool placed = std::isfinite(scale);
  for (int a = 0; a < 3; a++) {
    mid[a] = BigEndianFloat(trailer + 4 + 4 * a);
    // The grid's indices must fit: a midpoint that is no number or lies
    // beyond any molecule is no phimap's.
    placed = placed && std::isfinite(mid[a]) && std::fabs(double(mid[a]) * scale) < 1e8;
  }
  if (!placed) {
    fclose(f);
    ShowMessage(kNotPhimap, false);
    return 1;
  }
  s.potentialScale = scale;
  s.kind = int16_t(layout);
  // The writer puts its grid point i (1..igrid) at midpoint + (i - h) / scale,
  // h = (igrid + 1) / 2: our index of its first point is the nearest whole
  // multiple of the step.
  const int h = (igrid + 1) / 2;
  for (int a = 0; a < 3; a++) {
    s.potentialMidpoint[a] = mid[a];
    s.size[a] = igrid;
    // Adding 0.5 and taking the floor rounds to the nearest index for negative values too, where a
    // bare cast would round toward zero. With igrid 65, scale 2 and midpoint 10, h is 33 and 20 -
    // 33 + 1 + 0.5 = -11.5 gives -12; the last index is 52, and the midpoint falls on index 20,
    // the centre.
    s.firstIndex[a] = int32_t(std::floor(double(mid[a]) * scale - h + 1 + 0.5));
    s.lastIndex[a] = s.firstIndex[a] + igrid - 1;
    s.intervals[a] = igrid - 1;
    s.gridStep[a] = 1.0 / scale;
  }
  SetPotentialDisplay(s, 1.6f);
  s.ownerLayer = controlLayer;
  // The old values are released only after the header checks have passed, so a file refused by
  // them leaves the previous values allocated.
  free(s.values);
  s.values = static_cast<float *>(malloc(bytes));
  if (!s.values) {
    fclose(f);
    ShowMessage("Not enough Memory to load Map", false);
    return 1;
  }
  const size_t section = size_t(igrid) * size_t(igrid);
  // Holds one z section of raw bytes, so the file is converted plane by plane without a second
  // copy of the whole grid. Values keep the file's order.
  std::vector<unsigned char> raw(section * 4);
  ProgressGate gate{};
  ok = fseek(f, kValuesAt, SEEK_SET) == 0;
  for (int z = 0; ok && z < igrid; z++) {
    ok = fread(raw.data(), 1, raw.size(), f) == raw.size();
    for (size_t i = 0; ok && i < section; i++) s.values[size_t(z) * section + i] = BigEndianFloat(&raw[4 * i]);
    ProgressCancelled(&gate, kReadProgress, igrid, z);  // the read does not stop for a held button
  }
  EndProgress(&gate);
  fclose(f);
  if (!ok) {
    ShowMessage(kNotPhimap, false);
    return 1;
  }
  return 0;
}

short InitPotentialMap(unsigned short slot) {
  if (slot >= kMapSlotCount) {
    ShowMessage("Maximum numer of Maps exceeded.", false);
    return 1;
  }
  const short layer = controlLayer;
  if (layer < 0 || layer > lastLayerIndex) return 1;
  MapSlot &s = mapSlots[slot];
  free(s.values);
  // Cleared at once because the returns below can leave the slot without a grid, and because it
  // makes the slot fail the cur.values test if it turns out to be cur itself.
  s.values = nullptr;
  Layer &L = layerTable[layer];
  UpdateLayerMatrix(layer);
  // The bounds start inverted, so lo stays above hi if no atom is found, which is what the check
  // after the loop detects.
  double lo[3] = {1e30, 1e30, 1e30}, hi[3] = {-1e30, -1e30, -1e30};
  for (uint16_t gi = 0; gi < L.groupCount; gi++) {
    const Group *g = L.groups[gi];
    if (!g) continue;
    const Point3D *p = GroupAtoms(g);
    for (uint16_t a = 0; a < AllAtoms(g); a++) {
      if (IsMissing(p[a])) continue;
      Point3D f = ToFrame(p[a], &L.orientationInverse, L.orientationShift);
      const double c[3] = {f.x, f.y, f.z};
      for (int k = 0; k < 3; k++) lo[k] = std::min(lo[k], c[k]), hi[k] = std::max(hi[k], c[k]);
    }
  }
  if (lo[0] > hi[0]) return 1;  // no atom with a position

  const MapSlot &cur = mapSlots[currentMapSlot < kMapSlotCount ? currentMapSlot : 0];
  bool shared = mapSlotCount > 0 && currentMapSlot != slot && cur.values && cur.kind != 0 &&
                cur.gridStep[0] == cur.gridStep[1] && cur.gridStep[1] == cur.gridStep[2] && cur.gridStep[0] > 0;
  // The atom centres, converted to grid steps, must lie within the index range on all three axes;
  // no margin around them is demanded.
  for (int a = 0; shared && a < 3; a++)
    shared = cur.firstIndex[a] <= lo[a] / cur.gridStep[a] && hi[a] / cur.gridStep[a] <= cur.lastIndex[a];
  if (shared && AskYesNo("Should we use the same Grid as the current Potential Map?.")) {
    // This copies the values pointer as well, so it has to be replaced straight away, or two slots
    // would hold the same block and freeing one would break the other.
    s = cur;
    s.values = static_cast<float *>(calloc(SlotPoints(cur), sizeof(float)));
    if (!s.values) {
      s.kind = 0;
      ShowMessage("Not enough Memory to initialize Map.", false);
      return 1;
    }
    s.kind = 3;
    s.ownerLayer = layer;
    NameAfterLayer(s, layer);
    s.potentialScale = float(1.0 / cur.gridStep[0]);
    return 0;
  }

  const double volume = std::trunc((hi[0] - lo[0]) * (hi[1] - lo[1]) * (hi[2] - lo[2]));
  // The larger the box around the atom centres, the coarser the grid, which limits the number of
  // points. Edges of 20 give 8000 and a step of 0.5, edges of 30 give 27000 and a step of 1, edges
  // of 40 give 64000 and a step of 2.
  const float scale = volume > 50000 ? 0.5f : volume > 10000 ? 1.0f : 2.0f;
  const double step = 1.0 / scale;
  s = MapSlot{};
  s.potentialScale = scale;
  s.kind = 3;
  for (int a = 0; a < 3; a++) {
    s.potentialMidpoint[a] = float((lo[a] + hi[a]) / 2);
    s.gridStep[a] = step;
    // Leaves about 15 steps beyond the atoms; the cast drops the fraction toward zero, so the
    // margin can be up to one step less. With step 0.5 and atoms from -10.3 to 10.3, -35.6 becomes
    // -35 and 35.6 becomes 35, which makes 71 points.
    s.firstIndex[a] = int32_t(lo[a] / step - 15);
    s.lastIndex[a] = int32_t(hi[a] / step + 15);
    s.intervals[a] = s.lastIndex[a] - s.firstIndex[a];
    s.size[a] = s.intervals[a] + 1;
  }
  SetPotentialDisplay(s, 1.8f);
  s.ownerLayer = layer;
  NameAfterLayer(s, layer);
  s.values = static_cast<float *>(calloc(SlotPoints(s), sizeof(float)));
  if (!s.values) {
    s.kind = 0;
    ShowMessage("Not enough Memory to initialize Map.", false);
    return 1;
  }
  return 0;
}

void LayerCharges(short layer, void (*strange)(float q), std::vector<PointCharge> *out) {
  const Layer &L = layerTable[layer];
  CollectCharges(
      layer,
      [&](uint16_t gi, const Group *, uint16_t a) {
        const float q = L.atomRecords[gi][a].charge;
        // The limit itself is accepted. A charge beyond it goes to strange and then counts as 0,
        // which makes CollectCharges drop the atom.
        if (std::fabs(q) <= 4.0f) return q;  // charges beyond are not believed
        strange(q);
        return 0.0f;
      },
      out);
}

// Adds to values and does not clear them, so the caller zeroes them first and may then split the
// charges over several calls. points holds three floats for each entry of values, and factor must
// not be 0.
void AddCoulombSum(const PointCharge *charges, size_t chargeCount, const float *points, size_t pointCount,
                   float factor, double *values) {
  for (size_t c = 0; c < chargeCount; c++) {
    const PointCharge &q = charges[c];
    const double k = double(q.q) / double(factor);
    for (size_t i = 0; i < pointCount; i++) {
      const float dx = points[3 * i] - q.x, dy = points[3 * i + 1] - q.y, dz = points[3 * i + 2] - q.z;
      const double d = std::sqrt(double(dx) * dx + double(dy) * dy + double(dz) * dz);
      values[i] += k / (d > 0.5 ? d : 0.5);  // the floor keeps points at atom centres finite
    }
  }
}

short ComputeCoulomb(short slot, short layer) {
  bool toGrid, toSurface;
  // The layer is checked first because CoulombTargets indexes layerTable with it. That call also
  // sets both flags, which are read only once it has returned true.
  if (layer < 0 || layer > lastLayerIndex || !CoulombTargets(slot, layer, &toGrid, &toSurface)) return 1;
  if (!toGrid && !toSurface) return 0;
  std::vector<PointCharge> charges;
  LayerCharges(layer, ReportStrangeCharge, &charges);
  return SumCharges(slot, layer, toGrid, toSurface, charges);
}

short ComputeCoulombFormalCharges(short slot, short layer) {
  bool toGrid, toSurface;
  if (layer < 0 || layer > lastLayerIndex || !CoulombTargets(slot, layer, &toGrid, &toSurface)) return 1;
  if (!toGrid && !toSurface) return 0;
  std::vector<PointCharge> charges;
  CollectCharges(
      layer,
      [](uint16_t, const Group *g, uint16_t a) {
        if (g->code >= 'Z') return 0.0f;
        // Atoms are picked by their place in the group, counted from 0, so this relies on the
        // usual order of atoms within a residue. A charge shared by two atoms is halved: D gets
        // -0.5 on atoms 6 and 7, -1 in all, and R gets 0.5 on atoms 9 and 10. Groups with other
        // codes, H among them, add nothing.
        switch (g->code) {
          case 'D': return a == 6 || a == 7 ? -0.5f : 0.0f;
          case 'E': return a == 7 || a == 8 ? -0.5f : 0.0f;
          case 'K': return a == 8 ? 1.0f : 0.0f;
          case 'R': return a == 9 || a == 10 ? 0.5f : 0.0f;
          default: return 0.0f;
        }
      },
      &charges);
  if (toGrid)
    memset(mapSlots[slot].values, 0, SlotPoints(mapSlots[slot]) * sizeof(float));
  return SumCharges(slot, layer, toGrid, toSurface, charges);
}
