// A finite-difference Poisson-Boltzmann solver for the potential of a
// layer's charges in a dielectric medium with mobile ions.  No command runs
// it yet: it is a library routine that works on a dielectric grid in a map
// slot (values below the slot's level1 are inside the molecule).
#pragma once
#include <cstdint>

// Fills slot with the van der Waals distance field of layer in its file
// frame: every point holds its distance to the nearest atom's van der Waals
// sphere (negative inside), level1 0, scale points per angstrom, margin
// points beyond the atoms on every side.  0 ready, 1 no memory or no atoms.
short MakeDielectricGrid(short layer, unsigned short slot, float scale, int margin);

// Spreads q at grid position (x, y, z), in grid steps (indices of the slot's
// grid), onto the eight surrounding points of charges (parallel to the slot's
// values); a corner not strictly inside the grid is reported and skipped.
// Writes the corner of largest weight (grid indices) into corner.
void SpreadChargeOnGrid(float q, float x, float y, float z, unsigned short slot, float *charges,
                        int32_t corner[3]);

// Solves for layer's charges on the dielectric grid of slot (settings
// solventDielectric, proteinDielectric, ionicStrength); the slot's values
// become the potential in kT/e.  0 converged, or not converged and kept by
// the user; -1 failed, cancelled or not kept.
short SolvePoissonBoltzmann(short layer, unsigned short slot);
