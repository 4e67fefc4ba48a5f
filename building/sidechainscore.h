// The exhaustive side-chain search's energy of one residue: what
// ComputeEnergy gives for the non-bonded terms with the cut-off, on a layer
// already in force-field form, without walking every group of the layer.
#pragma once
#include <cstdint>
#include <vector>

#include "model/types.h"

// The sphere around a group's placed atoms (nm on a prepared layer).
struct CutoffSphere {
  Point3D centre;
  double radius;
  bool placed;  // false: the group has no placed atom
};

// Every group's sphere, measured once per set of coordinates.
void MeasureCutoffSpheres(short layer, std::vector<CutoffSphere> *spheres);
// Lennard-Jones and Coulomb energy (kJ/mol) of group with its partners
// within neighbourCutoff, as ComputeEnergy (layer, group, group + 1,
// Lennard-Jones | Coulomb | cut-off) gives it on the same prepared layer:
// the same pairs, summed in the same order.  The cut-off marks of the
// groups are left changed.
float PreparedResidueEnergy(short layer, uint16_t group, const std::vector<CutoffSphere> &spheres);
