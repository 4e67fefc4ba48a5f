// Map-slot description after a read.
#include "surfaces/mapslotfill.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "model/layers.h"
#include "model/records.h"

void FillMapSlot(MapSlot &m, const char *path, float *values, const int32_t size[3], const int32_t first[3],
                 const int32_t intervals[3], const double cell[6], int16_t spaceGroup) {
  std::free(m.values);
  m.values = values;
  // The base name; the whole path when its only '/' is the first character.
  const char *slash = std::strrchr(path, '/');
  std::snprintf(m.name, sizeof m.name, "%s", slash && slash != path ? slash + 1 : path);
  for (int i = 0; i < 3; i++) {
    m.size[i] = size[i];
    m.firstIndex[i] = first[i];
    m.lastIndex[i] = first[i] + size[i] - 1;
    m.intervals[i] = intervals[i];
    m.shownFirst[i] = m.firstIndex[i];
    m.shownLast[i] = m.lastIndex[i];
    m.gridStep[i] = cell[i] / intervals[i];
  }
  std::memcpy(m.cell, cell, sizeof m.cell);
  m.spaceGroup = spaceGroup;
  m.ownerLayer = controlLayer;
}
