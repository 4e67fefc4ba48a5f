// Inclusive layer ranges as the commands pass them, cut to the loaded layers.
#pragma once
#include "model/layers.h"

inline bool LoadedLayer(short layer) { return layer >= 0 && layer <= lastLayerIndex && layer < kLayerSlots; }

struct LayerRange {
  short first, last;
  LayerRange(short a, short b) : first(a < 0 ? 0 : a), last(b > lastLayerIndex ? lastLayerIndex : b) {}
};
