// Selections through the alignment columns.  Both walk the other layer in
// order and look up the column from the group matched last on, as the
// columns of an alignment run in the order of the groups.
#include "building/alignselect.h"
#include "building/aligncolumns.h"
#include "building/matrix.h"
#include "model/layers.h"
#include "model/selection.h"
#include "model/session.h"

namespace {

constexpr short kIdentical = 14, kSimilar = 15;
constexpr uint16_t kNotFound = 0xFFFF;

bool Loaded(short layer) { return layer >= 0 && layer <= lastLayerIndex && layer < kLayerSlots; }

}  // namespace

void ExtendSelectionToLayers(short layer) {
  if (!Loaded(layer)) return;
  const Layer &S = layerTable[layer];
  for (short l = 0; l <= lastLayerIndex; l++) {
    if (l == layer) continue;
    SelectNone(l, l);
    Layer &L = layerTable[l];
    uint16_t from = 0;
    for (int g = 0; g < L.groupCount; g++) {
      Group *G = L.groups[g];
      if (G->alignColumn < 0) continue;
      const uint16_t match = FindGroupByColumn(layer, G->alignColumn, from);
      if (match == kNotFound) continue;
      from = match;
      if (S.groups[match]->flags & kGroupSelected) G->flags |= kGroupSelected;
    }
  }
  redrawFlags |= 0x4;
}

void SelectByReferenceIdentity(short ref, short layer, short kind) {
  if (!Loaded(ref) || !Loaded(layer) || ref == layer) return;
  SelectNone(ref, ref);
  SelectNone(layer, layer);
  Layer &R = layerTable[ref], &L = layerTable[layer];
  uint16_t from = 0;
  for (int g = 0; g < L.groupCount; g++) {
    Group *G = L.groups[g];
    if (G->alignColumn < 0) continue;
    const uint16_t match = FindGroupByColumn(ref, G->alignColumn, from);
    if (match == kNotFound) continue;
    from = match;
    Group *F = R.groups[match];
    const bool same = F->code == G->code;
    const bool pair = kind == kIdentical ? same : kind == kSimilar && (same || LettersSimilar(char(F->code), char(G->code)));
    if (!pair) continue;
    F->flags |= kGroupSelected;
    G->flags |= kGroupSelected;
  }
  redrawFlags |= 0x4;
}
