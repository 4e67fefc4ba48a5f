// Marching-cube cases: the table, the triangulation of one cube and the
// contour sink.
#include "surfaces/cubecases.h"
#include "model/geometry.h"
#include "model/layers.h"
#include "model/records.h"
#include "model/settings.h"
#include "surfaces/contour.h"
#include "surfaces/gridsteps.h"
#include "surfaces/rendertarget.h"

const uint8_t kCubeCornerSteps[8][3] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0},
                                        {0, 0, 1}, {0, 1, 1}, {1, 1, 1}, {1, 0, 1}};
const uint8_t kCubeEdgeCorners[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                         {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
const uint8_t kCubeFaceCorners[kCubeFaces][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 4, 5},
                                                 {2, 3, 6, 7}, {0, 3, 4, 7}, {1, 2, 5, 6}};
const uint8_t kCubeFaceEdges[kCubeFaces][4] = {{0, 1, 2, 3}, {7, 6, 5, 4}, {8, 4, 9, 0},
                                               {10, 6, 11, 2}, {11, 7, 8, 3}, {9, 5, 10, 1}};

// Cycles wound so that the right-handed normal faces the drawn corners.
const CubeCase kCubeCases[128] = {
    {0, {0, 0, 0, 0}, {{}, {}, {}, {}}, 0x00, -1, 0},  // 0: the unit-cell box
    {1, {3, 0, 0, 0}, {{6, 7, 11}, {}, {}, {}}, 0x00, -1, 0},  // 1
    {1, {3, 0, 0, 0}, {{6, 10, 5}, {}, {}, {}}, 0x00, -1, 0},  // 2
    {1, {4, 0, 0, 0}, {{7, 11, 10, 5}, {}, {}, {}}, 0x00, -1, 0},  // 3
    {1, {3, 0, 0, 0}, {{4, 5, 9}, {}, {}, {}}, 0x00, -1, 0},  // 4
    {2, {3, 3, 0, 0}, {{4, 5, 9}, {6, 7, 11}, {}, {}}, 0x02, 1, 0},  // 5
    {1, {4, 0, 0, 0}, {{4, 6, 10, 9}, {}, {}, {}}, 0x00, -1, 0},  // 6
    {1, {5, 0, 0, 0}, {{4, 7, 11, 10, 9}, {}, {}, {}}, 0x00, -1, 0},  // 7
    {1, {3, 0, 0, 0}, {{8, 7, 4}, {}, {}, {}}, 0x00, -1, 0},  // 8
    {1, {4, 0, 0, 0}, {{8, 11, 6, 4}, {}, {}, {}}, 0x00, -1, 0},  // 9
    {2, {3, 3, 0, 0}, {{8, 7, 4}, {6, 10, 5}, {}, {}}, 0x02, 1, 0},  // 10
    {1, {5, 0, 0, 0}, {{8, 11, 10, 5, 4}, {}, {}, {}}, 0x00, -1, 0},  // 11
    {1, {4, 0, 0, 0}, {{8, 7, 5, 9}, {}, {}, {}}, 0x00, -1, 0},  // 12
    {1, {5, 0, 0, 0}, {{8, 11, 6, 5, 9}, {}, {}, {}}, 0x00, -1, 0},  // 13
    {1, {5, 0, 0, 0}, {{8, 7, 6, 10, 9}, {}, {}, {}}, 0x00, -1, 0},  // 14
    {1, {4, 0, 0, 0}, {{8, 11, 10, 9}, {}, {}, {}}, 0x00, -1, 0},  // 15
    {1, {3, 0, 0, 0}, {{11, 3, 2}, {}, {}, {}}, 0x00, -1, 0},  // 16
    {1, {4, 0, 0, 0}, {{7, 3, 2, 6}, {}, {}, {}}, 0x00, -1, 0},  // 17
    {2, {3, 3, 0, 0}, {{11, 3, 2}, {6, 10, 5}, {}, {}}, 0x08, 3, 0},  // 18
    {1, {5, 0, 0, 0}, {{7, 3, 2, 10, 5}, {}, {}, {}}, 0x00, -1, 0},  // 19
    {2, {3, 3, 0, 0}, {{11, 3, 2}, {4, 5, 9}, {}, {}}, 0x00, -1, 0},  // 20
    {2, {4, 3, 0, 0}, {{7, 3, 2, 6}, {4, 5, 9}, {}, {}}, 0x02, 1, 0},  // 21
    {2, {4, 3, 0, 0}, {{4, 6, 10, 9}, {11, 3, 2}, {}, {}}, 0x08, 3, 0},  // 22
    {1, {6, 0, 0, 0}, {{10, 9, 4, 7, 3, 2}, {}, {}, {}}, 0x00, -1, 0},  // 23
    {2, {3, 3, 0, 0}, {{11, 3, 2}, {8, 7, 4}, {}, {}}, 0x10, 4, 0},  // 24
    {1, {5, 0, 0, 0}, {{2, 6, 4, 8, 3}, {}, {}, {}}, 0x00, -1, 0},  // 25
    {3, {3, 3, 3, 0}, {{11, 3, 2}, {8, 7, 4}, {6, 10, 5}, {}}, 0x1a, 1, 0},  // 26
    {1, {6, 0, 0, 0}, {{10, 5, 4, 8, 3, 2}, {}, {}, {}}, 0x00, -1, 0},  // 27
    {2, {4, 3, 0, 0}, {{8, 7, 5, 9}, {11, 3, 2}, {}, {}}, 0x10, 4, 0},  // 28
    {1, {6, 0, 0, 0}, {{2, 6, 5, 9, 8, 3}, {}, {}, {}}, 0x00, -1, 0},  // 29
    {2, {3, 5, 0, 0}, {{11, 3, 2}, {8, 7, 6, 10, 9}, {}, {}}, 0x18, 4, 0},  // 30
    {1, {5, 0, 0, 0}, {{8, 3, 2, 10, 9}, {}, {}, {}}, 0x00, -1, 0},  // 31
    {1, {3, 0, 0, 0}, {{2, 1, 10}, {}, {}, {}}, 0x00, -1, 0},  // 32
    {2, {3, 3, 0, 0}, {{2, 1, 10}, {6, 7, 11}, {}, {}}, 0x08, 3, 0},  // 33
    {1, {4, 0, 0, 0}, {{6, 2, 1, 5}, {}, {}, {}}, 0x00, -1, 0},  // 34
    {1, {5, 0, 0, 0}, {{7, 11, 2, 1, 5}, {}, {}, {}}, 0x00, -1, 0},  // 35
    {2, {3, 3, 0, 0}, {{2, 1, 10}, {4, 5, 9}, {}, {}}, 0x20, 5, 0},  // 36
    {3, {3, 3, 3, 0}, {{2, 1, 10}, {4, 5, 9}, {6, 7, 11}, {}}, 0x2a, 1, 0},  // 37
    {1, {5, 0, 0, 0}, {{4, 6, 2, 1, 9}, {}, {}, {}}, 0x00, -1, 0},  // 38
    {1, {6, 0, 0, 0}, {{4, 7, 11, 2, 1, 9}, {}, {}, {}}, 0x00, -1, 0},  // 39
    {2, {3, 3, 0, 0}, {{2, 1, 10}, {8, 7, 4}, {}, {}}, 0x00, -1, 0},  // 40
    {2, {4, 3, 0, 0}, {{8, 11, 6, 4}, {2, 1, 10}, {}, {}}, 0x08, 3, 0},  // 41
    {2, {4, 3, 0, 0}, {{6, 2, 1, 5}, {8, 7, 4}, {}, {}}, 0x02, 1, 0},  // 42
    {1, {6, 0, 0, 0}, {{8, 11, 2, 1, 5, 4}, {}, {}, {}}, 0x00, -1, 0},  // 43
    {2, {4, 3, 0, 0}, {{8, 7, 5, 9}, {2, 1, 10}, {}, {}}, 0x20, 5, 0},  // 44
    {2, {3, 5, 0, 0}, {{2, 1, 10}, {8, 11, 6, 5, 9}, {}, {}}, 0x28, 3, 0},  // 45
    {1, {6, 0, 0, 0}, {{8, 7, 6, 2, 1, 9}, {}, {}, {}}, 0x00, -1, 0},  // 46
    {1, {5, 0, 0, 0}, {{8, 11, 2, 1, 9}, {}, {}, {}}, 0x00, -1, 0},  // 47
    {1, {4, 0, 0, 0}, {{11, 3, 1, 10}, {}, {}, {}}, 0x00, -1, 0},  // 48
    {1, {5, 0, 0, 0}, {{7, 3, 1, 10, 6}, {}, {}, {}}, 0x00, -1, 0},  // 49
    {1, {5, 0, 0, 0}, {{11, 3, 1, 5, 6}, {}, {}, {}}, 0x00, -1, 0},  // 50
    {1, {4, 0, 0, 0}, {{7, 3, 1, 5}, {}, {}, {}}, 0x00, -1, 0},  // 51
    {2, {4, 3, 0, 0}, {{11, 3, 1, 10}, {4, 5, 9}, {}, {}}, 0x20, 5, 0},  // 52
    {2, {5, 3, 0, 0}, {{7, 3, 1, 10, 6}, {4, 5, 9}, {}, {}}, 0x22, 1, 0},  // 53
    {1, {6, 0, 0, 0}, {{11, 3, 1, 9, 4, 6}, {}, {}, {}}, 0x00, -1, 0},  // 54
    {1, {5, 0, 0, 0}, {{7, 3, 1, 9, 4}, {}, {}, {}}, 0x00, -1, 0},  // 55
    {2, {4, 3, 0, 0}, {{11, 3, 1, 10}, {8, 7, 4}, {}, {}}, 0x10, 4, 0},  // 56
    {1, {6, 0, 0, 0}, {{4, 8, 3, 1, 10, 6}, {}, {}, {}}, 0x00, -1, 0},  // 57
    {2, {5, 3, 0, 0}, {{1, 5, 6, 11, 3}, {8, 7, 4}, {}, {}}, 0x12, 1, 0},  // 58
    {1, {5, 0, 0, 0}, {{1, 5, 4, 8, 3}, {}, {}, {}}, 0x00, -1, 0},  // 59
    {2, {4, 4, 0, 0}, {{11, 3, 1, 10}, {8, 7, 5, 9}, {}, {}}, 0x30, 5, 0},  // 60
    {2, {4, 3, 0, 0}, {{9, 1, 3, 8}, {6, 10, 5}, {}, {}}, 0x20, 5, 1},  // 61
    {2, {4, 3, 0, 0}, {{9, 1, 3, 8}, {6, 7, 11}, {}, {}}, 0x10, 4, 1},  // 62
    {1, {4, 0, 0, 0}, {{9, 1, 3, 8}, {}, {}, {}}, 0x00, -1, 1},  // 63
    {1, {3, 0, 0, 0}, {{9, 1, 0}, {}, {}, {}}, 0x00, -1, 0},  // 64
    {2, {3, 3, 0, 0}, {{9, 1, 0}, {6, 7, 11}, {}, {}}, 0x00, -1, 0},  // 65
    {2, {3, 3, 0, 0}, {{9, 1, 0}, {6, 10, 5}, {}, {}}, 0x20, 5, 0},  // 66
    {2, {4, 3, 0, 0}, {{7, 11, 10, 5}, {9, 1, 0}, {}, {}}, 0x20, 5, 0},  // 67
    {1, {4, 0, 0, 0}, {{5, 1, 0, 4}, {}, {}, {}}, 0x00, -1, 0},  // 68
    {2, {4, 3, 0, 0}, {{5, 1, 0, 4}, {6, 7, 11}, {}, {}}, 0x02, 1, 0},  // 69
    {1, {5, 0, 0, 0}, {{1, 0, 4, 6, 10}, {}, {}, {}}, 0x00, -1, 0},  // 70
    {1, {6, 0, 0, 0}, {{1, 0, 4, 7, 11, 10}, {}, {}, {}}, 0x00, -1, 0},  // 71
    {2, {3, 3, 0, 0}, {{9, 1, 0}, {8, 7, 4}, {}, {}}, 0x04, 2, 0},  // 72
    {2, {4, 3, 0, 0}, {{8, 11, 6, 4}, {9, 1, 0}, {}, {}}, 0x04, 2, 0},  // 73
    {3, {3, 3, 3, 0}, {{9, 1, 0}, {8, 7, 4}, {6, 10, 5}, {}}, 0x26, 1, 0},  // 74
    {2, {3, 5, 0, 0}, {{9, 1, 0}, {11, 10, 5, 4, 8}, {}, {}}, 0x24, 2, 0},  // 75
    {1, {5, 0, 0, 0}, {{1, 0, 8, 7, 5}, {}, {}, {}}, 0x00, -1, 0},  // 76
    {1, {6, 0, 0, 0}, {{1, 0, 8, 11, 6, 5}, {}, {}, {}}, 0x00, -1, 0},  // 77
    {1, {6, 0, 0, 0}, {{1, 0, 8, 7, 6, 10}, {}, {}, {}}, 0x00, -1, 0},  // 78
    {1, {5, 0, 0, 0}, {{1, 0, 8, 11, 10}, {}, {}, {}}, 0x00, -1, 0},  // 79
    {2, {3, 3, 0, 0}, {{9, 1, 0}, {11, 3, 2}, {}, {}}, 0x01, 0, 0},  // 80
    {2, {4, 3, 0, 0}, {{7, 3, 2, 6}, {9, 1, 0}, {}, {}}, 0x01, 0, 0},  // 81
    {3, {3, 3, 3, 0}, {{9, 1, 0}, {11, 3, 2}, {6, 10, 5}, {}}, 0x29, 3, 0},  // 82
    {2, {3, 5, 0, 0}, {{9, 1, 0}, {2, 10, 5, 7, 3}, {}, {}}, 0x21, 0, 0},  // 83
    {2, {4, 3, 0, 0}, {{5, 1, 0, 4}, {11, 3, 2}, {}, {}}, 0x01, 0, 0},  // 84
    {2, {4, 4, 0, 0}, {{7, 3, 2, 6}, {5, 1, 0, 4}, {}, {}}, 0x03, 1, 0},  // 85
    {2, {5, 3, 0, 0}, {{4, 6, 10, 1, 0}, {11, 3, 2}, {}, {}}, 0x09, 3, 0},  // 86
    {2, {4, 3, 0, 0}, {{7, 4, 0, 3}, {2, 1, 10}, {}, {}}, 0x01, 0, 1},  // 87
    {3, {3, 3, 3, 0}, {{9, 1, 0}, {11, 3, 2}, {8, 7, 4}, {}}, 0x15, 4, 0},  // 88
    {2, {3, 5, 0, 0}, {{9, 1, 0}, {6, 4, 8, 3, 2}, {}, {}}, 0x05, 2, 0},  // 89
    {4, {3, 3, 3, 3}, {{9, 1, 0}, {11, 3, 2}, {8, 7, 4}, {6, 10, 5}}, 0x3f, 5, 0},  // 90
    {2, {3, 6, 0, 0}, {{9, 1, 0}, {5, 4, 8, 3, 2, 10}, {}, {}}, 0x25, 0, 0},  // 91
    {2, {5, 3, 0, 0}, {{7, 5, 1, 0, 8}, {11, 3, 2}, {}, {}}, 0x11, 4, 0},  // 92
    {2, {4, 3, 0, 0}, {{6, 2, 1, 5}, {8, 0, 3}, {}, {}}, 0x01, 0, 1},  // 93
    {2, {6, 3, 0, 0}, {{7, 6, 10, 1, 0, 8}, {11, 3, 2}, {}, {}}, 0x19, 3, 0},  // 94
    {2, {3, 3, 0, 0}, {{8, 0, 3}, {2, 1, 10}, {}, {}}, 0x01, 0, 1},  // 95
    {1, {4, 0, 0, 0}, {{9, 10, 2, 0}, {}, {}, {}}, 0x00, -1, 0},  // 96
    {2, {4, 3, 0, 0}, {{9, 10, 2, 0}, {6, 7, 11}, {}, {}}, 0x08, 3, 0},  // 97
    {1, {5, 0, 0, 0}, {{2, 0, 9, 5, 6}, {}, {}, {}}, 0x00, -1, 0},  // 98
    {1, {6, 0, 0, 0}, {{2, 0, 9, 5, 7, 11}, {}, {}, {}}, 0x00, -1, 0},  // 99
    {1, {5, 0, 0, 0}, {{2, 0, 4, 5, 10}, {}, {}, {}}, 0x00, -1, 0},  // 100
    {2, {5, 3, 0, 0}, {{2, 0, 4, 5, 10}, {6, 7, 11}, {}, {}}, 0x0a, 3, 0},  // 101
    {1, {4, 0, 0, 0}, {{0, 4, 6, 2}, {}, {}, {}}, 0x00, -1, 0},  // 102
    {1, {5, 0, 0, 0}, {{2, 0, 4, 7, 11}, {}, {}, {}}, 0x00, -1, 0},  // 103
    {2, {4, 3, 0, 0}, {{9, 10, 2, 0}, {8, 7, 4}, {}, {}}, 0x04, 2, 0},  // 104
    {2, {4, 4, 0, 0}, {{9, 10, 2, 0}, {8, 11, 6, 4}, {}, {}}, 0x0c, 3, 0},  // 105
    {2, {5, 3, 0, 0}, {{0, 9, 5, 6, 2}, {8, 7, 4}, {}, {}}, 0x06, 1, 0},  // 106
    {2, {4, 3, 0, 0}, {{0, 2, 11, 8}, {4, 5, 9}, {}, {}}, 0x04, 2, 1},  // 107
    {1, {6, 0, 0, 0}, {{0, 8, 7, 5, 10, 2}, {}, {}, {}}, 0x00, -1, 0},  // 108
    {2, {4, 3, 0, 0}, {{0, 2, 11, 8}, {6, 10, 5}, {}, {}}, 0x08, 3, 1},  // 109
    {1, {5, 0, 0, 0}, {{2, 0, 8, 7, 6}, {}, {}, {}}, 0x00, -1, 0},  // 110
    {1, {4, 0, 0, 0}, {{0, 2, 11, 8}, {}, {}, {}}, 0x00, -1, 1},  // 111
    {1, {5, 0, 0, 0}, {{0, 9, 10, 11, 3}, {}, {}, {}}, 0x00, -1, 0},  // 112
    {1, {6, 0, 0, 0}, {{0, 9, 10, 6, 7, 3}, {}, {}, {}}, 0x00, -1, 0},  // 113
    {1, {6, 0, 0, 0}, {{0, 9, 5, 6, 11, 3}, {}, {}, {}}, 0x00, -1, 0},  // 114
    {1, {5, 0, 0, 0}, {{0, 9, 5, 7, 3}, {}, {}, {}}, 0x00, -1, 0},  // 115
    {1, {6, 0, 0, 0}, {{0, 4, 5, 10, 11, 3}, {}, {}, {}}, 0x00, -1, 0},  // 116
    {2, {4, 3, 0, 0}, {{7, 4, 0, 3}, {6, 10, 5}, {}, {}}, 0x02, 1, 1},  // 117
    {1, {5, 0, 0, 0}, {{0, 4, 6, 11, 3}, {}, {}, {}}, 0x00, -1, 0},  // 118
    {1, {4, 0, 0, 0}, {{7, 4, 0, 3}, {}, {}, {}}, 0x00, -1, 1},  // 119
    {2, {5, 3, 0, 0}, {{0, 9, 10, 11, 3}, {8, 7, 4}, {}, {}}, 0x14, 2, 0},  // 120
    {2, {4, 3, 0, 0}, {{4, 6, 10, 9}, {8, 0, 3}, {}, {}}, 0x04, 2, 1},  // 121
    {2, {6, 3, 0, 0}, {{0, 9, 5, 6, 11, 3}, {8, 7, 4}, {}, {}}, 0x16, 4, 0},  // 122
    {2, {3, 3, 0, 0}, {{8, 0, 3}, {4, 5, 9}, {}, {}}, 0x04, 2, 1},  // 123
    {2, {4, 3, 0, 0}, {{7, 11, 10, 5}, {8, 0, 3}, {}, {}}, 0x10, 4, 1},  // 124
    {2, {3, 3, 0, 0}, {{8, 0, 3}, {6, 10, 5}, {}, {}}, 0x00, -1, 1},  // 125
    {2, {3, 3, 0, 0}, {{8, 0, 3}, {6, 7, 11}, {}, {}}, 0x10, 4, 1},  // 126
    {1, {3, 0, 0, 0}, {{8, 0, 3}, {}, {}, {}}, 0x00, -1, 1},  // 127
};

float cubeEdgeFractions[12];
uint8_t cubeCentreAbove;
uint16_t polygonSplitMode;
uint16_t cubeCaseIndex;
float cubeCornerValues[8];
float cubeLevel;
GridOwner cubeCornerOwners[8];
const uint8_t kCubeOwnerOrder[8] = {0, 1, 4, 5, 3, 2, 7, 6};
Point3D cubeEdgePoints[12];
Point3D cubeCornerPoints[8];
Point3D cubeVertexList[kCubeVertexListSize];
uint16_t cubeVertexCount;
uint8_t cubeOrientationFlipped;
uint8_t contourDashed;

void AddUnitCellBox(const Point3D corners[8]);  // contour.cpp

namespace {

uint16_t Append(const Point3D &p) {
  cubeVertexList[cubeVertexCount] = p;
  return cubeVertexCount++;
}

Point3D Mean(const Point3D *p, int n) {
  Point3D m = {0, 0, 0};
  for (int i = 0; i < n; i++) m.x += p[i].x, m.y += p[i].y, m.z += p[i].z;
  return {m.x / n, m.y / n, m.z / n};
}

// The splitters' common body: n points appended, then a fan or a ring
// around the centroid.
void AddPolygon(const Point3D *p, int n, double factor) {
  uint16_t base = cubeVertexCount;
  for (int i = 0; i < n; i++) Append(p[i]);
  if (polygonSplitMode == 1) {
    Point3D c = {0, 0, 0};
    for (int i = 0; i < n; i++) c.x += p[i].x, c.y += p[i].y, c.z += p[i].z;
    uint16_t centre = Append({c.x * factor, c.y * factor, c.z * factor});
    for (int i = 0; i < n; i++) EmitContourTriangle(uint16_t(base + i), uint16_t(base + (i + 1) % n), centre);
  } else {
    for (int i = 1; i < n - 1; i++) EmitContourTriangle(base, uint16_t(base + i), uint16_t(base + i + 1));
  }
}

bool NearSelectedAtom(const Point3D &p) {
  for (int l = 0; l <= lastLayerIndex; l++) {
    const Layer &L = layerTable[l];
    for (int g = 0; g < L.groupCount; g++) {
      const Group *G = L.groups[g];
      if (!(G->flags & 0x10)) continue;
      const Point3D *a = GroupAtoms(G);
      for (int i = 0; i < G->atomCount; i++) {
        if (IsMissing(a[i])) continue;
        double dx = a[i].x - p.x, dy = a[i].y - p.y, dz = a[i].z - p.z;
        if (dx * dx + dy * dy + dz * dz < 2.25) return true;
      }
    }
  }
  return false;
}

bool CubeCulled(const Point3D view[8]) {
  if (mapSlots[currentMapSlot].displayMode == 2) {
    for (int k : {0, 6, 2, 4})
      if (NearSelectedAtom(view[k])) return false;
    return true;
  }
  return slabOn && (view[0].z < slabNear || view[0].z > slabFar);
}

int CountBits(unsigned v) {
  int n = 0;
  for (; v; v &= v - 1) n++;
  return n;
}

// Caps, then the bridges of the ambiguous faces, as the case table says.
void EmitCase(const CubeCase &cc, const Point3D view[8]) {
  const int ambiguous = CountBits(cc.ambiguousFaces);
  int16_t edgeVertex[12];
  for (int16_t &v : edgeVertex) v = -1;
  for (int c = 0; c < cc.capCount; c++) {
    const int n = cc.capLength[c];
    const uint8_t *e = cc.capEdges[c];
    Point3D p[6];
    for (int i = 0; i < n; i++) {
      p[i] = cubeEdgePoints[e[i]];
      edgeVertex[e[i]] = int16_t(cubeVertexCount + i);
    }
    if (n == 3) {
      uint16_t a = Append(p[0]), b = Append(p[1]), d = Append(p[2]);
      EmitContourTriangle(a, b, d);
    } else if (n == 4) {
      AddQuadTriangles(p[0], p[1], p[2], p[3]);
    } else if (ambiguous <= 1) {
      if (n == 5)
        AddPentagonTriangles(p[0], p[1], p[2], p[3], p[4]);
      else
        AddHexagonTriangles(p[0], p[1], p[2], p[3], p[4], p[5]);
    } else {
      uint16_t base = cubeVertexCount;
      for (int i = 0; i < n; i++) Append(p[i]);
      for (int i = 1; i < n - 1; i++) EmitContourTriangle(base, uint16_t(base + i), uint16_t(base + i + 1));
    }
  }
  for (int f = 0; f < kCubeFaces; f++) {
    if (!(cc.ambiguousFaces & (1 << f))) continue;
    if (!cubeCentreAbove && f == cc.openFace) continue;
    uint16_t q[4];
    for (int i = 0; i < 4; i++) q[i] = uint16_t(edgeVertex[kCubeFaceEdges[f][i]]);
    if (ambiguous == 1 && polygonSplitMode == 1) {
      Point3D corners[4];
      for (int i = 0; i < 4; i++) corners[i] = view[kCubeFaceCorners[f][i]];
      uint16_t centre = Append(Mean(corners, 4));
      for (int i = 0; i < 4; i++) EmitContourTriangle(q[i], q[(i + 1) % 4], centre);
    } else {
      EmitContourTriangle(q[0], q[1], q[2]);
      EmitContourTriangle(q[0], q[2], q[3]);
    }
  }
}

// ---- The surface target -------------------------------------------------------------
//
// The molecular surface must be a closed mesh, which the case table cannot
// give: it settles an ambiguous face (corners alternating above and below the
// level) for the whole cube, so the two cubes sharing that face can settle it
// differently and leave a gap.  Here every face is settled by its own four
// values, the same in both cubes: on each face the crossings are joined in
// pairs, the pairs directed so that they chain up into closed loops around
// the cube whose right-handed normals face the corners at or below the level;
// each loop is one polygon.  Two neighbours thus share the segments of their
// common face, and the mesh closes.  (A cube's interior may still hold a
// tunnel between two loops; each loop is drawn as its own disc, which keeps
// the mesh closed.)

int CommonCorner(int e1, int e2) {
  const uint8_t *a = kCubeEdgeCorners[e1], *b = kCubeEdgeCorners[e2];
  return a[0] == b[0] || a[0] == b[1] ? a[0] : a[1];
}

// Whether the corners above the level meet across a face whose corners
// alternate (k[0], k[2] one side, k[1], k[3] the other): the saddle of the
// bilinear interpolant over the face, (ac - bd) / (a + c - b - d), lies above
// the level exactly when (a - L)(c - L) > (b - L)(d - L) for a, c above.
// The products do not depend on the order the face's corners are met in, so
// both cubes of the face decide alike.  A NaN corner joins the ones below.
bool AboveCornersJoined(const int k[4], bool firstBelow) {
  const double L = cubeLevel;
  auto product = [&](int i) { return (double(cubeCornerValues[k[i]]) - L) * (double(cubeCornerValues[k[i + 2]]) - L); };
  const double above = product(firstBelow ? 1 : 0), below = product(firstBelow ? 0 : 1);
  return above > below;
}

// The faces edge e lies in, bit 1 << face.
unsigned EdgeFaces(int e) {
  unsigned faces = 0;
  for (int f = 0; f < kCubeFaces; f++)
    for (int i = 0; i < 4; i++)
      if (kCubeFaceEdges[f][i] == e) faces |= 1u << f;
  return faces;
}

// The first vertex of the loop that a fan may start from: none of its
// diagonals may lie in a face of the cube, where the neighbouring cube could
// draw the same one (a loop that passes a face twice); -1 when none can.
int FanApex(const int8_t *edges, int n) {
  for (int a = 0; a < n; a++) {
    bool inFace = false;
    for (int i = 2; i < n - 1 && !inFace; i++) inFace = EdgeFaces(edges[a]) & EdgeFaces(edges[(a + i) % n]);
    if (!inFace) return a;
  }
  return -1;
}

// Triangles of one polygon of n crossings: a fan, or a ring around the
// centroid in split mode 1, for the long loops that joined faces make and
// where no fan keeps its diagonals out of the faces.
void EmitSurfaceLoop(const int8_t *edges, int n) {
  const uint16_t base = cubeVertexCount;
  Point3D centre = {0, 0, 0};
  for (int i = 0; i < n; i++) {
    const Point3D &p = cubeEdgePoints[edges[i]];
    Append(p);
    centre.x += p.x, centre.y += p.y, centre.z += p.z;
  }
  const int apex = n == 3 ? 0 : polygonSplitMode == 1 || n > 6 ? -1 : FanApex(edges, n);
  if (apex < 0) {
    const uint16_t c = Append({centre.x / n, centre.y / n, centre.z / n});
    for (int i = 0; i < n; i++) EmitContourTriangle(uint16_t(base + i), uint16_t(base + (i + 1) % n), c);
  } else {
    for (int i = 1; i < n - 1; i++)
      EmitContourTriangle(uint16_t(base + apex), uint16_t(base + (apex + i) % n), uint16_t(base + (apex + i + 1) % n));
  }
}

void EmitSurfaceCube(int index) {
  auto below = [index](int k) { return (index & (0x80 >> k)) != 0; };
  int8_t next[12];
  for (int8_t &e : next) e = -1;
  for (int f = 0; f < kCubeFaces; f++) {
    const uint8_t *E = kCubeFaceEdges[f];
    // Corner k[i] lies between the face's edges E[i] and E[i + 1], in the
    // order that faces out of the cube.
    int k[4], crossed[4], n = 0;
    for (int i = 0; i < 4; i++) {
      k[i] = CommonCorner(E[i], E[(i + 1) % 4]);
      if (below(kCubeEdgeCorners[E[i]][0]) != below(kCubeEdgeCorners[E[i]][1])) crossed[n++] = i;
    }
    // A segment from the crossing on E[i] to the one on E[j] (j after i)
    // runs backwards when the corner after E[i] is below the level.
    auto link = [&](int i, int j) {
      const int from = below(k[i]) ? E[j] : E[i], to = below(k[i]) ? E[i] : E[j];
      next[from] = int8_t(to);
    };
    if (n == 2) {
      link(crossed[0], crossed[1]);
    } else if (n == 4) {
      // The corners on the side that does not meet across the face are cut off.
      const bool cutBelow = AboveCornersJoined(k, below(k[0]));
      for (int i = 0; i < 4; i++)
        if (below(k[i]) == cutBelow) link(i, (i + 1) % 4);
    }
  }
  bool done[12] = {};
  for (int e = 0; e < 12; e++) {
    if (next[e] < 0 || done[e]) continue;
    int8_t loop[12];
    int n = 0;
    int p = e;
    do {
      loop[n++] = int8_t(p);
      done[p] = true;
      p = next[p];
    } while (p >= 0 && p != e && !done[p] && n < 12);
    if (p == e && n >= 3) EmitSurfaceLoop(loop, n);
  }
}

}  // namespace

void AddQuadTriangles(Point3D p0, Point3D p1, Point3D p2, Point3D p3) {
  const Point3D p[4] = {p0, p1, p2, p3};
  AddPolygon(p, 4, 0.25);
}

void AddPentagonTriangles(Point3D p0, Point3D p1, Point3D p2, Point3D p3, Point3D p4) {
  const Point3D p[5] = {p0, p1, p2, p3, p4};
  AddPolygon(p, 5, 0.2);
}

void AddHexagonTriangles(Point3D p0, Point3D p1, Point3D p2, Point3D p3, Point3D p4, Point3D p5) {
  const Point3D p[6] = {p0, p1, p2, p3, p4, p5};
  AddPolygon(p, 6, 0.16666666667);
}

void ContourCube(short index, const FrameTransform *frame, Point3D translation, float x, float y, float z) {
  if (index < 0 || index > 254) return;
  Point3D view[8];
  for (int k = 0; k < 8; k++) {
    const Point3D &o = gridCornerOffsets[k];
    view[k] = FromFrame(Point3D{x + o.x, y + o.y, z + o.z}, frame, translation);
  }
  if (CubeCulled(view)) return;
  if (renderTarget == kRenderSurfaceFile)
    for (int k = 0; k < 8; k++) cubeCornerPoints[k] = view[kCubeOwnerOrder[k]];
  for (int e = 0; e < 12; e++) {
    double f = cubeEdgeFractions[e];
    if (!(f >= 0)) continue;
    const Point3D &a = view[kCubeEdgeCorners[e][0]], &b = view[kCubeEdgeCorners[e][1]];
    cubeEdgePoints[e] = {a.x + f * (b.x - a.x), a.y + f * (b.y - a.y), a.z + f * (b.z - a.z)};
  }
  cubeVertexCount = 0;
  if (renderTarget == kRenderSurfaceFile && index != 0) {
    cubeOrientationFlipped = 0;
    EmitSurfaceCube(index);
    return;
  }
  cubeOrientationFlipped = index > 127;
  if (index > 127) index = short(255 - index);
  if (index == 0) {
    AddUnitCellBox(view);
    return;
  }
  const CubeCase &cc = kCubeCases[index];
  if (cc.drawComplement) cubeOrientationFlipped ^= 1;
  EmitCase(cc, view);
}

void EmitContourTriangle(uint16_t a, uint16_t b, uint16_t c) {
  const Point3D &pa = cubeVertexList[a], &pb = cubeVertexList[b], &pc = cubeVertexList[c];
  if (renderTarget == kRenderSurfaceFile)
    EmitSurfaceTriangle(pa, pb, pc);
  else
    capturedContourTriangles.push_back({{pa, pb, pc}, currentColourIndex, cubeOrientationFlipped, contourDashed});
}
