// The molecular surface of a layer: a distance field on a grid, a probe
// sphere rolled over it, the field contoured through the surface sink, and
// the vertex lists and the private triangle file read back into the layer.
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include "Events.h"
#include "model/layers.h"
#include "model/notices.h"
#include "model/records.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "surfaces/contour.h"
#include "surfaces/rendertarget.h"
#include "surfaces/surface.h"

namespace {

// Builds a layer's molecular surface, borrowing the current map slot as a distance grid.
// DistancePass records how far grid points lie from the atom spheres and where a probe centre may
// stand, ProbePass marks what such probes cover, and uncovered points near the atoms become inside
// points. ContourSurfaceGrid has that field contoured into vertex lists per group and a temporary
// triangle file. GatherSurfaceVertices must merge the lists before ReadSurfaceTriangles can turn
// group-local indices into layer-wide ones. The steps hand data on through the globals mapSlots,
// surfaceGridOwners, surfaceFile and pathBuffer.
constexpr short kSurfaceProgress = 23;
constexpr double kProbeRadius = 1.4;

// Grid constants by surface quality: k steps per probe radius, the reach of
// an atom and the margin around the box (in steps), and the contour level.
struct QualityRow {
  int k, reach, margin;
  float level;
};
// The grid step is the probe radius divided by k, so k 1, 2 and 3 give steps of 1.4, 0.7 and about
// 0.47. In each row the margin is three steps more than the reach. A quality outside 3 to 6 takes
// the coarsest row.
QualityRow QualityFor(uint16_t quality) {
  if (quality == 3 || quality == 4) return {2, 6, 9, 0.075f};
  if (quality == 5 || quality == 6) return {3, 8, 11, 0.01f};
  return {1, 4, 7, 0.15f};
}

// Progress at most every 30 ticks; true when the user holds the button.
struct Progress {
  UInt32 next = 0;
  // A call that comes too early returns false without asking, so a cancel is noticed only when a
  // report is due. Since next starts at 0, the first call reports at once.
  bool Cancelled(double total, double current) {
    if (TickCount() < next) return false;
    next = TickCount() + 30;
    return ShowProgress(kSurfaceProgress, total, current) != 0;
  }
};

// While a group owns a surfaceVertexList, firstSurfaceVertex holds the number of vertices in it;
// after gathering it is the group's start in the layer's array. Clearing both together keeps an
// old start from being taken for a count.
void FreeGroupLists(Layer &L) {
  for (int g = 0; g < L.groupCount; g++) {
    free(L.groups[g]->surfaceVertexList);
    L.groups[g]->surfaceVertexList = nullptr;
    L.groups[g]->firstSurfaceVertex = 0;
  }
}

bool GroupTakesPart(const Group *g) {
  if (g->flags & kGroupSolvent) return false;
  return !(surfaceIgnoreSelected && (g->flags & kGroupSelected));
}

// The distance field: every point gets the distance to the nearest van der
// Waals surface within reach and that atom as owner; a point closer than the
// probe radius can hold no probe centre.  False when cancelled.
bool DistancePass(short layer, MapSlot &s, const QualityRow &q, double step, Progress &progress) {
  const Layer &L = layerTable[layer];
  const size_t sx = size_t(s.size[0]), sxy = sx * size_t(s.size[1]);
  for (int g = 0; g < L.groupCount; g++) {
    const Group *G = L.groups[g];
    if (GroupTakesPart(G)) {
      const Point3D *atoms = GroupAtoms(G);
      for (int a = 0; a < G->atomCount; a++) {
        if (IsMissing(atoms[a])) continue;
        const Point3D &p = atoms[a];
        uint16_t e = L.atomRecords[g][a].element;
        const double radius = elementTable[e < kElementCount ? e : 0].vdwRadius;
        const double c[3] = {p.x, p.y, p.z};
        int lo[3], hi[3];
        for (int i = 0; i < 3; i++) {
          // Truncation puts the centre less than one step from the atom. The window is then cut to
          // the grid, and one that falls wholly outside leaves the loops below empty.
          int centre = int(c[i] / step);
          lo[i] = std::max(centre - q.reach, s.firstIndex[i]);
          hi[i] = std::min(centre + q.reach, s.lastIndex[i]);
        }
        for (int z = lo[2]; z <= hi[2]; z++) {
          double dz = c[2] - step * z;
          for (int y = lo[1]; y <= hi[1]; y++) {
            double dy = c[1] - step * y;
            size_t row = size_t(z - s.firstIndex[2]) * sxy + size_t(y - s.firstIndex[1]) * sx;
            for (int x = lo[0]; x <= hi[0]; x++) {
              double dx = c[0] - step * x;
              size_t i = row + size_t(x - s.firstIndex[0]);
              float d = float(std::sqrt(dx * dx + dy * dy + dz * dz) - radius);
              // Strictly less, so on a tie the atom visited first stays the owner.
              if (d < s.values[i]) {
                s.values[i] = d;
                surfaceGridOwners[i].group = int16_t(g);
                surfaceGridOwners[i].atom = uint8_t(a);
              }
              // Bit 0 means a probe centre may stand here. It is cleared for any atom that is too
              // close, not just for the owner, and nothing sets it again.
              if (d < kProbeRadius) surfaceGridOwners[i].flags &= uint8_t(~1u);
            }
          }
        }
      }
    }
    // The total is twice the group count because this pass fills the first half of the bar and
    // ProbePass the second.
    if (progress.Cancelled(2.0 * L.groupCount, g)) return false;
  }
  return true;
}

// Every point where a probe centre may stand stamps the probe sphere into
// the flags around it.  False when cancelled.
bool ProbePass(const MapSlot &s, int k, const uint8_t *stencil, short groupCount, Progress &progress) {
  const int nx = s.size[0], ny = s.size[1], nz = s.size[2], w = 2 * k + 1;
  const size_t sx = size_t(nx), sxy = sx * size_t(ny);
  // Staying k points away from the faces keeps the whole stencil inside the array, so the stamping
  // needs no bounds checks.
  for (int z = k; z < nz - k; z++) {
    for (int y = k; y < ny - k; y++) {
      for (int x = k; x < nx - k; x++) {
        size_t i = size_t(z) * sxy + size_t(y) * sx + size_t(x);
        if (!(surfaceGridOwners[i].flags & 1)) continue;
        const uint8_t *st = stencil;
        for (int c = -k; c <= k; c++)
          for (int b = -k; b <= k; b++) {
            // Negative c and b wrap as size_t, but unsigned arithmetic is modular, so the sum
            // still lands on the right point: c = -1 goes back exactly one layer.
            GridOwner *row = surfaceGridOwners + (i + size_t(c) * sxy + size_t(b) * sx - size_t(k));
            // The stencil holds only 0 or 2, so stamping never disturbs bit 0 of points the scan
            // has yet to reach.
            for (int a = 0; a < w; a++) row[a].flags |= *st++;
          }
      }
    }
    if (progress.Cancelled(2.0 * groupCount, groupCount + double(z) * groupCount / nz)) return false;
  }
  return true;
}

}  // namespace

// Joins the groups' lists into the layer's array in group order, frees them, and changes
// firstSurfaceVertex from a count to a start: counts 10, 0 and 5 give starts 0, 0 and 10, the
// middle group losing its surface flag. The layer's array must already have room for total
// vertices.
void GatherSurfaceVertices(short layer, long total) {
  Layer &L = layerTable[layer];
  L.vertexCount = uint32_t(total);
  int32_t r = 0;
  for (int g = 0; g < L.groupCount; g++) {
    Group *G = L.groups[g];
    const int32_t c = G->surfaceVertexList ? G->firstSurfaceVertex : 0;
    // The second test keeps the copy within the array of total vertices; a group that fails either
    // test is left without a surface.
    if (c <= 0 || r + c > total) {
      G->flags &= ~uint32_t(kGroupMolSurface);
      free(G->surfaceVertexList);
      G->surfaceVertexList = nullptr;
      G->firstSurfaceVertex = 0;
      continue;
    }
    G->firstSurfaceVertex = r;
    G->flags |= kGroupMolSurface;
    for (int32_t i = 0; i < c; i++) {
      SurfaceVertex &v = L.surfaceVertices[r + i];
      v = G->surfaceVertexList[i];
      float length = std::sqrt(v.normal[0] * v.normal[0] + v.normal[1] * v.normal[1] + v.normal[2] * v.normal[2]);
      // A zero normal stays as it is, since dividing by its length would fill it with NaN.
      if (length > 0)
        for (float &n : v.normal) n /= length;
    }
    free(G->surfaceVertexList);
    G->surfaceVertexList = nullptr;
    r += c;
  }
}

// Expects the file name in pathBuffer, triangleCount set and the vertices already gathered. Once
// the file has been opened it is deleted on every way out, and each failure also drops the layer's
// vertices, so no half-read surface remains.
short ReadSurfaceTriangles(short layer) {
  Layer &L = layerTable[layer];
  auto dropSurface = [&]() {
    free(L.surfaceVertices);
    L.surfaceVertices = nullptr;
    free(L.surfaceTriangles);
    L.surfaceTriangles = nullptr;
    L.vertexCount = L.triangleCount = 0;
  };
  FILE *f = fopen(pathBuffer, "rb");
  if (!f) {
    ShowMessage("Cannot read temporary file", false);
    dropSurface();
    return 1;
  }
  struct stat st;
  // The size is checked before allocating, so a truncated file is refused without reserving room
  // for triangles it does not hold.
  const size_t wanted = size_t(L.triangleCount) * kSurfaceRecordSize;
  if (fstat(fileno(f), &st) != 0 || size_t(st.st_size) < wanted) {
    fclose(f);
    unlink(pathBuffer);
    ShowMessage("Cannot read temporary file", false);
    dropSurface();
    return 1;
  }
  free(L.surfaceTriangles);
  // At least one element is requested because calloc may return null for zero, which would look
  // like lack of memory.
  L.surfaceTriangles = static_cast<SurfaceTriangle *>(calloc(std::max<size_t>(L.triangleCount, 1), sizeof(SurfaceTriangle)));
  if (!L.surfaceTriangles) {
    fclose(f);
    unlink(pathBuffer);
    ShowMessage("not enough memory for triangle list", false);
    dropSurface();
    return 1;
  }
  short result = 0;
  for (uint32_t t = 0; t < L.triangleCount; t++) {
    unsigned char record[kSurfaceRecordSize];
    if (fread(record, 1, sizeof record, f) != sizeof record) {
      result = 1;
      break;
    }
    int32_t index[3];
    uint16_t group[3];
    float n[3];
    // The record is packed: three indices at byte 0, three groups at 12, the normal at 18. Copying
    // avoids misaligned reads of the floats.
    memcpy(index, record, 12);
    memcpy(group, record + 12, 6);
    memcpy(n, record + 18, 12);
    SurfaceTriangle &tri = L.surfaceTriangles[t];
    for (int v = 0; v < 3 && !result; v++) {
      // Indices in the file count from the group's own first vertex: start 10 and index 3 give 13.
      // The 64-bit sum cannot overflow before the range check, and an unknown group yields -1,
      // which is refused.
      int64_t global = group[v] < L.groupCount ? int64_t(L.groups[group[v]]->firstSurfaceVertex) + index[v] : -1;
      if (index[v] < 0 || global < 0 || global >= int64_t(L.vertexCount)) result = 1;
      tri.vertex[v] = int32_t(global);
    }
    // Must leave before the positions are read, as a refused index would reach outside the vertex
    // array.
    if (result) break;
    // Wind every triangle so that its right-handed normal points to the
    // solvent side, as the sink's record normal does: the cavity volumes
    // sum signed volumes over consistently wound triangles.
    const float *a = L.surfaceVertices[tri.vertex[0]].position, *b = L.surfaceVertices[tri.vertex[1]].position,
                *c = L.surfaceVertices[tri.vertex[2]].position;
    float u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, w[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    float cross[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
    // Swapping two corners reverses the winding. Corners (0,0,0), (1,0,0), (0,1,0) give the normal
    // (0,0,1); against a record normal of (0,0,-1) the product is -1, so they are swapped.
    if (cross[0] * n[0] + cross[1] * n[1] + cross[2] * n[2] < 0) std::swap(tri.vertex[1], tri.vertex[2]);
  }
  fclose(f);
  unlink(pathBuffer);
  if (result) {
    ShowMessage("Cannot read temporary file", false);
    dropSurface();
  }
  return result;
}

// A new private file for the triangles (mode 0600, made by mkstemp: never
// a link or file planted under a fixed name, nor one another program using
// the same user folder writes at the same time), in the user folder or else
// in TMPDIR.  Its name goes to path; null when none can be made.
static FILE *OpenPrivateSurfaceFile(char *path, size_t size) {
  const char *tmp = getenv("TMPDIR");
  std::string user = MakeDataPath("usrstuff", nullptr, "celvane-tmpsrf.XXXXXX");
  for (const std::string &name : {user, std::string(tmp && *tmp ? tmp : "/tmp") + "/celvane-tmpsrf.XXXXXX"}) {
    if (name.size() >= size) continue;
    // mkstemp overwrites the X characters in place, so each attempt needs a fresh writable copy of
    // its template.
    snprintf(path, size, "%s", name.c_str());
    int fd = mkstemp(path);
    if (fd < 0) continue;
    if (FILE *f = fdopen(fd, "wb")) return f;
    close(fd);
    // mkstemp has already created the file, so it is removed before the next folder is tried.
    unlink(path);
  }
  return nullptr;
}

// Contours the slot's grid into the layer and returns 0 only when both vertices and triangles are
// in place. The triangles pass through a temporary file, while the vertices gather in the groups'
// lists, which are emptied first so that only this run's counts are summed.
short ContourSurfaceGrid(short layer, float level) {
  Layer &L = layerTable[layer];
  FreeGroupLists(L);
  L.triangleCount = 0;
  char path[kPathSize];
  surfaceFile = OpenPrivateSurfaceFile(path, sizeof path);
  if (!surfaceFile) {
    ShowMessage("Cannot write temporary file", false);
    return 1;
  }
  {
    HeldValue<int16_t> control(controlLayer, layer);
    HeldValue<uint16_t> target(renderTarget, kRenderSurfaceFile);
    ContourMap(level);
  }
  // Flushing brings out write errors still hidden in the buffer. The result is acted on only after
  // the vertex storage has been checked.
  const bool written = fflush(surfaceFile) == 0;
  fclose(surfaceFile);
  surfaceFile = nullptr;
  // ReadSurfaceTriangles takes the file's name from pathBuffer; the local copy serves the clean-up
  // here.
  snprintf(pathBuffer, sizeof pathBuffer, "%s", path);
  long total = 0;
  for (int g = 0; g < L.groupCount; g++)
    if (L.groups[g]->surfaceVertexList) total += L.groups[g]->firstSurfaceVertex;
  // triangleCount doubles as a failure mark, so it is tested before use. The allocation runs only
  // when the earlier tests pass, and a contour without any vertices ends here with no message.
  if (L.triangleCount == kVertexStorageFailed || total == 0 ||
      !(L.surfaceVertices = static_cast<SurfaceVertex *>(calloc(size_t(total), sizeof(SurfaceVertex))))) {
    if (total != 0 || L.triangleCount == kVertexStorageFailed) ShowMessage("not enough memory for vertices", false);
    FreeGroupLists(L);
    free(L.surfaceTriangles);
    L.surfaceTriangles = nullptr;
    L.triangleCount = 0;
    unlink(path);
    return 1;
  }
  if (!written) {
    ShowMessage("Cannot write temporary file", false);
    FreeGroupLists(L);
    DiscardSurface(layer);
    unlink(path);
    return 1;
  }
  GatherSurfaceVertices(layer, total);
  return ReadSurfaceTriangles(layer);
}

// Overwrites the current map slot while it works. The slot's description comes back afterwards but
// its grid values do not, so a map held there is lost even if the computation fails or is
// cancelled. Returns 0 on success, else 1.
short ComputeMolecularSurface(short layer) {
  if (layer < 0 || layer > lastLayerIndex || currentMapSlot >= kMapSlotCount) return 1;
  Layer &L = layerTable[layer];
  MapSlot &s = mapSlots[currentMapSlot];
  // Freed before the copy is taken, so the saved slot never holds a pointer to released memory.
  free(s.values);
  s.values = nullptr;
  const MapSlot saved = s;
  const uint8_t savedSlab = slabOn;
  slabOn = 0;

  const QualityRow q = QualityFor(surfaceQuality);
  const double step = kProbeRadius / q.k;
  Point3D lo = {99999.99, 99999.99, 99999.99}, hi = {-99999.99, -99999.99, -99999.99};
  for (const Point3D &c : L.boxCorners) {
    lo.x = std::min(lo.x, c.x), lo.y = std::min(lo.y, c.y), lo.z = std::min(lo.z, c.z);
    hi.x = std::max(hi.x, c.x), hi.y = std::max(hi.y, c.y), hi.z = std::max(hi.z, c.z);
  }
  const double mins[3] = {lo.x, lo.y, lo.z}, maxs[3] = {hi.x, hi.y, hi.z};
  s = MapSlot{};
  snprintf(s.name, sizeof s.name, "%s", "surface");
  for (int i = 0; i < 3; i++) {
    s.gridStep[i] = step;
    // With step 1.4 and margin 7, a box from -10 to 10 gives indices -14 to 14, hence 29 points
    // and a cell edge of 40.6.
    s.firstIndex[i] = int32_t(mins[i] / step - q.margin);
    s.lastIndex[i] = int32_t(maxs[i] / step + q.margin);
    s.intervals[i] = s.size[i] = s.lastIndex[i] - s.firstIndex[i] + 1;
    s.cell[i] = step * s.intervals[i];
    s.cell[i + 3] = 90;
    s.shownFirst[i] = s.firstIndex[i];
    s.shownLast[i] = s.lastIndex[i];
  }
  s.sigma = 1.0f;
  s.level1 = q.level;
  s.ownerLayer = layer;
  if (surfaceQuality == 0) {
    // The strictly longest axis is made coarse, and ties fall to x: sizes 40, 50, 60 pick z, while
    // 60, 60, 50 pick x.
    if (s.size[0] < s.size[2] && s.size[1] < s.size[2]) s.coarseZ = 1;
    else if (s.size[2] < s.size[1] && s.size[0] < s.size[1]) s.coarseY = 1;
    else s.coarseX = 1;
  }

  DiscardSurface(layer);
  const size_t points = size_t(s.size[0]) * size_t(s.size[1]) * size_t(s.size[2]);
  const int w = 2 * q.k + 1;
  uint8_t *stencil = nullptr;
  // Starts as failure, so an allocation that fails or a cancelled pass simply falls through to the
  // shared clean-up.
  short result = 1;
  Progress progress;
  s.values = static_cast<float *>(malloc(points * sizeof(float)));
  if (!s.values) {
    ShowMessage("Not enough Memory for grid", false);
  } else if (!(surfaceGridOwners = static_cast<GridOwner *>(malloc(points * sizeof(GridOwner))))) {
    ShowMessage("Not enough Memory for grid. Choose a lower resolution", false);
  } else if (!(stencil = static_cast<uint8_t *>(malloc(size_t(w) * w * w)))) {
    ShowMessage("Not enough Memory.", false);
  } else {
    RedrawGraphicWindow();
    // Marks the points within k steps of the centre with 2, the bit ProbePass stamps; k = 1 marks
    // 7 of 27. The a, b, c nesting must match the order in which ProbePass walks the stencil.
    for (int c = 0, i = 0; c < w; c++)
      for (int b = 0; b < w; b++)
        for (int a = 0; a < w; a++, i++)
          stencil[i] = (a - q.k) * (a - q.k) + (b - q.k) * (b - q.k) + (c - q.k) * (c - q.k) <= q.k * q.k ? 2 : 0;
    for (size_t i = 0; i < points; i++) {
      // A distance of 100 gives way to any atom within reach and leaves untouched points well
      // outside the contour level. The owner's flag starts at 1, meaning a probe is allowed until
      // an atom forbids it.
      s.values[i] = 100.0f;
      surfaceGridOwners[i] = GridOwner{0, 0, 1};
    }
    SetUpProgressWindow(kSurfaceProgress, 2.0 * L.groupCount, 0);
    // The probe pass needs the finished distance flags and is skipped after a cancel. Then, at
    // level 0.15, an uncovered point at 0.9 becomes -0.1 and counts as inside, while a covered one
    // keeps 0.9.
    if (DistancePass(layer, s, q, step, progress) && ProbePass(s, q.k, stencil, L.groupCount, progress)) {
      // Close the gaps no probe reaches: crevices and the space between atoms.
      for (size_t i = 0; i < points; i++)
        if (s.values[i] > q.level && s.values[i] < kProbeRadius && !(surfaceGridOwners[i].flags & 2))
          s.values[i] = -0.1f;
      result = 0;
    }
  }
  free(stencil);

  // Has to run before the slot is restored, because the contouring still needs this grid and its
  // description.
  if (result == 0) result = ContourSurfaceGrid(layer, s.level1);
  free(s.values);
  free(surfaceGridOwners);
  surfaceGridOwners = nullptr;
  s = saved;
  s.values = nullptr;
  DisposeProgressWindow();
  slabOn = savedSlab;
  return result;
}
