// Solvent accessibility by sphere sampling.
#include "model/accessibility.h"
#include <cmath>
#include <vector>
#include "model/colourramp.h"
#include "model/celllist.h"
#include "model/distance.h"
#include "model/geometry.h"
#include "model/layers.h"
#include "model/progressgate.h"
#include "model/settings.h"
#include "Quickdraw.h"
#include "QuickdrawResources.h"

namespace {

// Exposed sample points of a fully exposed residue of each kind, 'A'..'Y'.
const int kReferenceCounts[25] = {192, 0, 219, 260, 273, 291, 178, 272, 245, 0, 273, 247, 259,
                                  251, 0, 214, 268, 323, 210, 232, 0, 227, 316, 0, 301};
static_assert(sizeof kReferenceCounts / sizeof kReferenceCounts[0] == 'Y' - 'A' + 1, "one count per letter");

double ExpandedRadius(const Layer *l, int g, int a) {
  uint16_t e = l->atomRecords[g][a].element;
  return (e < kElementCount ? elementTable[e].vdwRadius : 0) + kProbeRadius;
}

// The 108 unit directions, ring by ring from the south pole.
const std::vector<Point3D> &SphereDirections() {
  static std::vector<Point3D> dirs;
  if (!dirs.empty()) return dirs;
  for (double lat = -90; lat <= 90; lat += 20) {
    double cl = std::cos(DegToRad(lat)), sl = std::sin(DegToRad(lat));
    double step = 20 / cl;
    for (double lon = 360; lon >= 0; lon -= step)
      dirs.push_back(Point3D{cl * std::cos(DegToRad(lon)), sl, cl * std::sin(DegToRad(lon))});
  }
  return dirs;
}

// Marked groups of the current group, kept as a list beside flag 0x4000.
std::vector<int> markedGroups;

void MarkNeighbours(const Layer *l, int g, const CellList *cells) {
  for (int b = 0; b < l->groupCount; b++) l->groups[b]->flags &= ~kGroupScratch;
  markedGroups.clear();
  auto mark = [&](int b) {
    if (l->groups[b]->flags & kGroupScratch) return;
    l->groups[b]->flags |= kGroupScratch;
    markedGroups.push_back(b);
  };
  mark(g);
  const Group *G = l->groups[g];
  const Point3D *pa = GroupAtoms(G);
  for (int a = 0; a < G->atomCount; a++) {
    if (IsMissing(pa[a])) continue;
    if (cells) {
      ForEachNearbyAtom(*cells, pa[a], 6.6, [&](const CellAtom &c) {
        if (SquaredDistance(c.p, pa[a]) <= kAccessNeighbourRange2) mark(c.group);
      });
      continue;
    }
    for (int b = 0; b < l->groupCount; b++) {
      const Group *B = l->groups[b];
      if (B->flags & kGroupScratch) continue;
      const Point3D *pb = GroupAtoms(B);
      for (int i = 0; i < B->atomCount; i++)
        if (!IsMissing(pb[i]) && SquaredDistance(pb[i], pa[a]) <= kAccessNeighbourRange2) {
          mark(b);
          break;
        }
    }
  }
}

bool CoveredByGroup(const Layer *l, int b, int skipAtom, Point3D point) {
  const Group *B = l->groups[b];
  const Point3D *pb = GroupAtoms(B);
  for (int i = 0; i < B->atomCount; i++) {
    if (i == skipAtom || IsMissing(pb[i])) continue;
    double r = ExpandedRadius(l, b, i);
    if (SquaredDistance(pb[i], point) < r * r) return true;
  }
  return false;
}

// Fraction of group g, or -1 without a reference count.
double GroupFraction(short layer, int g, const CellList *cells) {
  const Layer *l = &layerTable[layer];
  MarkNeighbours(l, g, cells);
  const Group *G = l->groups[g];
  const Point3D *pa = GroupAtoms(G);
  const std::vector<Point3D> &dirs = SphereDirections();
  long exposed = 0, own = 0;
  bool amino = G->code >= 'A' && G->code <= 'Y';
  for (int a = 0; a < G->atomCount; a++) {
    if (IsMissing(pa[a])) continue;
    double r = ExpandedRadius(l, g, a);
    for (const Point3D &d : dirs) {
      Point3D p = {pa[a].x + r * d.x, pa[a].y + r * d.y, pa[a].z + r * d.z};
      if (PointIsExposed(layer, g, a, p)) {
        exposed++;
        own++;
      } else if (!amino && PointIsExposedInGroup(layer, g, a, p)) {
        own++;
      }
    }
  }
  long reference = amino ? AccessReferenceCount((char)G->code) : own;
  if (reference == 0) return -1;
  return (double)exposed / (double)reference;
}

}  // namespace

int AccessReferenceCount(char code) {
  return code >= 'A' && code <= 'Y' ? kReferenceCounts[code - 'A'] : 0;
}

bool PointIsExposed(short layer, int group, int atom, Point3D point) {
  const Layer *l = &layerTable[layer];
  for (int b : markedGroups)
    if (CoveredByGroup(l, b, b == group ? atom : -1, point)) return false;
  return true;
}

bool PointIsExposedInGroup(short layer, int group, int atom, Point3D point) {
  return !CoveredByGroup(&layerTable[layer], group, atom, point);
}

RGBColor AccessibilityColour(double t) {
  if (!(t >= 0)) t = 0;  // also catches NaN
  if (t > 1) t = 1;
  float rise, fall;
  RGBColor c;
  if (t < 0.5) {
    RampLowerHalf((float)t, &rise, &fall);
    c.red = 0;
    c.green = (uint16_t)(rise * 65535);
    c.blue = (uint16_t)(fall * 65535);
  } else {
    RampUpperHalf((float)(t - 0.5), &rise, &fall);
    c.red = (uint16_t)(rise * 65535);
    c.green = (uint16_t)(fall * 65535);
    c.blue = 0;
  }
  return c;
}

int ComputeAccessibleFractions(short layer, double *fractions, bool useCellList) {
  const Layer *l = &layerTable[layer];
  CellList cells;
  if (useCellList) BuildCellList(&cells, layer, 6.6);
  ProgressGate gate = {0, false};
  for (int g = 0; g < l->groupCount; g++) fractions[g] = -1;
  for (int g = 0; g < l->groupCount; g++) {
    if (ProgressCancelled(&gate, 32, l->groupCount, g)) {
      EndProgress(&gate);
      return g;
    }
    fractions[g] = GroupFraction(layer, g, useCellList ? &cells : nullptr);
  }
  EndProgress(&gate);
  return l->groupCount;
}

void ComputeAccessibility(short layer, bool colour) {
  Layer *l = &layerTable[layer];
  ShowWatchCursor();
  std::vector<double> fractions(l->groupCount);
  // Groups not reached before a cancel stay as they were.
  int reached = ComputeAccessibleFractions(layer, fractions.data());
  for (int g = 0; g < reached; g++) {
    Group *G = l->groups[g];
    double f = fractions[g];
    if (!colour) {
      if (f >= 0 && f * 100 >= accessibilityThreshold) G->flags |= kGroupSelected;
      else G->flags &= ~kGroupSelected;
      continue;
    }
    if (f < 0) continue;
    if (G->code <= 'Y') f *= 1.33333333;
    RGBColor c = AccessibilityColour(f);
    int32_t index = (int32_t)Color2Index(&c);
    switch (colourTarget) {
      case 0: G->colourBackbone = G->colourSideChain = index; break;
      case 1: G->colourBackbone = index; break;
      case 2: G->colourSideChain = index; break;
      case 3: G->colourRibbon = index; break;
      case 4: G->colourLabel = index; break;
      case 5: G->colourSurface = index; break;
      default: break;
    }
  }
  InitCursor();
}
