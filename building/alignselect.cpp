// Selections through the alignment columns.  Both walk the other layer in
// order and look up the column from the group matched last on, as the
// columns of an alignment run in the order of the groups.
#include "building/alignselect.h"
#include <utility>
#include "building/aligncolumns.h"
#include "building/matrix.h"
#include "model/layers.h"
#include "model/selection.h"
#include "model/session.h"

namespace {

constexpr short kIdentical = 14, kSimilar = 15;
constexpr uint16_t kNotFound = 0xFFFF;

// An index must lie within the layers in use and also within the fixed table.
bool Loaded(short layer) { return layer >= 0 && layer <= lastLayerIndex && layer < kLayerSlots; }

}  // namespace

void ExtendSelectionToLayers(short layer) {
  if (!Loaded(layer)) return;
  const Layer &S = layerTable[layer];
  for (short l = 0; l <= lastLayerIndex; l++) {
    if (l == layer) continue;
    // Cleared before any lookup, so a layer with no matching column ends with nothing selected.
    // The source layer was skipped above and keeps its selection.
    SelectNone(l, l);
    Layer &L = layerTable[l];
    uint16_t from = 0;
    for (int g = 0; g < L.groupCount; g++) {
      Group *G = L.groups[g];
      if (G->alignColumn < 0) continue;
      const uint16_t match = FindGroupByColumn(layer, G->alignColumn, from);
      if (match == kNotFound) continue;
      // The next search resumes at this match. A miss leaves from where it was, so one group
      // without a partner does not spoil the lookups after it.
      from = match;
      if (S.groups[match]->flags & kGroupSelected) G->flags |= kGroupSelected;
    }
  }
  redrawFlags |= 0x4;
}

void SelectByReferenceIdentity(short ref, short layer, short kind) {
  // Equal layers are turned away before the clearing below, so that call leaves the selection as
  // it was.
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
    // Kind 14 takes equal letters only; kind 15 asks the matrix only when the letters differ.
    // Another kind pairs nothing, and both selections stay cleared.
    const bool pair = kind == kIdentical ? same : kind == kSimilar && (same || LettersSimilar(char(F->code), char(G->code)));
    if (!pair) continue;
    F->flags |= kGroupSelected;
    G->flags |= kGroupSelected;
  }
  redrawFlags |= 0x4;
}

namespace {

// Selects (select) or deselects the groups of every other aligned layer
// whose column lies in the span of groups first..last of layer.
void MarkColumnSpan(short layer, uint16_t first, uint16_t last, bool select, bool exclusive) {
  if (lastLayerIndex < 0 || !Loaded(layer)) return;
  if (first > last) std::swap(first, last);
  const Layer &S = layerTable[layer];
  // Numbers run from 1, so 0 has no group. First 5 and last 3 become 3 and 5 after the swap and
  // read indices 2 and 4.
  if (first < 1 || last > S.groupCount) return;
  // Unsigned, a column of -1 reads 65535. If only the last group lacks a column, the span runs
  // from low to the end and takes in the groups without column too.
  const uint16_t low = uint16_t(S.groups[first - 1]->alignColumn), high = uint16_t(S.groups[last - 1]->alignColumn);
  for (short l = 0; l <= lastLayerIndex; l++) {
    Layer &L = layerTable[l];
    // Layers without an alignment keep their selection, even with exclusive.
    if (l == layer || L.alignLength == 0) continue;
    for (int g = 0; g < L.groupCount; g++) {
      Group *G = L.groups[g];
      const uint16_t c = uint16_t(G->alignColumn);
      const bool inside = c >= low && c <= high;
      if (inside && select) G->flags |= kGroupSelected;
      else if (inside || exclusive) G->flags &= ~uint32_t(kGroupSelected);
    }
  }
}

}  // namespace

void SelectColumnsInOtherLayers(short layer, uint16_t first, uint16_t last, bool exclusive) {
  MarkColumnSpan(layer, first, last, true, exclusive);
}

void DeselectColumnsInOtherLayers(short layer, uint16_t first, uint16_t last) {
  MarkColumnSpan(layer, first, last, false, false);
}

void CountIdenticalAndSimilar(short ref, short layer, int32_t *identical, int32_t *similar, int32_t *pairs) {
  *identical = *similar = *pairs = 0;
  if (!Loaded(ref) || !Loaded(layer)) return;
  const Layer &R = layerTable[ref], &L = layerTable[layer];
  uint16_t from = 0;
  for (int g = 0; g < L.groupCount; g++) {
    const Group *G = L.groups[g];
    // Only the selection in layer counts; whether the ref group is selected plays no part.
    if (!(G->flags & kGroupSelected) || G->alignColumn < 0) continue;
    const uint16_t match = FindGroupByColumn(ref, G->alignColumn, from);
    if (match == kNotFound) continue;
    from = match;
    const char a = char(R.groups[match]->code), b = char(G->code);
    (*pairs)++;
    if (a == b) (*identical)++;
    // Equal letters count here too, so similar is never below identical. One equal pair, one
    // similar and one unlike give identical 1, similar 2, pairs 3.
    if (a == b || LettersSimilar(a, b)) (*similar)++;
  }
}
