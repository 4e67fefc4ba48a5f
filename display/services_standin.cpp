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

uint16_t FindGroupByColumn(short layer, short column, uint16_t start) {
  if (layer < 0 || layer > lastLayerIndex) return 0xFFFF;
  const Layer &l = layerTable[layer];
  for (uint32_t g = start; g < l.groupCount; g++)
    if (l.groups[g]->alignColumn == column) return uint16_t(g);
  return 0xFFFF;
}

double GroupBackboneRMS(short layerA, short layerB, uint16_t groupA, uint16_t groupB) {
  const Group *a = layerTable[layerA].groups[groupA];
  const Group *b = layerTable[layerB].groups[groupB];
  const uint32_t ends = kGroupNTermPseudo | kGroupCTermPseudo;
  if ((a->flags & ends) || (b->flags & ends) || a->atomCount < 4 || b->atomCount < 4) return 9999.9;
  double sum = 0;
  for (int i = 0; i < 4; i++) {
    Point3D p = GroupAtoms(a)[i], q = GroupAtoms(b)[i];
    if (IsMissing(p) || IsMissing(q)) return 9999.9;
    sum += (p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y) + (p.z - q.z) * (p.z - q.z);
  }
  return std::sqrt(sum / 4);
}

// No cone test yet: nothing is buried.
void MarkConeBuried(short layer) {
  if (layer < 0 || layer > lastLayerIndex) return;
  Layer &l = layerTable[layer];
  for (int g = 0; g < l.groupCount; g++) l.groups[g]->flags &= ~uint32_t(kGroupScratch2);
}
