// Regions as rectangle lists: set operations, points, offsets, equality.
#include <gtest/gtest.h>
#include "Quickdraw.h"
#include <algorithm>
#include <vector>

// Exercises region and rectangle arithmetic, first on small hand-worked cases, then on random
// regions compared with a grid of booleans. One helper builds a rectangular region that the caller
// must dispose of, and another adds up a region's rectangles so that results can be checked by
// size as well as by shape. The colour test covers packing to 24 bits and back.
static RgnHandle R(short l, short t, short r, short b) {
  RgnHandle h = NewRgn();
  SetRectRgn(h, l, t, r, b);
  return h;
}

static int Area(RgnHandle h) {
  int a = 0;
  const MacRegion &m = **h;
  // With no rectangle list the region is either empty or exactly its bounding box, so the box
  // alone gives the area.
  if (m.rectCount == 0) return EmptyRect(&m.rgnBBox) ? 0 : (m.rgnBBox.right - m.rgnBBox.left) * (m.rgnBBox.bottom - m.rgnBBox.top);
  for (int i = 0; i < m.rectCount; i++) a += (m.rects[i].right - m.rects[i].left) * (m.rects[i].bottom - m.rects[i].top);
  return a;
}

TEST(QuickDrawRegions, SetOperations) {
  RgnHandle a = R(0, 0, 10, 10), b = R(5, 5, 15, 15), d = NewRgn();
  UnionRgn(a, b, d);
  // 100 + 100 less the shared 5 x 5 corner: 175. The exclusive or below drops that corner from
  // both sides, leaving 150.
  EXPECT_EQ(Area(d), 175);
  EXPECT_EQ((*d)->rgnBBox.right, 15);
  EXPECT_TRUE(PtInRgn(Point{12, 12}, d));
  EXPECT_FALSE(PtInRgn(Point{12, 2}, d));  // v 12, h 2: outside both
  SectRgn(a, b, d);
  EXPECT_EQ(Area(d), 25);
  EXPECT_EQ((*d)->rectCount, 0);  // a single rectangle is kept as the box
  DiffRgn(a, b, d);
  EXPECT_EQ(Area(d), 75);
  EXPECT_FALSE(PtInRgn(Point{7, 7}, d));
  EXPECT_TRUE(PtInRgn(Point{7, 2}, d));
  XorRgn(a, b, d);
  EXPECT_EQ(Area(d), 150);
  // Union then difference gives the original back.
  RgnHandle u = NewRgn();
  UnionRgn(a, b, u);
  // The destination is also a source here, so the operation must cope with overwriting its own
  // input.
  DiffRgn(u, b, u);
  RgnHandle want = NewRgn();
  DiffRgn(a, b, want);
  EXPECT_TRUE(EqualRgn(u, want));
  // Adjacent rectangles merge back into one.
  RgnHandle l = R(0, 0, 5, 10), r = R(5, 0, 10, 10);
  UnionRgn(l, r, u);
  EXPECT_EQ((*u)->rectCount, 0);
  EXPECT_TRUE(EqualRgn(u, a));
  // Disjoint sect is empty.
  RgnHandle far = R(50, 50, 60, 60);
  SectRgn(a, far, d);
  EXPECT_TRUE(EmptyRgn(d));
  EXPECT_FALSE(EmptyRgn(a));
  for (RgnHandle h : {a, b, d, u, want, l, r, far}) DisposeRgn(h);
}

TEST(QuickDrawRegions, OffsetCopyAndRectRgn) {
  RgnHandle a = R(0, 0, 10, 10), b = R(5, 5, 15, 15), d = NewRgn();
  UnionRgn(a, b, d);
  OffsetRgn(d, 100, 200);
  // Point takes v first: (212, 112) is the old point v 12, h 12 moved by 200 down and 100 right.
  EXPECT_TRUE(PtInRgn(Point{212, 112}, d));
  EXPECT_EQ((*d)->rgnBBox.left, 100);
  RgnHandle c = NewRgn();
  CopyRgn(d, c);
  EXPECT_TRUE(EqualRgn(c, d));
  Rect r = {1, 2, 3, 4};
  // Top and bottom are both 5, so the rectangle has no height and must give an empty region,
  // replacing what c held.
  Rect e = {5, 5, 5, 9};
  RectRgn(c, &e);
  EXPECT_TRUE(EmptyRgn(c));
  RectRgn(c, &r);
  EXPECT_TRUE(RectInRgn(&r, c));
  SetEmptyRgn(c);
  EXPECT_TRUE(EmptyRgn(c));
  for (RgnHandle h : {a, b, c, d}) DisposeRgn(h);
}

TEST(QuickDrawRects, Arithmetic) {
  Rect a, b, s;
  SetRect(&a, 0, 0, 10, 10);
  SetRect(&b, 5, 6, 20, 20);
  EXPECT_TRUE(SectRect(&a, &b, &s));
  EXPECT_EQ(s.left, 5);
  EXPECT_EQ(s.top, 6);
  EXPECT_EQ(s.right, 10);
  UnionRect(&a, &b, &s);
  EXPECT_EQ(s.right, 20);
  OffsetRect(&b, 20, 0);
  EXPECT_FALSE(SectRect(&a, &b, &s));
  EXPECT_TRUE(EmptyRect(&s));
  InsetRect(&a, 2, 3);
  EXPECT_EQ(a.left, 2);
  EXPECT_EQ(a.bottom, 7);
  // The first inset left h running from 2 to 8; taking 4 more from each side makes the edges
  // cross.
  InsetRect(&a, 4, 0);  // collapses
  EXPECT_TRUE(EmptyRect(&a));
  SetRect(&a, 0, 0, 4, 4);
  EXPECT_TRUE(PtInRect(Point{0, 0}, &a));
  EXPECT_FALSE(PtInRect(Point{4, 0}, &a));  // right and bottom edges are outside
  Rect c = a;
  EXPECT_TRUE(EqualRect(&a, &c));
  // The corners come in neither order: the smaller and larger of each coordinate are picked
  // separately.
  Pt2Rect(Point{5, 1}, Point{2, 8}, &c);
  EXPECT_EQ(c.left, 1);
  EXPECT_EQ(c.top, 2);
  EXPECT_EQ(c.right, 8);
  EXPECT_EQ(c.bottom, 5);
}

TEST(QuickDrawColour, IndexPacksTheHighBytesAndRoundTrips) {
  RGBColor c{0x1234, 0xABCD, 0xFFFF};
  EXPECT_EQ(Color2Index(&c), 0x12ABFFL);
  RGBColor back;
  Index2Color(0x12ABFF, &back);
  // The single byte kept per channel fills both halves of the 16-bit value, so 0xFF returns as
  // full 0xFFFF.
  EXPECT_EQ(back.red, 0x1212);
  EXPECT_EQ(back.green, 0xABAB);
  EXPECT_EQ(back.blue, 0xFFFF);
  // The step is 21938, which samples the 24-bit range in about 765 values while varying all three
  // bytes.
  for (long i = 0; i < (1L << 24); i += 0x010101 / 3 + 7) {
    RGBColor x;
    Index2Color(i, &x);
    EXPECT_EQ(Color2Index(&x), i);
  }
  // Colours the program makes from fractions written with two decimals
  // survive writing and reading back.
  for (int k = 0; k <= 100; k++) {
    RGBColor x{UInt16(k / 100.0 * 65535), 0, 0};
    RGBColor y;
    Index2Color(Color2Index(&x), &y);
    // The tolerance stays under half of 0.01, so rounding to two decimals gives k back.
    EXPECT_NEAR(y.red / 65535.0, k / 100.0, 0.0049) << k;
  }
  RGBColor bg{0, 0, 8192};
  EXPECT_EQ(Color2Index(&bg), 0x000020L);
}

// Random regions built from rectangles, checked pixel by pixel against sets of
// points: every operation, disjoint rectangle lists, exact bounding boxes.
TEST(QuickDrawRegions, OperationsAgreeWithPointSets) {
  const int N = 24;
  // A fixed seed makes each run build the same regions, so a reported round can be reproduced.
  uint32_t seed = 99;
  auto rnd = [&](int n) {
    seed = seed * 1664525 + 1013904223;
    return int((seed >> 8) % uint32_t(n));
  };
  auto randomRegion = [&](std::vector<bool> &truth) {
    RgnHandle h = NewRgn(), piece = NewRgn();
    truth.assign(N * N, false);
    int count = 1 + rnd(4);
    for (int i = 0; i < count; i++) {
      short l = short(rnd(N)), t = short(rnd(N));
      // The extra 1 keeps each rectangle at least one pixel wide and high, and the right edge
      // reaches N at most.
      short r = short(l + 1 + rnd(N - l)), b = short(t + 1 + rnd(N - t));
      SetRectRgn(piece, l, t, r, b);
      UnionRgn(h, piece, h);
      for (int y = t; y < b; y++)
        for (int x = l; x < r; x++) truth[y * N + x] = true;
    }
    DisposeRgn(piece);
    return h;
  };
  for (int round = 0; round < 300; round++) {
    std::vector<bool> ta, tb;
    RgnHandle a = randomRegion(ta), b = randomRegion(tb), d = NewRgn();
    // d is reused for all four operations, so each must fully replace the previous result.
    for (int op = 0; op < 4; op++) {
      if (op == 0) UnionRgn(a, b, d);
      if (op == 1) SectRgn(a, b, d);
      if (op == 2) DiffRgn(a, b, d);
      if (op == 3) XorRgn(a, b, d);
      // The minimums start above and the maximums below the grid, so the first point found sets
      // all four.
      int inside = 0, minX = N, minY = N, maxX = -1, maxY = -1;
      for (int y = 0; y < N; y++)
        for (int x = 0; x < N; x++) {
          bool pa = ta[y * N + x], pb = tb[y * N + x];
          bool want = op == 0 ? (pa || pb) : op == 1 ? (pa && pb) : op == 2 ? (pa && !pb) : (pa != pb);
          ASSERT_EQ(bool(PtInRgn(Point{short(y), short(x)}, d)), want) << "round " << round << " op " << op;
          if (want) {
            inside++;
            minX = std::min(minX, x), maxX = std::max(maxX, x);
            minY = std::min(minY, y), maxY = std::max(maxY, y);
          }
        }
      // Membership alone would not reveal overlapping rectangles; the summed area would, as shared
      // pixels count twice.
      EXPECT_EQ(Area(d), inside) << "rectangles overlap, round " << round << " op " << op;
      EXPECT_EQ(bool(EmptyRgn(d)), inside == 0);
      if (inside) {
        // Right and bottom edges are exclusive, hence one past the last point found.
        Rect box = (*d)->rgnBBox, want = {short(minY), short(minX), short(maxY + 1), short(maxX + 1)};
        EXPECT_TRUE(EqualRect(&box, &want)) << "round " << round << " op " << op;
      }
    }
    for (RgnHandle h : {a, b, d}) DisposeRgn(h);
  }
}
