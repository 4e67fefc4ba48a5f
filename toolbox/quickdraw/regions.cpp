// Regions as banded lists of disjoint rectangles, and the region calls.
#include "qdinternal.h"
#include <algorithm>
#include <cstdlib>
#include <cstring>

using qdi::RegionRects;
using qdi::SetRegionRects;

namespace qdi {

// Gives a region as a list of rectangles, hiding its two stored forms: several rectangles in
// rects, or a single one held as rgnBBox alone. The list is a copy, so it stays good while the
// region is rewritten. A null handle reads as empty.
std::vector<Rect> RegionRects(RgnHandle rgn) {
  std::vector<Rect> out;
  if (!rgn || !*rgn) return out;
  const MacRegion &r = **rgn;
  if (r.rectCount > 0 && r.rects) {
    out.assign(r.rects, r.rects + r.rectCount);
  } else if (r.rgnBBox.left < r.rgnBBox.right && r.rgnBBox.top < r.rgnBBox.bottom) {
    out.push_back(r.rgnBBox);
  }
  return out;
}

// Replaces the whole contents of a region. The rectangles must already be disjoint, as
// CombineRects makes them, since nothing is checked or merged here.
void SetRegionRects(RgnHandle rgn, const std::vector<Rect> &rects) {
  if (!rgn || !*rgn) return;
  MacRegion &r = **rgn;
  free(r.rects);
  r.rects = nullptr;
  r.rectCount = 0;
  r.rgnBBox = Rect{0, 0, 0, 0};
  if (rects.empty()) {
    r.rgnSize = 10;
    return;
  }
  // Starts from the first rectangle because UnionRect would count a zero one as reaching the
  // origin.
  Rect box = rects[0];
  for (const Rect &x : rects) UnionRect(&box, &x, &box);
  r.rgnBBox = box;
  r.rgnSize = 10;
  // One rectangle equals its bounding box, so no list is allocated and RegionRects reads the box
  // back.
  if (rects.size() == 1) return;
  r.rects = static_cast<Rect *>(malloc(rects.size() * sizeof(Rect)));
  if (!r.rects) return;  // out of memory: the bounding box stands in for the list
  memcpy(r.rects, rects.data(), rects.size() * sizeof(Rect));
  r.rectCount = short(std::min<size_t>(rects.size(), 32767));
  // Ten bytes for the header and eight for each rectangle: three rectangles give 34. The limit
  // keeps the value within a short.
  r.rgnSize = short(std::min<size_t>(10 + rects.size() * 8, 32767));
}

// x intervals of a rectangle list within the band [y0, y1), merged and sorted.
static void BandIntervals(const std::vector<Rect> &rs, int y0, int y1, std::vector<std::pair<int, int>> &out) {
  out.clear();
  // Bands are cut at every top and bottom edge, so a rectangle either spans a whole band or misses
  // it, and partial cover needs no handling.
  for (const Rect &r : rs)
    if (r.top <= y0 && r.bottom >= y1 && r.left < r.right) out.push_back({r.left, r.right});
  std::sort(out.begin(), out.end());
  size_t n = 0;
  for (size_t i = 0; i < out.size(); i++) {
    // Sorted intervals that overlap or touch are merged in place: [0, 10) and [10, 20) become [0,
    // 20).
    if (n > 0 && out[i].first <= out[n - 1].second)
      out[n - 1].second = std::max(out[n - 1].second, out[i].second);
    else
      out[n++] = out[i];
  }
  out.resize(n);
}

static bool Inside(const std::vector<std::pair<int, int>> &iv, int x) {
  for (const auto &p : iv)
    if (x >= p.first && x < p.second) return true;
  return false;
}

// Cuts the plane into bands at every horizontal edge and applies op to the x intervals of each
// band. The union of a square from 0 to 10 with one from 5 to 15 gives bands at 0, 5 and 10, with
// x ranges 0 to 10, 0 to 15 and 5 to 15. The output is disjoint and ordered top to bottom, then
// left to right.
std::vector<Rect> CombineRects(const std::vector<Rect> &a, const std::vector<Rect> &b, RegionOp op) {
  std::vector<int> ys;
  for (const Rect &r : a)
    if (r.top < r.bottom && r.left < r.right) ys.push_back(r.top), ys.push_back(r.bottom);
  for (const Rect &r : b)
    if (r.top < r.bottom && r.left < r.right) ys.push_back(r.top), ys.push_back(r.bottom);
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

  std::vector<Rect> out;
  std::vector<std::pair<int, int>> ia, ib, res, prev;
  size_t prevStart = 0;  // first rect of the previous band in out
  // Lies outside the range of a short, so the first band cannot seem to continue an earlier one.
  int prevBottom = -1000000;
  for (size_t k = 0; k + 1 < ys.size(); k++) {
    int y0 = ys[k], y1 = ys[k + 1];
    BandIntervals(a, y0, y1, ia);
    BandIntervals(b, y0, y1, ib);
    std::vector<int> xs;
    for (auto &p : ia) xs.push_back(p.first), xs.push_back(p.second);
    for (auto &p : ib) xs.push_back(p.first), xs.push_back(p.second);
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    res.clear();
    for (size_t j = 0; j + 1 < xs.size(); j++) {
      // Testing the left end is enough, because no interval edge falls inside the piece up to xs[j
      // + 1].
      bool ina = Inside(ia, xs[j]), inb = Inside(ib, xs[j]);
      bool in = op == kUnion ? (ina || inb) : op == kSect ? (ina && inb) : op == kDiff ? (ina && !inb) : (ina != inb);
      if (!in) continue;
      if (!res.empty() && res.back().second == xs[j])
        res.back().second = xs[j + 1];
      else
        res.push_back({xs[j], xs[j + 1]});
    }
    // prevBottom is left behind here, so a band below the gap starts new rectangles instead of
    // stretching the old ones across it.
    if (res.empty()) continue;
    // A band with the same intervals right below the previous one extends it.
    if (prevBottom == y0 && res == prev) {
      // Every rectangle of the previous band grows, since a band may hold several side by side.
      for (size_t i = prevStart; i < out.size(); i++) out[i].bottom = short(y1);
    } else {
      prevStart = out.size();
      for (auto &p : res) out.push_back(Rect{short(y0), short(p.first), short(y1), short(p.second)});
      prev = res;
    }
    prevBottom = y1;
  }
  return out;
}

}  // namespace qdi

// Two allocations, the handle and the zeroed record it points to; zeroed fields already mean an
// empty region. Returns null with nothing leaked if either fails.
RgnHandle NewRgn() {
  RgnHandle h = static_cast<RgnHandle>(malloc(sizeof(RgnPtr)));
  if (!h) return nullptr;
  *h = static_cast<RgnPtr>(calloc(1, sizeof(MacRegion)));
  if (!*h) {
    free(h);
    return nullptr;
  }
  (*h)->rgnSize = 10;
  return h;
}

void DisposeRgn(RgnHandle rgn) {
  if (!rgn) return;
  if (*rgn) free((*rgn)->rects);
  free(*rgn);
  free(rgn);
}

void SetEmptyRgn(RgnHandle rgn) { SetRegionRects(rgn, {}); }

void RectRgn(RgnHandle rgn, const Rect *r) {
  if (!r || EmptyRect(r))
    SetRegionRects(rgn, {});
  else
    SetRegionRects(rgn, {*r});
}

void SetRectRgn(RgnHandle rgn, short left, short top, short right, short bottom) {
  // Rect lists its fields as top, left, bottom, right, unlike this function's parameters.
  Rect r{top, left, bottom, right};
  RectRgn(rgn, &r);
}

void CopyRgn(RgnHandle src, RgnHandle dst) {
  if (src == dst) return;
  SetRegionRects(dst, RegionRects(src));
}

static void Combine(RgnHandle a, RgnHandle b, RgnHandle dst, qdi::RegionOp op) {
  // Both inputs are copied and combined before dst is written, so dst may be a or b.
  SetRegionRects(dst, qdi::CombineRects(RegionRects(a), RegionRects(b), op));
}
void UnionRgn(RgnHandle a, RgnHandle b, RgnHandle dst) { Combine(a, b, dst, qdi::kUnion); }
void SectRgn(RgnHandle a, RgnHandle b, RgnHandle dst) { Combine(a, b, dst, qdi::kSect); }
void DiffRgn(RgnHandle a, RgnHandle b, RgnHandle dst) { Combine(a, b, dst, qdi::kDiff); }
void XorRgn(RgnHandle a, RgnHandle b, RgnHandle dst) { Combine(a, b, dst, qdi::kXor); }

void OffsetRgn(RgnHandle rgn, short dh, short dv) {
  if (!rgn || !*rgn) return;
  MacRegion &r = **rgn;
  OffsetRect(&r.rgnBBox, dh, dv);
  // Moving everything by the same amount keeps the list disjoint and in order, so it need not be
  // rebuilt.
  for (int i = 0; i < r.rectCount; i++) OffsetRect(&r.rects[i], dh, dv);
}

void InsetRgn(RgnHandle rgn, short dh, short dv) {
  std::vector<Rect> rs = RegionRects(rgn);
  // Only a region of one rectangle is inset; an empty or more complex one is left as it was.
  if (rs.size() != 1) return;
  InsetRect(&rs[0], dh, dv);
  RectRgn(rgn, &rs[0]);
}

Boolean PtInRgn(Point pt, RgnHandle rgn) {
  for (const Rect &r : RegionRects(rgn))
    if (PtInRect(pt, &r)) return true;
  return false;
}

Boolean RectInRgn(const Rect *rect, RgnHandle rgn) {
  Rect s;
  // Any overlap counts; the rectangle need not lie wholly inside.
  for (const Rect &r : RegionRects(rgn))
    if (SectRect(rect, &r, &s)) return true;
  return false;
}

Boolean EmptyRgn(RgnHandle rgn) { return RegionRects(rgn).empty(); }

Boolean EqualRgn(RgnHandle a, RgnHandle b) {
  // Compares the area covered, not the lists, so two regions cut into rectangles differently still
  // compare equal.
  return qdi::CombineRects(RegionRects(a), RegionRects(b), qdi::kXor).empty();
}
