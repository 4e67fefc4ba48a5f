// Neighbour searches.  Each group is given a bounding ball (centre and
// radius) first, so a far pair is passed over without comparing its atoms;
// the ball is exact, so no contact is ever missed.
#include "model/neighbours.h"
#include <cmath>
#include <vector>
#include "QuickdrawResources.h"
#include "model/distance.h"
#include "model/layers.h"
#include "model/notices.h"
#include "model/progressgate.h"
#include "model/session.h"
#include "model/settings.h"

namespace {

constexpr short kInterLayerProgress = 26;
// The inter-layer search calls ProgressCancelled only once this many ticks have passed, so a
// shorter search runs to its end without asking whether it was cancelled.
constexpr unsigned long kProgressDelayTicks = 120;

struct Ball {
  Point3D centre;
  double radius;  // -1: no present atom
};

// The public searches ask this before they index layerTable. With no layer loaded lastLayerIndex
// is -1, so every index is refused, and a controlLayer of -1 is refused too.
bool Searchable(short layer) { return layer >= 0 && layer <= lastLayerIndex && layer < kLayerSlots; }

// Two passes over the present atoms: their mean gives the centre, then the largest distance from
// it gives the radius. Atoms at x = 0, 0 and 3 give centre 1 and radius 2; a single atom gives
// radius 0.
Ball BallOf(const Group *g) {
  const Point3D *p = GroupAtoms(g);
  Ball b{{0, 0, 0}, -1};
  int n = 0;
  for (int a = 0; a < g->atomCount; a++)
    if (!IsMissing(p[a])) {
      b.centre.x += p[a].x;
      b.centre.y += p[a].y;
      b.centre.z += p[a].z;
      n++;
    }
  // Leaves the radius at -1, which BallsMeet refuses, and keeps the division below from dividing
  // by zero.
  if (n == 0) return b;
  b.centre = {b.centre.x / n, b.centre.y / n, b.centre.z / n};
  b.radius = 0;
  for (int a = 0; a < g->atomCount; a++)
    if (!IsMissing(p[a])) b.radius = std::fmax(b.radius, std::sqrt(SquaredDistance(p[a], b.centre)));
  return b;
}

// Entry g belongs to L.groups[g]. The searches change flags but no positions or group order, so
// balls computed once stay valid for a whole search.
std::vector<Ball> LayerBalls(short layer) {
  const Layer &L = layerTable[layer];
  std::vector<Ball> balls(L.groupCount);
  for (int g = 0; g < L.groupCount; g++) balls[g] = BallOf(L.groups[g]);
  return balls;
}

// True when the balls may hold atoms within r of each other.
bool BallsMeet(const Ball &a, const Ball &b, double r) {
  if (a.radius < 0 || b.radius < 0) return false;
  // Two atoms within r of each other cannot have ball centres further apart than r plus both
  // radii. With radii 2 and 3 and r = 4 the reach is 9, and centres exactly 9 apart still pass (81
  // <= 81).
  const double reach = r + a.radius + b.radius;
  return SquaredDistance(a.centre, b.centre) <= reach * reach;
}

// r2 is the radius squared, which spares a square root for each atom; the callers square
// neighbourRadius once.
bool AtomWithin(const Group *g, const Point3D &p, double r2) {
  const Point3D *q = GroupAtoms(g);
  for (int a = 0; a < g->atomCount; a++)
    if (!IsMissing(q[a]) && SquaredDistance(q[a], p) <= r2) return true;
  return false;
}

// May compare every atom of g with every atom of h, so callers test BallsMeet first. It stops at
// the first contact.
bool GroupsWithin(const Group *g, const Group *h, double r2) {
  const Point3D *p = GroupAtoms(g);
  for (int a = 0; a < g->atomCount; a++)
    if (!IsMissing(p[a]) && AtomWithin(h, p[a], r2)) return true;
  return false;
}

// Actions 0 and 1 mark by showing the group with its side chain, actions 2 and 3 by selecting it.
uint32_t MarkBits() { return neighbourAction <= 1 ? uint32_t(kGroupShown | kGroupSideChainShown) : kGroupSelected; }

bool FullyShown(const Group *g) {
  return (g->flags & (kGroupShown | kGroupSideChainShown)) == (kGroupShown | kGroupSideChainShown);
}

// Actions 0 and 1 pass over groups that already show everything.
bool Skipped(const Group *g) { return neighbourAction <= 1 && FullyShown(g); }

// Action 1 hides and action 2 deselects the layer before the search.
void ClearForAction(short layer) {
  // Actions 0 and 3 add to what is there, so they clear nothing. Action 1 drops kGroupShown alone,
  // which is enough to make FullyShown false.
  const uint32_t bits = neighbourAction == 1 ? kGroupShown : neighbourAction == 2 ? kGroupSelected : 0;
  if (!bits) return;
  Layer &L = layerTable[layer];
  for (int g = 0; g < L.groupCount; g++) L.groups[g]->flags &= ~bits;
}

// Both ends are inclusive, so callers loop with l <= last.
void SearchedLayers(short layer, short *first, short *last) {
  if (neighbourAllLayers) {
    *first = 0;
    *last = lastLayerIndex;
  } else {
    *first = *last = layer;
  }
}

}  // namespace

int MarkGroupsNearPoint(Point3D p, short layer) {
  if (!Searchable(layer) || IsMissing(p)) return 0;
  short first, last;
  SearchedLayers(layer, &first, &last);
  const double r2 = neighbourRadius * neighbourRadius;
  // A ball of radius 0 lets the point go through the same BallsMeet test as a group.
  const Ball point{p, 0};
  int marked = 0;
  for (short l = first; l <= last; l++) {
    Layer &L = layerTable[l];
    for (int i = 0; i < L.groupCount; i++) {
      Group *g = L.groups[i];
      // Must come before Skipped: a fully shown group would otherwise be passed over and stay on
      // view even when it is out of range.
      if (neighbourAction == 1) g->flags &= ~uint32_t(kGroupShown);
      if (Skipped(g)) continue;
      if (neighbourAction == 2) g->flags &= ~uint32_t(kGroupSelected);
      if (BallsMeet(point, BallOf(g), neighbourRadius) && AtomWithin(g, p, r2)) {
        g->flags |= MarkBits();
        // Under action 0, groups that already showed everything were skipped above and are not
        // counted.
        marked++;
      }
    }
  }
  return marked;
}

short MarkNeighborsOfSelection(bool askFirst) {
  if (askFirst && AskNeighborRadius(false) != 0) return 1;
  const short seedLayer = controlLayer;
  if (!Searchable(seedLayer)) return 1;
  // The seeds are kept in the scratch bit: the clearing may deselect them.
  Layer &S = layerTable[seedLayer];
  for (int g = 0; g < S.groupCount; g++) {
    Group *G = S.groups[g];
    // Groups that are not selected lose the bit, so one left set from earlier cannot act as a
    // seed.
    G->flags = (G->flags & kGroupSelected) ? G->flags | kGroupScratch : G->flags & ~uint32_t(kGroupScratch);
  }
  short first, last;
  SearchedLayers(seedLayer, &first, &last);
  for (short l = first; l <= last; l++) ClearForAction(l);
  const double r2 = neighbourRadius * neighbourRadius;
  const uint32_t mark = MarkBits();
  bool any = false;
  for (short l = first; l <= last; l++) {
    Layer &L = layerTable[l];
    const std::vector<Ball> balls = LayerBalls(l);
    for (int s = 0; s < S.groupCount; s++) {
      const Group *seed = S.groups[s];
      if (!(seed->flags & kGroupScratch)) continue;
      const Ball seedBall = BallOf(seed);
      for (int i = 0; i < L.groupCount; i++) {
        Group *g = L.groups[i];
        // Under action 1 the clearing has hidden every group, so the ones skipped here are those
        // an earlier seed has already marked.
        if (Skipped(g) || !BallsMeet(seedBall, balls[i], neighbourRadius)) continue;
        // The seed layer is searched too, and a seed is at distance 0 from itself, so under action
        // 2 a seed with a present atom ends up selected again.
        if (GroupsWithin(seed, g, r2)) {
          g->flags |= mark;
          any = true;
        }
      }
    }
  }
  return any ? 0 : 1;
}

short MarkInterChainNeighbours(bool askFirst) {
  if (askFirst && AskNeighborRadius(false) != 0) return 1;
  if (!Searchable(controlLayer)) return 1;
  short first, last;
  SearchedLayers(controlLayer, &first, &last);
  const double r2 = neighbourRadius * neighbourRadius;
  const uint32_t mark = MarkBits();
  bool any = false;
  for (short l = first; l <= last; l++) {
    // Clearing layer by layer is enough here: pairs never reach across layers, so no mark made
    // earlier is lost.
    ClearForAction(l);
    Layer &L = layerTable[l];
    const std::vector<Ball> balls = LayerBalls(l);
    for (int i = 0; i < L.groupCount; i++) {
      Group *g = L.groups[i];
      if (g->code == kHeteroCode) continue;
      // Starting at i + 1 visits each pair once; both groups are marked together below.
      for (int j = i + 1; j < L.groupCount; j++) {
        Group *h = L.groups[j];
        if (h->code == kHeteroCode || h->chain == g->chain) continue;
        if (!BallsMeet(balls[i], balls[j], neighbourRadius) || !GroupsWithin(g, h, r2)) continue;
        g->flags |= mark;
        h->flags |= mark;
        any = true;
      }
    }
  }
  return any ? 0 : 1;
}

long MarkInterLayerNeighbours(bool askFirst) {
  if (askFirst && AskNeighborRadius(false) != 0) return 0;
  if (!Searchable(controlLayer)) return 0;
  // The search holds off the redraws until its marks are complete.
  HeldValue<uint8_t> busy(drawingBusy, 1);
  ShowWatchCursor();
  // Every layer is cleared, even when only the current one is the source, because partners are
  // sought in all the others.
  for (short l = 0; l <= lastLayerIndex; l++) ClearForAction(l);
  std::vector<std::vector<Ball>> balls(lastLayerIndex + 1);
  for (short l = 0; l <= lastLayerIndex; l++) balls[l] = LayerBalls(l);
  const bool all = neighbourAllLayers != 0;
  const short firstSource = all ? 0 : controlLayer, lastSource = all ? lastLayerIndex : controlLayer;
  double total = 0, done = 0;
  // Counts one step per source group and partner layer. For three layers of 10, 20 and 30 groups,
  // searching all gives 10*2 + 20*1 + 30*0 = 40; layer 0 alone as source gives 10*2 = 20.
  for (short s = firstSource; s <= lastSource; s++)
    total += double(layerTable[s].groupCount) * (all ? lastLayerIndex - s : lastLayerIndex);
  const double r2 = neighbourRadius * neighbourRadius;
  const uint32_t mark = MarkBits();
  const unsigned long start = AnalysisTicks();
  ProgressGate gate = {0, false};
  long pairs = 0;
  bool cancelled = false;
  for (short s = firstSource; s <= lastSource && !cancelled; s++) {
    Layer &S = layerTable[s];
    // When all layers are sources, starting at s + 1 meets each pair of layers once. A single
    // source starts at 0 and has to step over itself.
    for (short p = all ? short(s + 1) : 0; p <= lastLayerIndex && !cancelled; p++) {
      if (p == s) continue;
      Layer &P = layerTable[p];
      for (int i = 0; i < S.groupCount && !cancelled; i++) {
        if (AnalysisTicks() - start >= kProgressDelayTicks &&
            ProgressCancelled(&gate, kInterLayerProgress, total, done))
          cancelled = true;
        done += P.groupCount ? 1 : 0;
        Group *g = S.groups[i];
        // Does not test cancelled, so the group in hand is still compared with the whole of layer
        // P before the outer loops stop.
        for (int j = 0; j < P.groupCount; j++) {
          Group *h = P.groups[j];
          if (!BallsMeet(balls[s][i], balls[p][j], neighbourRadius) || !GroupsWithin(g, h, r2)) continue;
          g->flags |= mark;
          h->flags |= mark;
          // Counts pairs, not groups: a group near two others adds two.
          pairs++;
        }
      }
    }
  }
  EndProgress(&gate);
  InitCursor();
  return pairs;
}
