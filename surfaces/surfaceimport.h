// Surfaces made by other programs (MSMS, GRASP) read into a layer, their
// vertices given to the nearest atoms, and a potential map's values laid on
// a layer's surface vertices.
#pragma once
#include "model/types.h"

// Reads the MSMS pair of facePath (the ".face" file) and the ".ver" or
// ".vert" file beside it; 0 read, 1 failed (said why; the old surface stays).
short ReadMsmsSurface(short layer, const char *facePath);
// Reads a GRASP surface file (format 2); 0 read, 1 failed (said why; the old
// surface stays).
short ReadGraspSurface(short layer, const char *path);
// Gives every surface vertex the nearest heavy atom within 5 A (else group
// 0, atom 0) and warns when parts lie away from the layer; 0 done, 1
// cancelled (every vertex then has group 0, atom 0).
short AssignSurfaceToAtoms(short layer);
// Every surface vertex takes the value of the nearest grid point of slot (0
// outside the grid); 0 done, 1 the layer has no surface vertices or the slot
// no grid.
short MapPotentialToSurface(short slot, short layer);
// M p + t for a surface point p (file frame to view).
Point3D TransformSurfacePoint(float x, float y, float z, const FrameTransform *frame, Point3D t);
