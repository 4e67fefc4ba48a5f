// Headless stand-ins of the services the colouring and the view call.
#include "display/services_standin.h"
#include <cmath>
#include "model/layers.h"

std::vector<PickColorAnswer> pickColorScript;
std::vector<Point> pickColorPlaces;

void ResetColourStandins() {
  pickColorScript.clear();
  pickColorPlaces.clear();
}

bool PickColor(Point where, const char *, const RGBColor *, RGBColor *out) {
  pickColorPlaces.push_back(where);
  if (pickColorScript.empty()) return false;
  PickColorAnswer a = pickColorScript.front();
  pickColorScript.erase(pickColorScript.begin());
  if (a.chosen) *out = a.colour;
  return a.chosen;
}

// No cone test yet: nothing is buried.
void MarkConeBuried(short layer) {
  if (layer < 0 || layer > lastLayerIndex) return;
  Layer &l = layerTable[layer];
  for (int g = 0; g < l.groupCount; g++) l.groups[g]->flags &= ~uint32_t(kGroupScratch2);
}
