// The description every density reader gives its slot from the map's header,
// and the displayed section box the map dialog and the contouring set.
#pragma once
#include <cstdint>

struct MapSlot;

// What a map header says about its grid.
struct MapGrid {
  int32_t size[3];        // points along x, y, z
  int32_t firstIndex[3];  // along x, y, z
  int32_t intervals[3];   // per cell edge along a, b, c
  double cell[6];         // a, b, c (angstroms), alpha, beta, gamma (degrees)
  int16_t spaceGroup;     // 0 when the format has none
};

// Sets the name from path (its base name, cut to fit), sizes, indices, the
// displayed box (the whole map), cell, grid steps and space group.  The
// grid, owner, sigma and display settings are left alone.
void DescribeMapSlot(MapSlot &m, const char *path, const MapGrid &grid);
// Stores the displayed index box of the current slot, each bound clamped into
// the map's own first..last index on its axis.
void SetMapSectionRange(long minX, long minY, long minZ, long maxX, long maxY, long maxZ);
