// Discarding a layer's molecular surface.
#include <cstdlib>
#include "surfaces/surface.h"
#include "model/layers.h"

// Frees a layer's surface and cavity arrays, nulling the pointers and zeroing the counts so a
// repeat call frees only nulls, then runs the optional hook.
void (*surfaceDiscardedHook)();

void DiscardSurface(short layer) {
  Layer &L = layerTable[layer];
  free(L.surfaceVertices);
  L.surfaceVertices = nullptr;
  free(L.surfaceTriangles);
  L.surfaceTriangles = nullptr;
  L.vertexCount = 0;
  L.triangleCount = 0;
  free(L.cavities);
  L.cavities = nullptr;
  L.cavityCount = 0;
  if (surfaceDiscardedHook) surfaceDiscardedHook();
}
