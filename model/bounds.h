// A layer's bounding box: the eight corners from extremes, and the box of its
// atoms and hydrogen-table points (missing atoms never count).
#pragma once
#include "model/types.h"

// The eight corners in the stored order from the minimum and maximum.
void SetLayerBounds(short layer, Point3D minimum, Point3D maximum);
// Recomputes the box from every present atom and hydrogen-table point of the
// layer; a layer without any keeps a zero box.
void ComputeLayerBounds(short layer);
