// A layer's molecular surface: the grid it is contoured from, the triangle
// sink that collects it ("tmpsrf.bin" and the per-group vertex lists), its
// computation and discarding.
#pragma once
#include <cstdint>
#include <cstdio>
#include "model/layers.h"
#include "model/types.h"

// Who owns one grid point of a surface grid.
struct GridOwner {
  int16_t group;   // owning group in the layer
  uint8_t atom;    // owning atom within the group (low 8 bits)
  uint8_t flags;   // 0x1 a probe centre may stand here; 0x2 a probe sphere reaches it
};
// While a surface is built: one record per grid point, parallel to the
// slot's values; null otherwise.
extern GridOwner *surfaceGridOwners;
// The open "tmpsrf.bin" while a surface is contoured.
extern FILE *surfaceFile;

// One record of "tmpsrf.bin", 32 bytes packed, host byte order.
constexpr size_t kSurfaceRecordSize = 32;
// The control layer's triangle count holds this once a vertex list could not
// grow; nothing more is written after it.
constexpr uint32_t kVertexStorageFailed = 1000000000;

// The surface sink: the triangle pa, pb, pc (view coordinates, wound as the
// cube triangulator winds it) goes to "tmpsrf.bin" and its vertices into the
// control layer's per-group lists.
void EmitSurfaceTriangle(const Point3D &pa, const Point3D &pb, const Point3D &pc);

// Builds the solvent-excluded surface of layer on a grid in slot
// currentMapSlot (free again afterwards); 0 the layer has a new surface, 1
// failed or cancelled (said why; the layer then has none).  The layer must be
// in its file frame.
short ComputeMolecularSurface(short layer);
// Its last step: contours the grid of slot currentMapSlot (corner owners in
// surfaceGridOwners) at level through the sink into "tmpsrf.bin" and reads
// the triangles back into the layer; 0 done, 1 failed (said why).
short ContourSurfaceGrid(short layer, float level);
// Moves the groups' temporary vertex lists into the layer's vertex array
// (already allocated for total vertices), normals made unit.
void GatherSurfaceVertices(short layer, long total);
// Reads "tmpsrf.bin" (the path in pathBuffer) into the layer's triangles
// and removes it; 0 read, 1 failed (said why; the layer then has no surface).
short ReadSurfaceTriangles(short layer);

// DiscardSurface and surfaceDiscardedHook are the layer's (model/layers.h):
// freeing a layer frees its surface.
