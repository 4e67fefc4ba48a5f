// QuickDraw drawing: pens, lines, rectangles, round rectangles, modes,
// patterns, clipping and dirty tracking, checked pixel by pixel.
#include <gtest/gtest.h>
#include "qdtestutil.h"

using Pic = std::vector<std::string>;

// The pen covers pixels to the right of and below its position. The 2 x 2 pen going from (1,0) to
// (3,0) therefore fills columns 1 to 4 and rows 0 to 1: column 4 comes from the pen's width at the
// included end point.
TEST(QuickDrawLines, PenHangsBelowRightAndEndpointsAreIncluded) {
  struct Case {
    short pw, ph, x0, y0, x1, y1;
    Pic want;
  } cases[] = {
      {1, 1, 1, 1, 5, 1, {"......", ".#####", "......"}},
      {2, 2, 1, 0, 3, 0, {".####.", ".####.", "......"}},
      {1, 1, 1, 0, 1, 2, {".#.", ".#.", ".#.", "..."}},
      {1, 1, 0, 0, 3, 3, {"#...", ".#..", "..#.", "...#"}},
      {2, 1, 0, 0, 2, 2, {"##...", ".##..", "..##."}},
  };
  for (const Case &c : cases) {
    ScratchPort sp(8, 8);
    PenSize(c.pw, c.ph);
    MoveTo(c.x0, c.y0);
    LineTo(c.x1, c.y1);
    // The expected picture also sets the area read back, so its blank rows and columns check that
    // nothing spills over beside the line.
    short w = short(c.want[0].size()), h = short(c.want.size());
    EXPECT_EQ(sp.Picture(0, 0, w, h), c.want) << "pen " << c.pw << "x" << c.ph << " to " << c.x1 << "," << c.y1;
    Point pen;
    GetPen(&pen);
    EXPECT_EQ(pen.h, c.x1);
    EXPECT_EQ(pen.v, c.y1);
  }
}

TEST(QuickDrawLines, ALineDrawnBackwardsCoversTheSamePixels) {
  for (short x1 : {0, 3, 7, 13})
    for (short y1 : {0, 5, 9, 14}) {
      ScratchPort sp(16, 16);
      PenSize(2, 1);
      MoveTo(2, 1);
      LineTo(x1, y1);
      // The mode changes after the first line, so the way out draws plain black. A pixel covered
      // in one direction alone, or flipped twice on the way back, would stay black and be counted.
      PenMode(patXor);
      LineTo(2, 1);  // back again in XOR: every pixel must flip back
      EXPECT_EQ(sp.CountNonWhite(), 0) << x1 << "," << y1;
    }
}

// From (1,1) the pen moves to (2,1) and draws to (4,1), filling columns 2 to 4. The hidden Line
// still takes it to (4,3), so the last Line runs back to (0,3) and fills columns 0 to 4.
TEST(QuickDrawLines, LineMoveAndHiddenPen) {
  ScratchPort sp(8, 4);
  MoveTo(1, 1);
  Move(1, 0);
  Line(2, 0);
  HidePen();
  Line(0, 2);  // moves without drawing
  ShowPen();
  Line(-4, 0);
  EXPECT_EQ(sp.Picture(0, 0, 6, 4), (Pic{"......", "..###.", "......", "#####."}));
}

TEST(QuickDrawLines, PenStateSavesAndRestores) {
  ScratchPort sp(8, 4);
  PenSize(3, 2);
  PenMode(patXor);
  PenPat(&qd.gray);
  MoveTo(4, 1);
  PenState saved;
  GetPenState(&saved);
  // PenNormal and the MoveTo after it change size, mode, pattern and location, so the values
  // checked after SetPenState can come only from the saved state.
  PenNormal();
  MoveTo(0, 0);
  EXPECT_EQ(sp.port.pnSize.h, 1);
  EXPECT_EQ(sp.port.pnMode, patCopy);
  EXPECT_EQ(sp.port.pnPat.pat[0], 0xFF);
  SetPenState(&saved);
  EXPECT_EQ(sp.port.pnSize.h, 3);
  EXPECT_EQ(sp.port.pnSize.v, 2);
  EXPECT_EQ(sp.port.pnMode, patXor);
  EXPECT_EQ(sp.port.pnPat.pat[1], 0x55);
  EXPECT_EQ(sp.port.pnLoc.h, 4);
  EXPECT_EQ(sp.port.pnLoc.v, 1);
}

// The pen squares sit at (0,0), (1,1) and (2,2). Pixel (1,1) lies in two of them and would turn
// white again if each square were inverted by itself, so the line must be inverted as one area.
TEST(QuickDrawLines, XorLineInvertsEachPixelOnce) {
  ScratchPort sp(8, 6);
  PenMode(patXor);
  PenSize(3, 3);
  MoveTo(0, 0);
  LineTo(2, 2);  // overlapping pen squares: each pixel must flip exactly once
  EXPECT_EQ(sp.Picture(0, 0, 6, 6), (Pic{"###...", "####..", "#####.", ".####.", "..###.", "......"}));
}

TEST(QuickDrawRects, FramePaintEraseInvertFill) {
  ScratchPort sp(10, 8);
  Rect r;
  // SetRect takes left, top, right, bottom, and the right and bottom limits are outside the shape:
  // this covers columns 1 to 6 and rows 1 to 5.
  SetRect(&r, 1, 1, 7, 6);
  FrameRect(&r);
  EXPECT_EQ(sp.Picture(0, 0, 8, 7), (Pic{"........", ".######.", ".#....#.", ".#....#.", ".#....#.",
                                         ".######.", "........"}));
  PenSize(2, 1);
  SetRect(&r, 0, 0, 8, 3);
  // The first frame runs through this area, so it has to go before the 2 x 1 pen's frame, with
  // sides two pixels wide and edges one pixel high, can be compared.
  EraseRect(&r);
  FrameRect(&r);
  EXPECT_EQ(sp.Picture(0, 0, 8, 3), (Pic{"########", "##....##", "########"}));
  SetRect(&r, 1, 1, 4, 2);
  InvertRect(&r);
  EXPECT_EQ(sp.Picture(0, 1, 8, 2), (Pic{"#.##..##"}));
  SetRect(&r, 0, 0, 10, 8);
  // FillRect uses the pattern it is given, not the pen's. PaintRect below takes its pattern from
  // the pen.
  FillRect(&r, &qd.gray);
  EXPECT_EQ(sp.Picture(0, 0, 4, 2), (Pic{"#.#.", ".#.#"}));
  PenNormal();
  PenPat(&qd.ltGray);
  PaintRect(&r);
  EXPECT_EQ(sp.Picture(0, 0, 8, 4), (Pic{"#...#...", "..#...#.", "#...#...", "..#...#."}));
  EraseRect(&r);
  EXPECT_EQ(sp.CountNonWhite(), 0);
}

// Row 0 of the gray pattern has ink in the even columns. For patXor over "....####" the white half
// gains pixels 0 and 2 and the black half loses 4 and 6, which gives "#.#..#.#". The "not" modes
// do the same with ink and gaps swapped.
TEST(QuickDrawRects, PatternModesAndColours) {
  struct Case {
    short mode;
    const char *start;  // one row of 8 pixels before
    const char *want;   // after painting the gray pattern (row 0: #.#.#.#.)
  } cases[] = {
      {patCopy, "........", "#.#.#.#."},  {patCopy, "########", "#.#.#.#."},
      {patOr, "....####", "#.#.####"},    {patXor, "....####", "#.#..#.#"},
      {patBic, "########", ".#.#.#.#"},   {notPatCopy, "........", ".#.#.#.#"},
      {notPatOr, "........", ".#.#.#.#"}, {notPatBic, "########", "#.#.#.#."},
  };
  for (const Case &c : cases) {
    ScratchPort sp(8, 1);
    for (short h = 0; h < 8; h++)
      if (c.start[h] == '#') {
        RGBColor k{0, 0, 0};
        SetCPixel(h, 0, &k);
      }
    PenMode(c.mode);
    PenPat(&qd.gray);
    // Braces fill a Rect as top, left, bottom, right, unlike the arguments of SetRect, so this is
    // one row of eight pixels.
    Rect r = {0, 0, 1, 8};
    PaintRect(&r);
    EXPECT_EQ(sp.Picture(0, 0, 8, 1)[0], c.want) << "mode " << c.mode;
  }
  ScratchPort sp(4, 1);
  RGBColor red{0xFFFF, 0, 0}, blue{0, 0, 0xFFFF};
  RGBForeColor(&red);
  RGBBackColor(&blue);
  Rect r = {0, 0, 1, 4};
  // Pattern ink takes the foreground colour and the gaps take the background colour, so columns
  // alternate red and blue.
  FillRect(&r, &qd.gray);
  EXPECT_EQ(sp.At(0, 0), 0xFF0000u);
  EXPECT_EQ(sp.At(1, 0), 0x0000FFu);
  EraseRect(&r);
  EXPECT_EQ(sp.At(0, 0), 0x0000FFu);
  // ForeColor and RGBForeColor set the same foreground colour: the constant replaces the red
  // above, and GetForeColor reports it in 16-bit parts.
  ForeColor(greenColor);
  PaintRect(&r);
  EXPECT_EQ(sp.At(3, 0), 0x00FF00u);
  RGBColor got;
  GetForeColor(&got);
  EXPECT_EQ(got.green, 0xFFFF);
  EXPECT_EQ(got.red, 0);
}

TEST(QuickDrawRects, RoundRectsAndOvals) {
  ScratchPort sp(12, 12);
  Rect r;
  SetRect(&r, 0, 0, 10, 8);
  // The two 4s are the full width and height of the corner ovals, so a corner curves over two
  // pixels each way and loses just one.
  PaintRoundRect(&r, 4, 4);
  EXPECT_EQ(sp.Picture(0, 0, 10, 8), (Pic{".########.", "##########", "##########", "##########",
                                          "##########", "##########", "##########", ".########."}));
  EraseRect(&r);
  FrameRoundRect(&r, 4, 4);
  EXPECT_EQ(sp.Picture(0, 0, 10, 8), (Pic{".########.", "#........#", "#........#", "#........#",
                                          "#........#", "#........#", "#........#", ".########."}));
  EraseRect(&r);
  InvertRoundRect(&r, 4, 4);
  EXPECT_EQ(sp.At(0, 0), 0xFFFFFFu);
  EXPECT_EQ(sp.At(5, 4), 0u);
  // An oval is symmetric and touches the middle of each side.
  SetRect(&r, 0, 0, 11, 11);
  EraseRect(&r);
  PaintOval(&r);
  Pic p = sp.Picture(0, 0, 11, 11);
  for (int y = 0; y < 11; y++) {
    // A row equal to its own reverse is symmetric left to right. The next check pairs rows around
    // the middle row, 5.
    EXPECT_EQ(p[y], std::string(p[y].rbegin(), p[y].rend()));
    EXPECT_EQ(p[y], p[10 - y]);
  }
  EXPECT_EQ(p[5], "###########");
  EXPECT_EQ(p[0][5], '#');
  EXPECT_EQ(p[0][0], '.');
  // The default button ring: pen 3 x 3, corners (height / 2) + 2.
  ScratchPort ring(40, 30);
  // The new port is now the current one, so this pen belongs to it. The frame grows inwards: rows
  // 0 to 2 are black in the middle of the top edge and row 3 is white again.
  PenSize(3, 3);
  SetRect(&r, 0, 0, 40, 28);
  FrameRoundRect(&r, 16, 16);
  EXPECT_EQ(ring.At(20, 0), 0u);
  EXPECT_EQ(ring.At(20, 2), 0u);
  EXPECT_EQ(ring.At(20, 3), 0xFFFFFFu);
  EXPECT_EQ(ring.At(0, 14), 0u);
  EXPECT_EQ(ring.At(0, 0), 0xFFFFFFu);
  EXPECT_EQ(ring.At(20, 14), 0xFFFFFFu);
}

TEST(QuickDrawRects, RegionsPaintAndFrameLikeTheirShapes) {
  ScratchPort sp(10, 8);
  RgnHandle a = NewRgn(), b = NewRgn();
  SetRectRgn(a, 0, 0, 6, 4);
  SetRectRgn(b, 3, 2, 9, 7);
  // The result goes back into one of the operands, which must work. The outline then follows the
  // joined shape, with no line where the rectangles overlap.
  UnionRgn(a, b, a);
  FrameRgn(a);
  EXPECT_EQ(sp.Picture(0, 0, 10, 8), (Pic{"######....", "#....#....", "#.....###.", "###.....#.", "...#....#.",
                                          "...#....#.", "...######.", ".........."}));
  EraseRgn(a);
  EXPECT_EQ(sp.CountNonWhite(), 0);
  PaintRgn(a);
  // The rectangles have 24 and 30 pixels and share columns 3 to 5 of rows 2 and 3, which is 6, so
  // the union has 48. As b lies wholly inside it, inverting b clears 30 pixels and leaves 18.
  EXPECT_EQ(sp.CountNonWhite(), 24 + 30 - 6);
  InvertRgn(b);
  EXPECT_EQ(sp.CountNonWhite(), 18);
  FillRgn(b, &qd.black);
  EXPECT_EQ(sp.CountNonWhite(), 48);
  DisposeRgn(a);
  DisposeRgn(b);
}

TEST(QuickDrawClip, HugeShapesAndFarLinesDrawOnlyWhatShows) {
  ScratchPort sp(6, 4);
  // The sides are 64000 long, more than a short can hold, so widths and heights need a wider type.
  // The same goes for the line below, which spans 60000.
  Rect huge = {-32000, -32000, 32000, 32000};
  PaintRect(&huge);
  EXPECT_EQ(sp.CountNonWhite(), 24);
  EraseRect(&huge);
  FrameOval(&huge);
  EXPECT_EQ(sp.CountNonWhite(), 0);  // the oval's edge is far away
  MoveTo(-30000, 2);
  LineTo(30000, 2);
  EXPECT_EQ(sp.Picture(0, 2, 6, 3)[0], "######");
  // This steep line stays far left of the port, so the count must remain the 6 pixels of the line
  // before.
  MoveTo(-30000, -30000);
  LineTo(-29000, 30000);
  EXPECT_EQ(sp.CountNonWhite(), 6);
}

TEST(QuickDrawClip, ClipRgnVisRgnAndPortRectAllLimitDrawing) {
  ScratchPort sp(10, 6);
  Rect all = {0, 0, 6, 10}, clip = {1, 2, 5, 8};
  ClipRect(&clip);
  RgnHandle vis = NewRgn(), hole = NewRgn();
  RectRgn(vis, &sp.port.portRect);
  SetRectRgn(hole, 4, 0, 6, 6);
  DiffRgn(vis, hole, vis);
  CopyRgn(vis, sp.port.visRgn);
  // The clip allows columns 2 to 7 of rows 1 to 4, and the hole in visRgn removes columns 4 and 5,
  // leaving two pairs of columns.
  PaintRect(&all);
  EXPECT_EQ(sp.Picture(0, 0, 10, 6), (Pic{"..........", "..##..##..", "..##..##..", "..##..##..",
                                          "..##..##..", ".........."}));
  RgnHandle got = NewRgn();
  GetClip(got);
  Rect box = (*got)->rgnBBox;
  EXPECT_TRUE(EqualRect(&box, &clip));
  // Nothing outside the portRect even with a wide-open clip.
  ScratchPort sp2(10, 6);
  // Only the portRect shrinks; the buffer is still 10 pixels wide, so a line running past column 4
  // would show up in the picture.
  sp2.port.portRect.right = 5;
  MoveTo(0, 2);
  LineTo(9, 2);
  EXPECT_EQ(sp2.Picture(0, 2, 10, 3)[0], "#####.....");
  DisposeRgn(vis);
  DisposeRgn(hole);
  DisposeRgn(got);
}

TEST(QuickDrawDirty, DrawingUnionsTheClippedAreaIntoDirty) {
  ScratchPort sp(20, 20);
  Rect d, want;
  ASSERT_TRUE(TakePortDirty(&sp.port, &d));  // a new buffer has never been shown
  SetRect(&want, 0, 0, 20, 20);
  EXPECT_TRUE(EqualRect(&d, &want));
  // Taking the dirty area also clears it, so a second call with no drawing in between finds
  // nothing.
  EXPECT_FALSE(TakePortDirty(&sp.port, &d));

  Rect a = {2, 3, 5, 6}, b = {10, 12, 30, 40};  // b runs off the buffer
  PaintRect(&a);
  FrameRect(&b);
  ASSERT_TRUE(TakePortDirty(&sp.port, &d));
  // Dirty is one bounding rectangle: a gives left 3 and top 2, and b, cut at the buffer's edge,
  // gives right and bottom 20. The untouched space between them is included.
  SetRect(&want, 3, 2, 20, 20);
  EXPECT_TRUE(EqualRect(&d, &want));

  // Local coordinates after SetOrigin; TakePortDirty answers in buffer coordinates.
  SetOrigin(100, 50);
  Rect c = {52, 101, 54, 104};
  InvertRect(&c);
  // The port keeps dirty in local coordinates. The origin (100,50) is subtracted when it is taken,
  // so left 101 and top 52 become 1 and 2.
  EXPECT_EQ(sp.port.dirty.left, 101);
  ASSERT_TRUE(TakePortDirty(&sp.port, &d));
  SetRect(&want, 1, 2, 4, 4);
  EXPECT_TRUE(EqualRect(&d, &want));
  EXPECT_EQ(sp.port.pixels[3 * 20 + 2], 0u);

  // Clipped-away drawing marks nothing.
  Rect far = {0, 0, 10, 10};
  // The origin is still (100,50), so this rectangle ends well above and to the left of the port.
  EraseRect(&far);
  EXPECT_FALSE(TakePortDirty(&sp.port, &d));
}

TEST(QuickDrawPorts, LocalToGlobalFollowsSetOriginAndWindowPlace) {
  ScratchPort sp(50, 40);
  SetPortGlobalTopLeft(&sp.port, 200, 100);
  // A Point is filled as v, then h, so this is h 10 and v 5. With the port's corner at (200,100)
  // it maps to h 210 and v 105.
  Point p = {5, 10};
  LocalToGlobal(&p);
  EXPECT_EQ(p.h, 210);
  EXPECT_EQ(p.v, 105);
  SetOrigin(30, -20);
  EXPECT_EQ(sp.port.portRect.left, 30);
  EXPECT_EQ(sp.port.portRect.top, -20);
  Point tl = {sp.port.portRect.top, sp.port.portRect.left};
  LocalToGlobal(&tl);
  EXPECT_EQ(tl.h, 200);  // the content's corner does not move on the screen
  EXPECT_EQ(tl.v, 100);
  GlobalToLocal(&tl);
  EXPECT_EQ(tl.h, 30);
  EXPECT_EQ(tl.v, -20);
  // Drawing at the new origin lands in the buffer's first pixel.
  Rect r = {-20, 30, -19, 31};
  PaintRect(&r);
  EXPECT_EQ(sp.port.pixels[0], 0u);
  GrafPtr saved;
  GetPort(&saved);
  EXPECT_EQ(saved, &sp.port);
  EXPECT_EQ(qd.thePort, &sp.port);
}

TEST(QuickDrawPorts, GlobalsAndScreen) {
  InitGraf(nullptr);
  EXPECT_EQ(qd.black.pat[0], 0xFF);
  EXPECT_EQ(qd.white.pat[3], 0x00);
  EXPECT_EQ(qd.gray.pat[0], 0xAA);
  EXPECT_EQ(qd.gray.pat[1], 0x55);
  EXPECT_GT(qd.screenBits.bounds.right, 0);
  SetQDScreenBounds(1280, 1024);
  EXPECT_EQ(qd.screenBits.bounds.right, 1280);
  EXPECT_EQ(qd.screenBits.bounds.bottom, 1024);
  EXPECT_EQ((*GetMainDevice())->gdRect.right, 1280);
  GDHandle gd = GetMainDevice();
  // The depth is fixed: 8 bits is reported as not available, SetDepth returns an error, and the
  // pixel map must still say 32 afterwards.
  EXPECT_FALSE(HasDepth(gd, 8, 0, 0));
  EXPECT_NE(SetDepth(gd, 8, 1, 1), 0);
  EXPECT_EQ((*(*gd)->gdPMap)->pixelSize, 32);
  EXPECT_TRUE(TestDeviceAttribute(gd, gdDevType));
  EXPECT_TRUE(TestDeviceAttribute(gd, mainScreen));
  EXPECT_EQ(GetDeviceList(), gd);
  EXPECT_EQ(GetNextDevice(gd), nullptr);
}

// For many sizes: painted round shapes are symmetric, the frame lies inside
// the painted shape and covers every edge pixel of it (no gaps in outlines).
TEST(QuickDrawRects, RoundShapesAreSymmetricAndTheirFramesClosed) {
  // Widths are odd, heights are both odd and even, and corner 100 is larger than any side. The
  // shape starts at (1,1) and ends before the port's edge, so the neighbour lookups below stay
  // inside the picture.
  for (short w = 1; w <= 21; w += 2)
    for (short h = 1; h <= 17; h += 3)
      for (short corner : {short(0), short(4), short(9), short(100)}) {
        ScratchPort sp(24, 20);
        Rect r = {1, 1, short(1 + h), short(1 + w)};
        PaintRoundRect(&r, corner, corner);
        Pic paint = sp.Picture(0, 0, 24, 20);
        EraseRect(&sp.port.portRect);
        FrameRoundRect(&r, corner, corner);
        Pic frame = sp.Picture(0, 0, 24, 20);
        for (int y = 1; y < 1 + h; y++)
          for (int x = 1; x < 1 + w; x++) {
            char p = paint[y][x];
            EXPECT_EQ(p, paint[y][w + 1 - x]) << w << "x" << h << " c" << corner;
            EXPECT_EQ(p, paint[h + 1 - y][x]) << w << "x" << h << " c" << corner;
            if (frame[y][x] == '#') EXPECT_EQ(p, '#');
            // An edge pixel is a painted one with a white neighbour above, below, left or right;
            // diagonal neighbours do not count.
            bool edge = p == '#' && (paint[y - 1][x] == '.' || paint[y + 1][x] == '.' || paint[y][x - 1] == '.' ||
                                     paint[y][x + 1] == '.');
            if (edge) EXPECT_EQ(frame[y][x], '#') << w << "x" << h << " c" << corner << " at " << x << "," << y;
          }
        EXPECT_EQ(paint[1 + h / 2][1], '#');  // every shape reaches its rectangle's sides
        EXPECT_EQ(paint[1][1 + w / 2], '#');
      }
}
