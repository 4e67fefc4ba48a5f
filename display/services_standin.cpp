// Headless stand-ins of the services the colouring and the view call.
#include "display/services_standin.h"
#include <cmath>
#include "model/layers.h"

std::vector<PickColorAnswer> pickColorScript;
std::vector<Point> pickColorPlaces;
std::vector<short> forceFieldTermsScript;
int forceFieldEnergyCalls;

void ResetColourStandins() {
  pickColorScript.clear();
  pickColorPlaces.clear();
  forceFieldTermsScript.clear();
  forceFieldEnergyCalls = 0;
}

bool PickColor(Point where, const char *, const RGBColor *, RGBColor *out) {
  pickColorPlaces.push_back(where);
  if (pickColorScript.empty()) return false;
  PickColorAnswer a = pickColorScript.front();
  pickColorScript.erase(pickColorScript.begin());
  if (a.chosen) *out = a.colour;
  return a.chosen;
}

short EditForceFieldTerms() {
  if (forceFieldTermsScript.empty()) return 1;
  short r = forceFieldTermsScript.front();
  forceFieldTermsScript.erase(forceFieldTermsScript.begin());
  return r;
}

// The energy is left as stored: the colouring reads whatever records exist.
float ComputeEnergy(short, uint16_t, uint16_t, uint16_t) {
  forceFieldEnergyCalls++;
  return 0;
}

// No cone test yet: nothing is buried.
void MarkConeBuried(short layer) {
  if (layer < 0 || layer > lastLayerIndex) return;
  Layer &l = layerTable[layer];
  for (int g = 0; g < l.groupCount; g++) l.groups[g]->flags &= ~uint32_t(kGroupScratch2);
}
