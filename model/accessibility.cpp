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

// Every atom of the layer, group after group, as the point tests use it:
// its place and its expanded radius (below 0: the atom is missing), in blocks
// of their own for the pass, so that the tests read them in order instead of
// each group's own block and records.
struct PassAtoms {
  std::vector<Point3D> p;
  std::vector<double> r;
  std::vector<uint32_t> group;       // of each atom
  std::vector<uint32_t> first;       // of each group, its first atom; one more at the end
  PackedCells cells;                 // of the present atoms, when the search is by cells
  std::vector<int> markedBy;         // of each group, the group whose neighbours last marked it; -1 none
  bool cellSearch = false;
};
PassAtoms pass;

void CollectPassAtoms(const Layer *l, bool cellSearch) {
  size_t n = 0;
  for (int g = 0; g < l->groupCount; g++) n += l->groups[g]->atomCount;
  // Room for all of them at once: a large layer's blocks are grown once, not
  // copied over and over into new memory.
  pass.p.clear();
  pass.r.clear();
  pass.group.clear();
  pass.p.reserve(n);
  pass.r.reserve(n);
  pass.group.reserve(n);
  pass.first.assign(size_t(l->groupCount) + 1, 0);
  for (int g = 0; g < l->groupCount; g++) {
    pass.first[g] = uint32_t(pass.p.size());
    const Point3D *p = GroupAtoms(l->groups[g]);
    for (int i = 0; i < l->groups[g]->atomCount; i++) {
      pass.p.push_back(p[i]);
      pass.r.push_back(IsMissing(p[i]) ? -1 : ExpandedRadius(l, g, i));
      pass.group.push_back(uint32_t(g));
    }
  }
  pass.first[l->groupCount] = uint32_t(pass.p.size());
  pass.cellSearch = cellSearch;
  // Missing atoms have no place and are left out of the cells.
  if (cellSearch) PackCells(&pass.cells, pass.p.data(), uint32_t(pass.p.size()), 6.6);
  pass.markedBy.assign(l->groupCount, -1);
}

void MarkNeighbours(const Layer *l, int g) {
  // Only the marks of the group before need clearing (the first group
  // clears every group's): clearing every group for every group went through
  // the whole layer each time, its blocks far apart in memory (a layer of
  // 13,000 groups took 52 times 1tii's time for 18 times the atoms).
  if (g == 0)
    for (int b = 0; b < l->groupCount; b++) l->groups[b]->flags &= ~kGroupScratch;
  else
    for (int b : markedGroups) l->groups[b]->flags &= ~kGroupScratch;
  markedGroups.clear();
  auto mark = [&](int b) {
    if (pass.markedBy[b] == g) return;
    pass.markedBy[b] = g;
    l->groups[b]->flags |= kGroupScratch;
    markedGroups.push_back(b);
  };
  mark(g);
  for (uint32_t a = pass.first[g]; a < pass.first[g + 1]; a++) {
    if (pass.r[a] < 0) continue;
    const Point3D pa = pass.p[a];
    if (pass.cellSearch) {
      ForEachPackedPoint(pass.cells, pa, 6.6, [&](uint32_t k) {
        if (SquaredDistance(pass.p[k], pa) <= kAccessNeighbourRange2) mark(int(pass.group[k]));
      });
      continue;
    }
    for (int b = 0; b < l->groupCount; b++) {
      if (pass.markedBy[b] == g) continue;
      for (uint32_t i = pass.first[b]; i < pass.first[b + 1]; i++)
        if (pass.r[i] >= 0 && SquaredDistance(pass.p[i], pa) <= kAccessNeighbourRange2) {
          mark(b);
          break;
        }
    }
  }
}

// A present atom of a marked group that can reach the sphere being sampled.
struct Coverer {
  Point3D p;
  double r2;
  bool own;  // of the group being measured
};

// The coverers of one atom's sphere: the atoms of the marked groups closer to
// its centre than the two radii (no other atom can cover a point of it), the
// atom itself left out; and the one that covered the last point, tried first
// (the points of a ring lie close together).
struct Reach {
  bool valid = false;  // for the marks of this group
  short layer;
  int group, atom;
  std::vector<Coverer> coverers;
  size_t last;
};
Reach reach;

void PrepareReach(short layer, int g, int atom) {
  reach.valid = true;
  reach.layer = layer;
  reach.group = g;
  reach.atom = atom;
  reach.coverers.clear();
  reach.last = 0;
  const uint32_t a = pass.first[g] + uint32_t(atom);
  const double r = pass.r[a];
  const Point3D pa = pass.p[a];
  for (int b : markedGroups)
    for (uint32_t i = pass.first[b]; i < pass.first[b + 1]; i++) {
      const double rc = pass.r[i];
      if (rc < 0 || i == a) continue;
      double within = r + rc + 0.01;  // beyond rounding
      if (SquaredDistance(pass.p[i], pa) <= within * within)
        reach.coverers.push_back(Coverer{pass.p[i], rc * rc, b == g});
    }
}

// Whether an atom of the coverers (of group g only, when ownOnly) covers the
// point: the test over every atom of the marked groups, without those that
// cannot cover it.
bool Covered(short layer, int g, int atom, Point3D point, bool ownOnly) {
  if (!reach.valid || reach.layer != layer || reach.group != g || reach.atom != atom) PrepareReach(layer, g, atom);
  const std::vector<Coverer> &c = reach.coverers;
  if (!ownOnly && reach.last < c.size() && SquaredDistance(c[reach.last].p, point) < c[reach.last].r2) return true;
  for (size_t k = 0; k < c.size(); k++) {
    if (ownOnly && !c[k].own) continue;
    if (SquaredDistance(c[k].p, point) < c[k].r2) {
      if (!ownOnly) reach.last = k;
      return true;
    }
  }
  return false;
}

// Fraction of group g, or -1 without a reference count.
double GroupFraction(short layer, int g) {
  const Layer *l = &layerTable[layer];
  MarkNeighbours(l, g);
  reach.valid = false;  // the marks are this group's now
  const Group *G = l->groups[g];
  const std::vector<Point3D> &dirs = SphereDirections();
  long exposed = 0, own = 0;
  bool amino = G->code >= 'A' && G->code <= 'Y';
  for (int a = 0; a < G->atomCount; a++) {
    const double r = pass.r[pass.first[g] + a];
    if (r < 0) continue;
    const Point3D pa = pass.p[pass.first[g] + a];
    for (const Point3D &d : dirs) {
      Point3D p = {pa.x + r * d.x, pa.y + r * d.y, pa.z + r * d.z};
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
  return !Covered(layer, group, atom, point, false);
}

bool PointIsExposedInGroup(short layer, int group, int atom, Point3D point) {
  return !Covered(layer, group, atom, point, true);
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
  CollectPassAtoms(l, useCellList);
  ProgressGate gate = {0, false};
  for (int g = 0; g < l->groupCount; g++) fractions[g] = -1;
  for (int g = 0; g < l->groupCount; g++) {
    if (ProgressCancelled(&gate, 32, l->groupCount, g)) {
      EndProgress(&gate);
      return g;
    }
    fractions[g] = GroupFraction(layer, g);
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
