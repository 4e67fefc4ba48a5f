// Map contouring: ContourMap walks the displayed box of the current map slot
// cube by cube, then adds the unit cell, into the contour mesh that the
// display draws and the density fit scores.
#pragma once
#include <cstdint>
#include <vector>
#include "model/types.h"

// Set by the density fit while it scores: contours centre on the centre atom
// and no unit cell is drawn.
extern uint8_t densityFitActive;

// Contours the current map slot at level (map units) into the contour mesh
// (into the surface file on that render target), then adds the unit cell
// when the slot asks for it.  Esc or command-period, polled between planes,
// stops the walk.
void ContourMap(float level);
// The current slot's shown box contoured at level with frame R, t (map
// frame to view), without a key poll: the density fit's local contour.
// ComputeGridStepVectors must have run.
void ContourShownBox(float level, const FrameTransform &R, Point3D t);
// The grid-step vectors of one interval along a, b, c (coarse doubling undone).
void OneIntervalStepVectors(Point3D step[3]);
// One unit-cell edge in count - 1 equal pieces, in currentColourIndex: solid
// without a grid, dashed (every other piece) with one.
void AddCellEdge(Point3D from, Point3D to, uint16_t count);

// The contour mesh: the triangles and unit-cell pieces as produced, in view
// coordinates, each with its colour.  The contouring appends to it; whoever
// contours empties it first, then draws or scores it.
struct ContourTriangle {
  Point3D p[3];
  int32_t colourIndex;
  uint8_t flipped;  // cubeOrientationFlipped when emitted
  uint8_t dashed;   // contourDashed when emitted
};
struct ContourSegment {
  Point3D from, to;
  int32_t colourIndex;
};
extern std::vector<ContourTriangle> capturedContourTriangles;
extern std::vector<ContourSegment> capturedContourSegments;
// Empties the contour mesh and gives its memory back.
void ClearContourMesh();
