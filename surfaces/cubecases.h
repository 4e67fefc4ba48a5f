// Marching-cube cases: the per-cube state the contouring fills, the 127-row
// case table, the cube triangulator and the contour sink.
#pragma once
#include <cstdint>
#include "model/types.h"
#include "surfaces/surface.h"

// Corner k of a cube sits at these grid steps along a, b, c; it carries the
// case-index bit 0x80 >> k.
extern const uint8_t kCubeCornerSteps[8][3];
// Edge e runs from kCubeEdgeCorners[e][0] to kCubeEdgeCorners[e][1].
extern const uint8_t kCubeEdgeCorners[12][2];
// Faces 0123, 4567, 0145, 2367, 0347, 1256: corners, and the crossing edges
// in the order that faces out of the cube (right-handed).
enum { kFace0123, kFace4567, kFace0145, kFace2367, kFace0347, kFace1256, kCubeFaces };
extern const uint8_t kCubeFaceCorners[kCubeFaces][4];
extern const uint8_t kCubeFaceEdges[kCubeFaces][4];

// One row of the case table (indices 1..127): the caps as cycles of edges
// (the first vertex is the apex of a fan), the ambiguous faces, the face left
// open when the centre flag is clear, and whether the complement is drawn.
struct CubeCase {
  uint8_t capCount;
  uint8_t capLength[4];
  uint8_t capEdges[4][6];
  uint8_t ambiguousFaces;  // bit 1 << face
  int8_t openFace;         // -1: none
  uint8_t drawComplement;  // caps drawn around the corners outside the set
};
extern const CubeCase kCubeCases[128];  // row 0 unused

// Per-cube inputs, prepared by the caller before ContourCube.
extern float cubeEdgeFractions[12];  // crossing along each edge from its first corner; -1 none
extern uint8_t cubeCentreAbove;      // corner sum / 6 above the level
extern uint16_t polygonSplitMode;    // 1: polygons split around their centre
extern uint16_t cubeCaseIndex;       // the index before any complement (surface target)
// Surface target: the corner values and the level, from which each
// ambiguous face is decided by its own four corners.
extern float cubeCornerValues[8];
extern float cubeLevel;
// Surface target: the owners of the eight corners, in the order of
// cubeCornerPoints (0 1 4 5 3 2 7 6).
extern GridOwner cubeCornerOwners[8];
extern const uint8_t kCubeOwnerOrder[8];
// Per-cube results, read by the sink.
extern Point3D cubeEdgePoints[12];    // view coordinates
extern Point3D cubeCornerPoints[8];   // surface target: corners in order 0 1 4 5 3 2 7 6
constexpr int kCubeVertexListSize = 28;
extern Point3D cubeVertexList[kCubeVertexListSize];
extern uint16_t cubeVertexCount;
// Clear: right-handed normals point toward the corners at or below the level;
// set: toward those above it.
extern uint8_t cubeOrientationFlipped;

// The triangles produced while set are marked dashed (the display chooses it
// per level and draws them so in the OpenGL view).
extern uint8_t contourDashed;

// Triangulates one cube whose corner 0 is at (x, y, z) in the map frame;
// frame and translation take map points into the view.  Index 0 draws the
// unit-cell box from gridCornerOffsets instead.  The surface target does not
// use the case table: its triangles must close up across cubes (see
// cubecases.cpp).
void ContourCube(short index, const FrameTransform *frame, Point3D translation, float x, float y, float z);
// Append a polygon to the vertex list and emit it as a fan, or around its
// centroid in split mode 1.
void AddQuadTriangles(Point3D p0, Point3D p1, Point3D p2, Point3D p3);
void AddPentagonTriangles(Point3D p0, Point3D p1, Point3D p2, Point3D p3, Point3D p4);
void AddHexagonTriangles(Point3D p0, Point3D p1, Point3D p2, Point3D p3, Point3D p4, Point3D p5);
// The contour sink: vertices a, b, c of cubeVertexList to the surface file
// on that target, else into the contour mesh (surfaces/contour.h).
void EmitContourTriangle(uint16_t a, uint16_t b, uint16_t c);
