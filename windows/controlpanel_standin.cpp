// Stand-in until the Control Panel is built: changing the current layer
// without a panel to show it.
#include <cstdio>

#include "model/layers.h"
#include "model/session.h"
#include "windows/controlpanel.h"
#include "windows/windowslots.h"

int16_t controlPanelLayer = 0;
char typeAheadChain = ' ';

void SetCurrentLayer(int16_t layer, int16_t) {
  if (layer == controlLayer || layer < 0 || layer > lastLayerIndex) return;
  controlLayer = layer;
  typeAheadChain = ' ';
  snprintf(currentFileName, sizeof currentFileName, "%s", layerTable[layer].name);
  DisposeWindowRef(&cavitiesSlot);
  redrawFlags |= 0x2C;
}
