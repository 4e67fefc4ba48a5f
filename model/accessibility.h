// Relative solvent accessibility of the groups of a layer, from sample points
// on each atom's probe-expanded sphere that no neighbouring atom covers.
#pragma once
#include "Quickdraw.h"
#include "model/types.h"

constexpr double kProbeRadius = 1.4;          // angstroms
constexpr double kAccessNeighbourRange2 = 43.56;  // 6.6 A squared
constexpr int kAccessPointsPerAtom = 108;

// colour true: colour on the blue-to-red ramp; false: select by accessibilityThreshold.
void ComputeAccessibility(short layer, bool colour);
// Fraction of each group (fractions[groupCount]); -1 where the group has no
// reference count.  Returns the number of groups done: groupCount unless the
// user cancelled (the entries not reached are -1).
int ComputeAccessibleFractions(short layer, double *fractions, bool useCellList = true);
// Point tests over the groups ComputeAccessibleFractions marked (flag 0x4000)
// for the group it is measuring; they hold only during that pass.
bool PointIsExposed(short layer, int group, int atom, Point3D point);
bool PointIsExposedInGroup(short layer, int group, int atom, Point3D point);
// Ramp colour of a fraction (already scaled); t is clamped to [0, 1].
RGBColor AccessibilityColour(double t);
// Reference point count of an amino-acid code; 0 for letters without one.
int AccessReferenceCount(char code);
