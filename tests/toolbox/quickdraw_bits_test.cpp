// Moving pixels: ScrollRect, GWorlds and CopyBits, icon plotting.
#include <gtest/gtest.h>
#include "Icons.h"
#include "QDOffscreen.h"
#include "qdtestutil.h"

using Pic = std::vector<std::string>;

static void Dot(short h, short v) {
  Rect r = {v, h, short(v + 1), short(h + 1)};
  PaintRect(&r);
}

TEST(QuickDrawScroll, ContentMovesAndTheUpdateRegionIsTheVacatedBand) {
  struct Case {
    short dh, dv;
    Pic want;      // rows 0..5 of columns 0..7 after scrolling r = (1,1)-(7,6)
    Rect vacated;  // the update region's box
    int area;
  } cases[] = {
      // Up by 2: the dot at v 2 leaves r, the bottom band is vacated.
      {0, -2, {"#.......", ".#.....#", "...#....", "........", "........", "........"}, {4, 1, 6, 7}, 12},
      {0, 2, {"#.......", ".......#", "........", "........", "..#.....", ".#......"}, {1, 1, 3, 7}, 12},
      {3, 0, {"#.......", ".......#", ".....#..", "....#...", "......#.", "........"}, {1, 1, 6, 4}, 15},
      {1, 1, {"#.......", ".......#", "........", "...#....", "..#.....", "....#..."}, {1, 1, 6, 7}, 10},
      {0, 9, {"#.......", ".......#", "........", "........", "........", "........"}, {1, 1, 6, 7}, 30},
  };
  for (const Case &c : cases) {
    ScratchPort sp(8, 8);
    Dot(0, 0);  // outside r: never moves
    Dot(1, 3);
    Dot(2, 2);
    Dot(3, 4);
    Dot(7, 1);  // right of r
    Rect r = {1, 1, 6, 7};
    RgnHandle upd = NewRgn();
    Rect d;
    TakePortDirty(&sp.port, &d);
    ScrollRect(&r, c.dh, c.dv, upd);
    EXPECT_EQ(sp.Picture(0, 0, 8, 6), c.want) << c.dh << "," << c.dv;
    Rect box = (*upd)->rgnBBox;
    EXPECT_TRUE(EqualRect(&box, &c.vacated)) << c.dh << "," << c.dv << " got " << box.left << "," << box.top << ","
                                             << box.right << "," << box.bottom;
    int area = 0;
    for (short y = 0; y < 8; y++)
      for (short x = 0; x < 8; x++) area += PtInRgn(Point{y, x}, upd);
    EXPECT_EQ(area, c.area);
    ASSERT_TRUE(TakePortDirty(&sp.port, &d));
    EXPECT_TRUE(EqualRect(&d, &r));
    DisposeRgn(upd);
  }
}

TEST(QuickDrawScroll, ClipLimitsWhatMovesAndTheVacatedAreaIsErasedInTheBackground) {
  ScratchPort sp(10, 10);
  Rect all = {0, 0, 10, 10};
  PaintRect(&all);
  RGBColor grey{0x8000, 0x8000, 0x8000};
  RGBBackColor(&grey);
  Rect clip = {0, 0, 10, 5};
  ClipRect(&clip);
  RgnHandle upd = NewRgn();
  ScrollRect(&all, 0, -3, upd);
  EXPECT_EQ(sp.At(2, 8), 0x808080u);
  EXPECT_EQ(sp.At(7, 8), 0u);  // outside the clip: untouched
  EXPECT_EQ((*upd)->rgnBBox.right, 5);
  EXPECT_EQ((*upd)->rgnBBox.top, 7);
  DisposeRgn(upd);
}

TEST(QuickDrawGWorld, DrawOffscreenThenCopyBitsToAWindowPort) {
  ScratchPort win(20, 20);
  CGrafPtr savedPort;
  GDHandle savedDevice;
  GetGWorld(&savedPort, &savedDevice);
  EXPECT_EQ(savedPort, &win.port);

  GWorldPtr gw = nullptr;
  Rect bounds = {0, 0, 4, 6};
  ASSERT_EQ(NewGWorld(&gw, 32, &bounds, nullptr, nullptr, 0), 0);
  ASSERT_NE(gw, nullptr);
  EXPECT_EQ(qd.thePort, &win.port);  // making a GWorld does not change the port
  PixMapHandle pm = GetGWorldPixMap(gw);
  ASSERT_TRUE(LockPixels(pm));
  EXPECT_EQ((*pm)->pixelSize, 32);
  EXPECT_EQ(GetPixRowBytes(pm), 24);
  SetGWorld(gw, nullptr);
  RGBColor red{0xFFFF, 0, 0};
  RGBForeColor(&red);
  Rect r = {1, 1, 3, 5};
  PaintRect(&r);
  const UInt32 *px = reinterpret_cast<const UInt32 *>(GetPixBaseAddr(pm));
  EXPECT_EQ(px[1 * 6 + 1] & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(px[0] & 0xFFFFFF, 0xFFFFFFu);
  SetGWorld(savedPort, savedDevice);

  // 1:1 copy to (10,10), clipped by the window's clip.
  Rect clip = {0, 0, 20, 13};
  ClipRect(&clip);
  Rect dst = {10, 10, 14, 16};
  Rect d;
  TakePortDirty(&win.port, &d);
  CopyBits(reinterpret_cast<const BitMap *>(*pm), GetPortBitMapForCopyBits(&win.port), &bounds, &dst, srcCopy, nullptr);
  EXPECT_EQ(win.At(11, 11), 0xFF0000u);
  EXPECT_EQ(win.At(12, 12), 0xFF0000u);
  EXPECT_EQ(win.At(13, 11), 0xFFFFFFu);  // clipped at h 13
  EXPECT_EQ(win.At(10, 10), 0xFFFFFFu);
  ASSERT_TRUE(TakePortDirty(&win.port, &d));
  EXPECT_EQ(d.left, 10);
  EXPECT_EQ(d.right, 13);

  // Scaled 2x into the top-left.
  ClipRect(&win.port.portRect);
  EraseRect(&win.port.portRect);
  Rect big = {0, 0, 8, 12};
  CopyBits(reinterpret_cast<const BitMap *>(*pm), GetPortBitMapForCopyBits(&win.port), &bounds, &big, srcCopy, nullptr);
  EXPECT_EQ(win.At(1, 1), 0xFFFFFFu);
  EXPECT_EQ(win.At(2, 2), 0xFF0000u);
  EXPECT_EQ(win.At(9, 5), 0xFF0000u);
  EXPECT_EQ(win.At(10, 5), 0xFFFFFFu);

  // A mask region limits the copy; overlapping copies within one port read the old pixels.
  RgnHandle mask = NewRgn();
  SetRectRgn(mask, 0, 0, 3, 20);
  Rect src2 = {0, 0, 8, 12}, dst2 = {0, 1, 8, 13};
  CopyBits(GetPortBitMapForCopyBits(&win.port), GetPortBitMapForCopyBits(&win.port), &src2, &dst2, srcCopy, mask);
  EXPECT_EQ(win.At(2, 1), 0xFFFFFFu);  // took (1,1)
  EXPECT_EQ(win.At(3, 2), 0xFF0000u);  // outside the mask, unchanged
  EXPECT_EQ(win.At(4, 4), 0xFF0000u);
  DisposeRgn(mask);

  // A BitMap taken before SetOrigin still addresses the same pixels.
  BitMap before = *GetPortBitMapForCopyBits(&win.port);
  SetOrigin(100, 100);
  ClipRect(&win.port.portRect);  // the clip stays put when the origin moves
  EraseRect(&win.port.portRect);
  CopyBits(reinterpret_cast<const BitMap *>(*pm), &before, &bounds, &dst, srcCopy, nullptr);
  SetOrigin(0, 0);
  EXPECT_EQ(win.At(12, 12), 0xFF0000u);
  UnlockPixels(pm);
  DisposeGWorld(gw);
}

TEST(QuickDrawGWorld, OneBitSourceTakesTheCurrentColours) {
  ScratchPort win(16, 4);
  static const UInt8 image[2] = {0xA5, 0x0F};
  BitMap bm;
  bm.baseAddr = reinterpret_cast<Ptr>(const_cast<UInt8 *>(image));
  bm.rowBytes = 2;
  SetRect(&bm.bounds, 0, 0, 16, 1);
  RGBColor blue{0, 0, 0xFFFF}, yellow{0xFFFF, 0xFFFF, 0};
  RGBForeColor(&blue);
  RGBBackColor(&yellow);
  Rect src = {0, 0, 1, 16};
  CopyBits(&bm, GetPortBitMapForCopyBits(&win.port), &src, &src, srcCopy, nullptr);
  EXPECT_EQ(win.At(0, 0), 0x0000FFu);
  EXPECT_EQ(win.At(1, 0), 0xFFFF00u);
  EXPECT_EQ(win.At(15, 0), 0x0000FFu);
  Rect below = {1, 0, 2, 16};
  CopyBits(&bm, GetPortBitMapForCopyBits(&win.port), &src, &below, srcOr, nullptr);
  EXPECT_EQ(win.At(1, 1), 0xFFFFFFu);  // srcOr leaves the 0 bits alone
  EXPECT_EQ(win.At(2, 1), 0x0000FFu);
}

TEST(QuickDrawIcons, MaskedOneBitAndColourIconsAreAlignedInTheirRect) {
  UInt8 bits[32], mask[32], colour[256];
  for (int y = 0; y < 16; y++) {
    bits[2 * y] = 0xF0;  // left half of the top-left quarter is ink
    bits[2 * y + 1] = 0x00;
    mask[2 * y] = y < 8 ? 0xFF : 0x00;  // only the top 8 rows are part of the icon
    mask[2 * y + 1] = y < 8 ? 0xFF : 0x00;
  }
  for (int i = 0; i < 256; i++) colour[i] = 5;  // cube entry 5: 0xFFFF00
  IconImage ic{16, bits, mask, nullptr};
  {
    ScratchPort sp(40, 40);
    Rect all = {0, 0, 40, 40};
    RGBColor g{0x8000, 0x8000, 0x8000};
    RGBForeColor(&g);
    PaintRect(&all);
    ForeColor(blackColor);
    Rect r = {0, 0, 16, 16};
    ASSERT_EQ(PlotIconData(&r, kAlignTopLeft, kTransformNone, &ic), 0);
    EXPECT_EQ(sp.At(0, 0), 0u);
    EXPECT_EQ(sp.At(8, 0), 0xFFFFFFu);     // inside the mask, no ink: background
    EXPECT_EQ(sp.At(0, 9), 0x808080u);     // outside the mask: untouched
    Rect box = {20, 20, 40, 40};           // 20 x 20: centred 16 x 16
    ASSERT_EQ(PlotIconData(&box, kAlignNone, kTransformNone, &ic), 0);
    EXPECT_EQ(sp.At(22, 22), 0u);
    EXPECT_EQ(sp.At(21, 21), 0x808080u);
    IconImage col{16, bits, mask, colour};
    Rect r2 = {0, 20, 16, 36};
    ASSERT_EQ(PlotIconData(&r2, kAlignTopLeft, kTransformNone, &col), 0);
    EXPECT_EQ(sp.At(25, 3), 0xFFFF00u);
    ASSERT_EQ(PlotIconData(&r2, kAlignTopLeft, kTransformDisabled, &col), 0);
    EXPECT_NE(sp.At(25, 3), 0xFFFF00u);
  }
  EXPECT_EQ(SystemPaletteColour(0), 0xFFFFFFu);
  EXPECT_EQ(SystemPaletteColour(255), 0u);
  EXPECT_EQ(SystemPaletteColour(215), 0xEE0000u);
  EXPECT_EQ(SystemPaletteColour(254), 0x111111u);
  EXPECT_EQ(SystemPaletteColour(35), 0xFF0000u);
  EXPECT_EQ(SystemPaletteColour(1), 0xFFFFCCu);
}
