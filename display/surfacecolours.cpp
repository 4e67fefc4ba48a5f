// Colours of molecular-surface vertices and of the cavity table.
#include <algorithm>
#include <cmath>
#include "display/colouring.h"
#include "display/colours.h"
#include "display/layerrange.h"
#include "model/records.h"
#include "model/settings.h"

// Writes a colour index into surface vertices by element, by patch or by potential, and keeps the
// cavity table's colours in step with the patches. The colourings by element and by patch reach
// the vertices through the triangles, so a vertex in no triangle keeps its colour, and one shared
// by triangles of different patches takes the colour of the last one visited. The colouring by
// potential runs over the vertex array itself and needs no triangles.
static bool HasSurface(const Layer &l) { return l.surfaceVertices && l.vertexCount && l.surfaceTriangles; }

// Calls visit(vertex) for the three vertices of every triangle matching keep.
template <class Keep, class Visit>
static void ForTriangleVertices(Layer &l, Keep keep, Visit visit) {
  if (!HasSurface(l)) return;
  for (uint32_t t = 0; t < l.triangleCount; t++) {
    const SurfaceTriangle &tri = l.surfaceTriangles[t];
    if (!keep(tri)) continue;
    for (int k = 0; k < 3; k++)
      if (tri.vertex[k] >= 0 && uint32_t(tri.vertex[k]) < l.vertexCount) visit(l.surfaceVertices[tri.vertex[k]], tri);
  }
}

void ColorSurfaceByElement(short layer) {
  if (!LoadedLayer(layer)) return;
  Layer &l = layerTable[layer];
  ForTriangleVertices(l, [](const SurfaceTriangle &) { return true; },
                      [&](SurfaceVertex &v, const SurfaceTriangle &) {
                        // A vertex whose group or atom number is out of range for the layer keeps
                        // the colour it had, since both numbers index the records below.
                        if (v.group >= l.groupCount || v.atom >= l.groups[v.group]->atomCount) return;
                        uint16_t e = l.atomRecords[v.group][v.atom].element;
                        v.colourIndex = elementTable[e < kElementCount ? e : 0].colourIndex;
                      });
}

// Numbers past the end of the table share its last colour, so the index stays valid however many
// patches there are.
static int DistinctSlot(unsigned n) { return n < kDistinctColourCount ? int(n) : kDistinctColourCount - 1; }

void ColorSurfaceByCavity(short layer) {
  if (!LoadedLayer(layer)) return;
  Layer &l = layerTable[layer];
  ForTriangleVertices(l, [](const SurfaceTriangle &) { return true; },
                      [](SurfaceVertex &v, const SurfaceTriangle &t) {
                        v.colourIndex = ColourIndex(distinctColours[DistinctSlot(t.patch)]);
                      });
  if (!l.cavities) return;
  // The row number is the patch number, and cavityCount is itself a valid row: the table holds
  // cavityCount + 1 records.
  for (unsigned row = 0; row <= l.cavityCount; row++) {
    CavityRecord &c = l.cavities[row];
    c.colour = distinctColours[DistinctSlot(row)];
    c.colourIndex = ColourIndex(c.colour);
    c.area = c.volume = 0;
    c.rank = uint16_t(row);
    c.shown = 1;
  }
}

void SetCavityColor(short layer, uint16_t cavity, const RGBColor &colour) {
  int32_t index = ColourIndex(colour);
  if (LoadedLayer(controlLayer)) {
    Layer &current = layerTable[controlLayer];
    if (current.cavities && cavity <= current.cavityCount) {
      current.cavities[cavity].colour = colour;
      current.cavities[cavity].colourIndex = index;
    }
  }
  if (!LoadedLayer(layer)) return;
  ForTriangleVertices(layerTable[layer], [&](const SurfaceTriangle &t) { return t.patch == cavity; },
                      [&](SurfaceVertex &v, const SurfaceTriangle &) { v.colourIndex = index; });
}

static unsigned short Scaled(double fraction) {
  // Written as a negated test so that NaN gives 0 too, instead of reaching the integer conversion.
  if (!(fraction > 0)) return 0;
  if (fraction >= 1) return 65535;
  return (unsigned short)(65535 * fraction);
}

RGBColor PotentialColour(float p) {
  float red = potentialRampRed, white = potentialRampWhite, blue = potentialRampBlue;
  // A ramp whose ends meet has no scale: everything takes the middle colour.
  if (!(white > red) || !(blue > white) || std::isnan(p)) return RGBColor{65535, 65535, 65535};
  if (p < white) {
    unsigned short v = Scaled((std::max(p, red) - red) / double(white - red));
    return RGBColor{65535, v, v};
  }
  // The fraction falls from 1 at white to 0 at blue. With a ramp of -10, 0, 10, p = 5 gives 0.5,
  // so v = 32767 and the colour is half-faded blue; p = 10 or more gives pure blue.
  unsigned short v = Scaled(1 - (std::min(p, blue) - white) / double(blue - white));
  return RGBColor{v, v, 65535};
}

void ColorSurfaceByPotential(short layer) {
  if (!LoadedLayer(layer)) return;
  Layer &l = layerTable[layer];
  if (!l.surfaceVertices) return;
  for (uint32_t i = 0; i < l.vertexCount; i++)
    l.surfaceVertices[i].colourIndex = ColourIndex(PotentialColour(l.surfaceVertices[i].potential));
}
