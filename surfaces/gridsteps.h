// Grid-step vectors of the current map slot's cell in the file frame: one grid
// step along a (on x), along b (in the xy plane) and along c, and the corner
// offsets of one grid cube.
#pragma once
#include "model/types.h"

extern Point3D gridStepVectors[3];  // doubled along an axis contoured coarsely
// The cell edges a, b, c themselves (intervals x unscaled step), for the
// symmetry operators, which must not see the coarse doubling.
extern Point3D unitCellVectors[3];
// Offsets of the eight corners of one grid cube from its corner 0 (corner
// numbering of surfaces/cubecases.h); after a unit-cell box, the cell's corners.
extern Point3D gridCornerOffsets[8];

// True when the cell can carry a frame: edges above 0, angles strictly
// between 0 and 180 degrees, and the three edge vectors not in one plane.
bool UnitCellIsValid(const double cell[6]);
// Builds them from the current slot; a slot without a grid gets 16 intervals
// per edge first.  0, or 1 with "Bad Unit Cell parameters" shown (vectors
// left as they were).
short ComputeGridStepVectors();
