// Map contouring: ContourMap walks the displayed box of the current map slot
// cube by cube, then draws the unit cell; the capture of its output for tests.
#pragma once
#include <cstdint>
#include <vector>
#include "model/types.h"

// Set by the density fit while it scores: contours centre on the centre atom
// and no unit cell is drawn.
extern uint8_t densityFitActive;

// Contours the current map slot at level (map units) into renderTarget, then
// draws the unit cell when the slot asks for it.  Esc or command-period,
// polled between planes, stops the walk.
void ContourMap(float level);
// The current slot's shown box contoured at level with frame R, t (map
// frame to view), without a key poll: the density fit's local contour.
// ComputeGridStepVectors must have run.
void ContourShownBox(float level, const FrameTransform &R, Point3D t);
// The grid-step vectors of one interval along a, b, c (coarse doubling undone).
void OneIntervalStepVectors(Point3D step[3]);
// One unit-cell edge in count - 1 equal pieces: solid without a grid, dashed
// (every other piece) with one.
void DrawSegmentedEdge(Point3D from, Point3D to, uint16_t count);

// The capture render target: triangles and unit-cell pieces as emitted, in
// view coordinates.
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
