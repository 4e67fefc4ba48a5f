// Colour modes with fixed colours: picked or by element, residue type,
// selection, layer, chain, secondary structure and its succession; copying,
// replacing and undoing colours.
#include <cstring>
#include "display/colourpicker.h"
#include "display/colouring.h"
#include <initializer_list>
#include "display/colours.h"
#include "display/layerrange.h"
#include "model/secstruct.h"
#include "model/selection.h"
#include "model/session.h"
#include "model/settings.h"

// The colour modes turn a property of each group into a colour index and write it through
// SetTargetColour into the field that colourTarget names. Modes that work by category borrow the
// selection: they save it, select one category, colour the selected groups and restore it. Undo
// keeps a single colour per group in undoColour, and swapping it with the current one serves both
// directions, provided colourTarget is the same as when it was saved.
static void ColourAll(short layer, int32_t index, bool selectedOnly) {
  Layer &l = layerTable[layer];
  for (int i = 0; i < l.groupCount; i++)
    if (!selectedOnly || (l.groups[i]->flags & kGroupSelected)) SetTargetColour(l.groups[i], colourTarget, index);
}

void SetGroupColor(short firstLayer, short lastLayer, bool selectedOnly, bool byElement) {
  int32_t index;
  if (byElement) {
    index = ByElementMarker();
  } else {
    Point where = {-1, -1};
    if (stereoOn && stereoMode == 1) where = {40, 50};
    RGBColor chosen = defaultColour;
    // Cancelling leaves before any group is coloured or the change is announced.
    if (!PickColor(where, "Select a Color", &defaultColour, &chosen)) return;
    index = ColourIndex(chosen);
    UpdateColorIndices();
  }
  LayerRange r(firstLayer, lastLayer);
  for (short layer = r.first; layer <= r.last; layer++) ColourAll(layer, index, selectedOnly);
  MarkColorsChanged();
}

void ColorSelectedGroups(short layer, int32_t colourIndex) {
  if (LoadedLayer(layer)) ColourAll(layer, colourIndex, true);
}

void ColorByType(short firstLayer, short lastLayer) {
  if (!colourIndexTable) return;
  // The order must match the palette slots that start at kColourAcid: entry 2, SelectPolar, takes
  // slot kColourAcid + 2. A group in none of the four selections keeps its colour.
  void (*const kinds[4])(short, short, bool) = {SelectAcidic, SelectBasic, SelectPolar, SelectNonPolar};
  LayerRange r(firstLayer, lastLayer);
  for (short layer = r.first; layer <= r.last; layer++) {
    SaveSelection(layer);
    for (int k = 0; k < 4; k++) {
      kinds[k](layer, layer, false);
      ColorSelectedGroups(layer, colourIndexTable[kColourAcid + k]);
    }
    RestoreSelection(layer);
  }
  MarkColorsChanged();
}

void ColorBySelection(short firstLayer, short lastLayer) {
  int32_t selected = ColourIndex(selectionColour), other = ColourIndex(neutralColour);
  LayerRange r(firstLayer, lastLayer);
  for (short layer = r.first; layer <= r.last; layer++) {
    ColorSelectedGroups(layer, selected);
    // Inverting twice brings the user's selection back, so it needs no saving here.
    InvertSelection(layer, layer);
    ColorSelectedGroups(layer, other);
    InvertSelection(layer, layer);
  }
  MarkColorsChanged();
}

void ColorByLayer() {
  // ColourAll indexes layerTable without a check, hence the bound on kLayerSlots. The colours
  // repeat once the layers outnumber them.
  for (short layer = 0; layer <= lastLayerIndex && layer < kLayerSlots; layer++)
    ColourAll(layer, ColourIndex(distinctColours[layer % kDistinctColourCount]), false);
  MarkColorsChanged();
}

void ColorByChain(short firstLayer, short lastLayer) {
  static const char kChains[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ";
  LayerRange r(firstLayer, lastLayer);
  for (short layer = r.first; layer <= r.last; layer++) {
    SaveSelection(layer);
    int found = 0;
    // The colour number advances only when SelectChain succeeds, so a layer with just chains A and
    // C uses colours 0 and 1. Once the distinct colours are used up, further chains keep the
    // colour they had.
    for (const char *c = kChains; *c && found < kDistinctColourCount; c++)
      if (SelectChain(layer, *c)) ColorSelectedGroups(layer, ColourIndex(distinctColours[found++]));
    RestoreSelection(layer);
  }
  MarkColorsChanged();
}

void ColourByLoadingPreference(short layer) {
  uint16_t savedTarget = colourTarget;
  // The modes write to the global colourTarget, so it is redirected for the call and put back
  // afterwards.
  colourTarget = loadAppearance == 2 ? 3 : 0;
  switch (loadColouring) {
    case 1: ColorBySecondaryStructure(layer, layer); break;
    case 2: ColorByBFactor(layer, layer); break;
    case 3: ColorByThreadingEnergy(layer, layer, false); break;
    case 4:
      // Layer 0 is the reference of the RMS colouring and is not compared with itself.
      if (layer != 0) ColorByRMS(layer);
      break;
    default: break;
  }
  colourTarget = savedTarget;
}

void ColorBySecondaryStructure(short firstLayer, short lastLayer) {
  if (!colourIndexTable) return;
  LayerRange r(firstLayer, lastLayer);
  for (short layer = r.first; layer <= r.last; layer++) {
    // Has to come first: the helix and strand flags are read below. A group with both flags gets
    // the helix colour.
    DetectSecondaryStructure(layer);
    Layer &l = layerTable[layer];
    for (int i = 0; i < l.groupCount; i++) {
      Group *g = l.groups[i];
      if (g->code >= 'Z') continue;
      int slot = (g->flags & kGroupHelix) ? kColourHelix : (g->flags & kGroupStrand) ? kColourStrand : kColourOtherStructure;
      SetTargetColour(g, colourTarget, colourIndexTable[slot]);
    }
  }
  MarkColorsChanged();
}

// The run bit of group i: helix first, then strand; 0 for no run start.
static uint32_t RunBit(const Group *g) {
  if (g->code >= 'Z') return 0;
  if (g->flags & kGroupHelix) return kGroupHelix;
  if (g->flags & kGroupStrand) return kGroupStrand;
  return 0;
}

// Calls visit(first, end) for each run of the layer in group order; returns the count.
template <class Visit>
static int ForEachRun(const Layer &l, Visit visit) {
  int n = 0;
  for (int i = 0; i < l.groupCount;) {
    uint32_t bit = RunBit(l.groups[i]);
    if (!bit) {
      i++;
      continue;
    }
    // Only the bit of the first group carries the run on. Two helix groups followed by two strand
    // groups give the runs [0, 2) and [2, 4), while two helices that touch count as one.
    int end = i + 1;
    while (end < l.groupCount && (l.groups[end]->flags & bit)) end++;
    visit(n++, i, end);
    i = end;
  }
  return n;
}

void ColorBySSSuccession(short firstLayer, short lastLayer) {
  if (!colourIndexTable) return;
  LayerRange r(firstLayer, lastLayer);
  for (short layer = r.first; layer <= r.last; layer++) {
    DetectSecondaryStructure(layer);
    Layer &l = layerTable[layer];
    // Lays down the base colour first; the runs are painted over it, and what lies between them
    // keeps it.
    for (int i = 0; i < l.groupCount; i++)
      if (l.groups[i]->code < 'Z') SetTargetColour(l.groups[i], colourTarget, colourIndexTable[kColourOtherStructure]);
    // The first pass only counts, since the step depends on the number of runs. Five runs give a
    // step of 0.25 and ramp positions from 0 to 1; a single run sits at 0, and the test avoids
    // dividing by zero.
    int n = ForEachRun(l, [](int, int, int) {});
    double step = n < 2 ? 1.0 : 1.0 / (n - 1);
    ForEachRun(l, [&](int k, int first, int end) {
      int32_t index = RampColourIndex(k * step);
      for (int i = first; i < end; i++) SetTargetColour(l.groups[i], colourTarget, index);
    });
  }
  MarkColorsChanged();
}

void CopyColorTarget(short firstLayer, short lastLayer, uint16_t fromTarget, uint16_t toTarget) {
  LayerRange r(firstLayer, lastLayer);
  for (short layer = r.first; layer <= r.last; layer++) {
    Layer &l = layerTable[layer];
    for (int i = 0; i < l.groupCount; i++) SetTargetColour(l.groups[i], toTarget, TargetColour(l.groups[i], fromTarget));
  }
  MarkColorsChanged();
}

void ReplaceGroupColor(short layer, const RGBColor &colour, int32_t colourIndex, bool reverse) {
  if (!LoadedLayer(layer)) return;
  int32_t other = ColourIndex(colour);
  // If colourIndex is 7 and colour maps to 12, the forward call turns 7 into 12 and the reverse
  // call 12 into 7.
  int32_t from = reverse ? other : colourIndex, to = reverse ? colourIndex : other;
  if (from == to) return;
  Layer &l = layerTable[layer];
  for (int i = 0; i < l.groupCount; i++) {
    Group *g = l.groups[i];
    // Looks at all five colour fields, whatever colourTarget says.
    for (int32_t *f : {&g->colourSideChain, &g->colourBackbone, &g->colourRibbon, &g->colourLabel, &g->colourSurface})
      if (*f == from) *f = to;
  }
  redrawFlags |= 0x1;
}

void ReplaceLabelColor(short layer, const RGBColor &colour, int32_t oldIndex) {
  if (!LoadedLayer(layer)) return;
  int32_t to = ColourIndex(colour);
  if (to == oldIndex) return;
  Layer &l = layerTable[layer];
  for (int i = 0; i < l.groupCount; i++)
    if (l.groups[i]->colourLabel == oldIndex) l.groups[i]->colourLabel = to;
  redrawFlags |= 0x1;
}

static void SaveLayerColours(short layer) {
  Layer &l = layerTable[layer];
  for (int i = 0; i < l.groupCount; i++) {
    Group *g = l.groups[i];
    // Target 0 is remembered by the backbone colour alone.
    g->undoColour = colourTarget == 0 ? g->colourBackbone : TargetColour(g, colourTarget);
  }
}

void SaveColorsForUndo(short layer) {
  if (layer == 999) {
    for (short i = 0; i <= lastLayerIndex; i++) SaveLayerColours(i);
  } else if (LoadedLayer(layer)) {
    SaveLayerColours(layer);
  } else {
    // A layer that is not loaded leaves the earlier undo record as it was.
    return;
  }
  undoKind = 11;
  redoKind = 0;
  undoLayer = layer;
}

static void SwapLayerColours(short layer) {
  Layer &l = layerTable[layer];
  for (int i = 0; i < l.groupCount; i++) {
    Group *g = l.groups[i];
    // Read before undoColour is overwritten. With 5 shown and 9 saved, one call shows 9 and saves
    // 5, and the next call reverses that.
    int32_t saved = g->undoColour;
    if (colourTarget == 0) {
      g->undoColour = g->colourBackbone;
    } else {
      g->undoColour = TargetColour(g, colourTarget);
    }
    SetTargetColour(g, colourTarget, saved);
  }
}

void SwapSavedColors(short layer) {
  if (layer == 999) {
    for (short i = 0; i <= lastLayerIndex; i++) SwapLayerColours(i);
  } else if (LoadedLayer(layer)) {
    SwapLayerColours(layer);
  }
}

void ShowSurfaceOnAllGroups(short layer) {
  if (!LoadedLayer(layer)) return;
  Layer &l = layerTable[layer];
  for (int i = 0; i < l.groupCount; i++) l.groups[i]->flags |= kGroupMolSurface;
}
