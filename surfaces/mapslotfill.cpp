// Map-slot description from a header.
#include "surfaces/mapslotfill.h"
#include <cstdio>
#include <cstring>
#include "model/mapslots.h"
#include "model/records.h"

// Fills a slot's description from a parsed header and, as a separate step, stores which part of
// the current slot's map is displayed. The second step clamps against the first and last indices
// set by the first, so the description has to be in place before a box is chosen.
void DescribeMapSlot(MapSlot &m, const char *path, const MapGrid &g) {
  // The base name; the whole path when its only '/' is the first character.
  const char *slash = std::strrchr(path, '/');
  std::snprintf(m.name, sizeof m.name, "%s", slash && slash != path ? slash + 1 : path);
  for (int i = 0; i < 3; i++) {
    m.size[i] = g.size[i];
    m.firstIndex[i] = g.firstIndex[i];
    // The last index is inclusive: 20 points starting at -5 end at 14.
    m.lastIndex[i] = g.firstIndex[i] + g.size[i] - 1;
    m.intervals[i] = g.intervals[i];
    m.shownFirst[i] = m.firstIndex[i];
    m.shownLast[i] = m.lastIndex[i];
    m.gridStep[i] = g.cell[i] / g.intervals[i];
  }
  std::memcpy(m.cell, g.cell, sizeof m.cell);
  m.spaceGroup = g.spaceGroup;
}

void SetMapSectionRange(long minX, long minY, long minZ, long maxX, long maxY, long maxZ) {
  if (currentMapSlot >= kMapSlotCount) return;
  MapSlot &m = mapSlots[currentMapSlot];
  const long lo[3] = {minX, minY, minZ}, hi[3] = {maxX, maxY, maxZ};
  // Compared as long before narrowing, so the cast only meets values already inside the map: with
  // indices 0..63, 80 becomes 63.
  auto clamp = [&](long v, int axis) {
    if (v < m.firstIndex[axis]) return m.firstIndex[axis];
    if (v > m.lastIndex[axis]) return m.lastIndex[axis];
    return int32_t(v);
  };
  for (int a = 0; a < 3; a++) {
    m.shownFirst[a] = clamp(lo[a], a);
    m.shownLast[a] = clamp(hi[a], a);
  }
}
