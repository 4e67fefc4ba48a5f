// Alignment columns shared by all layers: the Align-window row table.
#pragma once
#include <cstdint>
#include "model/layers.h"

extern int16_t alignRows[kLayerSlots];  // Align row -> layer, structure layers only

// Fills alignRows from the layers' Align rows (raw sequences left out) and
// makes the layer of row 0 the reference layer.
void RebuildAlignRows();
