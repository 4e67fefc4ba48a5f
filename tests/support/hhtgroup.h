// An "HHT" pseudo-group put in front of a layer's first group, as adding the
// terminal hydrogens makes it, for tests of the writers.
#pragma once
#include "model/types.h"

// Inserts the group (its two hydrogens at h1 and h2) at index 0 of layer,
// the hydrogen table following; false when the group could not be made.
bool InsertHHTGroupFirst(short layer, Point3D h1, Point3D h2);
