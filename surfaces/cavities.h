// The patches of a layer's molecular surface (the outer surface and the
// cavities): their numbering, their areas and volumes, and the rows the
// Cavities window lists.
#pragma once
#include <cstdint>
#include <vector>

// Numbers the connected patches of the layer's surface: each triangle's
// patch, each vertex's potential := minus its patch number, the layer's
// cavity field := the highest patch number.  Patches of at most 7 vertices
// join a patch within 0.1 A.
void LabelSurfacePatches(short layer);
// The vertices labelled label join the label of the first vertex (in order)
// within 0.1 A that has another label; nothing changes without one.
void MergeSmallPatch(short layer, float label);
// Area (A^2), enclosed volume (A^3) and rank of every patch into the layer's
// cavity table, which the caller has made and coloured; nothing without one.
// The volume is the signed divergence sum over the patch's triangles, so it
// does not depend on where the patch lies.
void ComputeCavityAreaVolume(short layer);

// One row of the Cavities window: a patch of the layer's surface.
struct CavityRow {
  uint16_t patch;   // patch number: index in the layer's cavity table
  uint16_t rank;    // 0 for the largest area
  float area;       // square angstroms
  float volume;     // cubic angstroms
  int32_t colourIndex;
  uint8_t shown;    // the patch is drawn
};
// The layer's patches ordered by rank (largest area first); empty when the
// layer has no cavity table.
std::vector<CavityRow> ListCavities(short layer);
