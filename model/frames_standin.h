// Stand-in for the layer-frame routine the symmetry code needs, until the
// layer frames are merged.
#pragma once

// orientation, orientationInverse and orientationShift from the frame points.
void UpdateLayerMatrix(short layer);
