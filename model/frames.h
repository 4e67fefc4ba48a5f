// Layer frames: how a layer's current coordinates relate to the coordinates it
// was read with, found by fitting the canonical frame onto its seven frame
// points; and the moves that put layers back into a frame.
#pragma once
#include "model/pointfit.h"
#include "model/types.h"

// The canonical frame: +x, +y, +z, origin, -x, -y, -z.
extern const Point3D kCanonicalFrame[7];

// Stores the file-to-view rotation R in the layer's orientation, its inverse
// in orientationInverse and the frame's centre in orientationShift.  A file
// point p sits at R p + t.  Moves nothing.
void UpdateLayerMatrix(short layer);
// The same rotation as three angles; *translation gets the frame's centre.
FitAngles GetLayerFrameTransform(short layer, Point3D *translation);
// Puts the layer back into its file frame; with all, every loaded layer
// follows the same move.
void ResetOrientation(short layer, bool all);
// Moves so that the layer's frame points land on frame: mode 0 that layer
// only, 1 every layer, any other the layers of movableLayerMask.  frame comes
// back centred (its centroid subtracted).
void RestoreFrame(Point3D frame[7], short layer, short mode);
// As RestoreFrame, moving only the atoms of selected groups (the frame points
// of the chosen layers move all the same).
void RestoreFrameSelected(Point3D frame[7], short layer, short mode);
