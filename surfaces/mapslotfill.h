// The description every density reader gives its slot once the values are in.
#pragma once
#include <cstdint>

struct MapSlot;

// Takes values (malloc, the slot's from now on; the old grid is freed) and sets
// the name from path, sizes, indices, displayed box, cell, grid steps, space
// group and owner layer.  sigma is left to the caller.
void FillMapSlot(MapSlot &m, const char *path, float *values, const int32_t size[3], const int32_t first[3],
                 const int32_t intervals[3], const double cell[6], int16_t spaceGroup);
