// Text: each mapped font draws the misc-fixed glyphs it was made from, at the
// pen, with Mac Roman characters mapped; widths, styles, modes and clipping.
#include <gtest/gtest.h>
#include "qdtestutil.h"
#include "support/fixtures.h"
#include "tools/fontgen/pcfread.h"
#include "toolbox/quickdraw/fontdata.h"
#include "toolbox/quickdraw/fontmap.h"
#include "toolbox/quickdraw/macroman.h"
#include <cstring>
#include <map>

static const char *kFontDir = "/usr/share/fonts/X11/misc";

static const PcfFont &Source(const std::string &face) {
  static std::map<std::string, PcfFont> cache;
  auto it = cache.find(face);
  if (it != cache.end()) return it->second;
  PcfFont &f = cache[face];
  std::string err;
  EXPECT_TRUE(ReadPcfFile((std::string(kFontDir) + "/" + face + ".pcf.gz").c_str(), f, err)) << err;
  return f;
}

static void PStr(Str255 out, const char *bytes) {
  out[0] = UInt8(strlen(bytes));
  memcpy(out + 1, bytes, out[0]);
}

// Compares the cell of one drawn character with the source glyph.
static void ExpectGlyphAt(const ScratchPort &sp, const PcfGlyph &g, int advance, int penH, int baseline,
                          int ascent, int descent, const std::string &what) {
  for (int y = baseline - ascent; y < baseline + descent; y++)
    for (int x = penH; x < penH + advance; x++) {
      bool want = g.Pixel(x - penH - g.lsb, y - (baseline - g.ascent));
      bool got = sp.At(short(x), short(y)) == 0;
      ASSERT_EQ(got, want) << what << " at dx " << x - penH << " dy " << y - baseline;
    }
}

TEST(QuickDrawText, EachMappedFontDrawsItsSourceGlyphs) {
  struct Case {
    short font, size;
    Style face;
    const char *source;
    int advance;
  } cases[] = {
      {geneva, 9, normal, "5x8", 5},        {monaco, 9, normal, "6x10", 6},   {systemFont, 12, normal, "7x13", 7},
      {systemFont, 0, normal, "7x13", 7},   {geneva, 10, normal, "6x10", 6},  {systemFont, 10, normal, "6x10", 6},
      {geneva, 12, normal, "6x13", 6},      {monaco, 12, normal, "6x13", 6},  {applFont, 7, normal, "5x7", 5},
      {courier, 14, normal, "7x14", 7},     {times, 18, normal, "10x20", 10}, {monaco, 12, bold, "6x13B", 6},
      {systemFont, 12, bold, "7x13B", 7},   {monaco, 11, normal, "6x12", 6},  {geneva, 16, normal, "9x15", 9},
  };
  // ASCII, then Å (0x81), ° (0xA1), µ (0xB5), é (0x8E), ü (0x9F), – (0xD0).
  const char text[] = "Ag1,\x81\xA1\xB5\x8E\x9F\xD0";
  for (const Case &c : cases) {
    ScratchPort sp(200, 40);
    TextFont(c.font);
    TextSize(c.size);
    TextFace(c.face);
    MoveTo(3, 25);
    Str255 s;
    PStr(s, text);
    DrawString(s);
    Point pen;
    GetPen(&pen);
    int n = int(strlen(text));
    EXPECT_EQ(pen.h, 3 + n * c.advance) << c.source;
    EXPECT_EQ(StringWidth(s), n * c.advance) << c.source;
    const PcfFont &src = Source(c.source);
    FontInfo fi;
    GetFontInfo(&fi);
    EXPECT_EQ(fi.ascent, src.ascent) << c.source;
    EXPECT_EQ(fi.descent, src.descent) << c.source;
    EXPECT_EQ(fi.widMax, c.advance) << c.source;
    for (int i = 0; i < n; i++) {
      UInt8 ch = UInt8(text[i]);
      const PcfGlyph *g = src.Find(MacRomanToUnicode(ch));
      ASSERT_NE(g, nullptr) << c.source << " lacks " << int(ch);
      ExpectGlyphAt(sp, *g, c.advance, 3 + i * c.advance, 25, src.ascent, src.descent,
                    std::string(c.source) + " char " + std::to_string(ch));
    }
  }
}

TEST(QuickDrawText, SquareRootCharacterIsACheckMark) {
  for (short size : {9, 10, 12}) {
    for (short font : {geneva, monaco, systemFont}) {
      ScratchPort sp(40, 30);
      TextFont(font);
      TextSize(size);
      MoveTo(2, 20);
      DrawChar(0xC3);
      FontInfo fi;
      GetFontInfo(&fi);
      short adv = CharWidth(0xC3);
      EXPECT_EQ(adv, CharWidth('x'));
      // Ink low on the left, high on the right, none high on the left.
      bool lowLeft = false, highRight = false, highLeft = false;
      int top = 20 - fi.ascent, mid = 20 - fi.ascent / 2;
      for (int y = top; y < 20; y++)
        for (int x = 2; x < 2 + adv; x++) {
          if (sp.At(short(x), short(y)) != 0) continue;
          bool left = x < 2 + adv / 2;
          if (y < mid && left) highLeft = true;
          if (y < mid && !left) highRight = true;
          if (y >= mid && left) lowLeft = true;
        }
      EXPECT_TRUE(lowLeft && highRight && !highLeft) << "font " << font << " size " << size;
    }
  }
  // Where the source face has a check mark, that is the glyph drawn.
  ScratchPort sp(40, 30);
  TextFont(geneva);
  TextSize(12);
  MoveTo(2, 20);
  DrawChar(0xC3);
  const PcfFont &src = Source("6x13");
  ASSERT_NE(src.Find(0x2713), nullptr);
  ExpectGlyphAt(sp, *src.Find(0x2713), 6, 2, 20, src.ascent, src.descent, "check mark");
}

// Monaco 9 text at (2, 12) over a black port.
static void DrawOnBlack(short mode, ConstStr255Param s) {
  Rect all = {0, 0, 20, 20};
  FillRect(&all, &qd.black);
  TextFont(monaco);
  TextSize(9);
  TextMode(mode);
  MoveTo(2, 12);
  DrawString(s);
}

TEST(QuickDrawText, ModesStylesAndClipping) {
  Str255 s;
  PStr(s, "I");
  const PcfFont &src = Source("6x10");
  const PcfGlyph &g = *src.Find('I');
  // srcCopy paints the cell background in the background colour.
  {
    ScratchPort sp(20, 20);
    DrawOnBlack(srcCopy, s);
    ExpectGlyphAt(sp, g, 6, 2, 12, src.ascent, src.descent, "srcCopy");
    EXPECT_EQ(sp.At(1, 12), 0u);  // outside the cell untouched
  }
  // srcOr over black leaves black; srcXor inverts the glyph's ink; srcBic clears it.
  for (short mode : {srcOr, srcXor, srcBic}) {
    ScratchPort sp(20, 20);
    DrawOnBlack(mode, s);
    for (int y = 12 - src.ascent; y < 12 + src.descent; y++)
      for (int x = 2; x < 8; x++) {
        bool ink = g.Pixel(x - 2, y - (12 - g.ascent));
        bool black = sp.At(short(x), short(y)) == 0;
        EXPECT_EQ(black, mode == srcOr ? true : !ink) << "mode " << mode;
      }
  }
  // Overstruck bold: one pixel wider, ink = glyph or glyph shifted right by one.
  {
    ScratchPort sp(20, 20);
    TextFont(geneva);
    TextSize(9);
    TextFace(bold);
    MoveTo(2, 12);
    PStr(s, "I");
    DrawString(s);
    EXPECT_EQ(StringWidth(s), 6);
    const PcfFont &g58 = Source("5x8");
    const PcfGlyph &gi = *g58.Find('I');
    for (int y = 12 - g58.ascent; y < 12 + g58.descent; y++)
      for (int x = 2; x < 8; x++) {
        int gy = y - (12 - gi.ascent);
        bool want = gi.Pixel(x - 2, gy) || gi.Pixel(x - 3, gy);
        EXPECT_EQ(sp.At(short(x), short(y)) == 0, want) << x << "," << y;
      }
    TextFace(underline);
    MoveTo(10, 12);
    DrawString(s);
    EXPECT_EQ(sp.At(10, 12), 0u);  // 5x8 has one row below the baseline
    EXPECT_EQ(sp.At(14, 12), 0u);
    EXPECT_EQ(sp.At(15, 12), 0xFFFFFFu);
  }
  // Clipping cuts glyphs; coloured text takes the foreground colour.
  {
    ScratchPort sp(30, 20);
    TextFont(monaco);
    TextSize(9);
    RGBColor red{0xFFFF, 0, 0};
    RGBForeColor(&red);
    Rect clip = {0, 0, 20, 5};
    ClipRect(&clip);
    PStr(s, "IIII");
    MoveTo(2, 12);
    DrawString(s);
    int redPixels = 0;
    for (short y = 0; y < 20; y++)
      for (short x = 0; x < 30; x++) {
        if (sp.At(x, y) == 0xFF0000) redPixels++;
        if (x >= 5) {
          EXPECT_EQ(sp.At(x, y), 0xFFFFFFu);
        }
      }
    EXPECT_GT(redPixels, 0);
    Point pen;
    GetPen(&pen);
    EXPECT_EQ(pen.h, 2 + 24);
  }
}

TEST(QuickDrawText, FontNumbersNamesAndTheSizeTable) {
  struct {
    const char *name;
    short number;
  } names[] = {{"Chicago", 0}, {"geneva", 3}, {"Monaco", 4}, {"Courier", 22}, {"Times", 20}, {"NoSuchFont", 0}};
  for (auto &n : names) {
    Str255 s;
    PStr(s, n.name);
    short id = -1;
    GetFNum(s, &id);
    EXPECT_EQ(id, n.number) << n.name;
  }
  Str255 name;
  GetFontName(monaco, name);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(name + 1), name[0]), "Monaco");
  // Every face the size table names is compiled in, and each class covers every size.
  for (const qdi::FontSizeFace &row : qdi::kFontSizeFaces) {
    bool found = false;
    for (int i = 0; i < qdi::kFontFaceCount; i++) found |= strcmp(qdi::kFontFaces[i].name, row.face) == 0;
    EXPECT_TRUE(found) << row.face;
  }
  for (qdi::FontClass cls : {qdi::kClassProportional, qdi::kClassMonospaced, qdi::kClassSystem}) {
    bool open = false;
    for (const qdi::FontSizeFace &row : qdi::kFontSizeFaces) open |= row.cls == cls && row.maxSize == 32767;
    EXPECT_TRUE(open) << cls;
  }
  // Every face has a glyph for every printable Mac Roman character.
  for (int i = 0; i < qdi::kFontFaceCount; i++)
    for (int c = 0x20; c < 256; c++)
      if (c != 0x7F) {
        EXPECT_GT(qdi::kFontFaces[i].glyphs[c].advance, 0) << qdi::kFontFaces[i].name << " " << c;
      }
}

TEST(QuickDrawText, ItalicSlantsWithoutChangingTheAdvance) {
  ScratchPort sp(30, 30);
  TextFont(monaco);
  TextSize(12);
  Str255 s;
  PStr(s, "l");
  short plain = StringWidth(s);
  TextFace(italic);
  EXPECT_EQ(StringWidth(s), plain);
  MoveTo(2, 20);
  DrawString(s);
  // The stem of 'l' leans right: its top ink starts right of its bottom ink.
  auto firstInk = [&](short y) {
    for (short x = 0; x < 30; x++)
      if (sp.At(x, y) == 0) return int(x);
    return -1;
  };
  FontInfo fi;
  GetFontInfo(&fi);
  int top = -1, bottom = -1;
  for (short y = short(20 - fi.ascent); y < 20 && top < 0; y++) top = firstInk(y) >= 0 ? y : -1;
  for (short y = 19; y > 20 - fi.ascent && bottom < 0; y--) bottom = firstInk(y) >= 0 ? y : -1;
  ASSERT_GE(top, 0);
  ASSERT_GE(bottom, 0);
  EXPECT_GT(firstInk(short(top)), firstInk(short(bottom)));
}

TEST(QuickDrawText, DamagedFontFilesAreRefusedWithAMessage) {
  std::string path = std::string(kFontDir) + "/6x10.pcf.gz";
  gzFile f = gzopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  std::vector<uint8_t> data;
  uint8_t buf[65536];
  int n;
  while ((n = gzread(f, buf, sizeof buf)) > 0) data.insert(data.end(), buf, buf + n);
  gzclose(f);
  std::string dir = ScratchFolder("pcf");
  auto tryRead = [&](const std::vector<uint8_t> &bytes) {
    std::string p = dir + "/damaged.pcf";
    FILE *out = fopen(p.c_str(), "wb");
    if (!bytes.empty()) fwrite(bytes.data(), 1, bytes.size(), out);
    fclose(out);
    PcfFont font;
    std::string err;
    bool ok = ReadPcfFile(p.c_str(), font, err);
    if (!ok) {
      EXPECT_FALSE(err.empty());
    }
    return ok;
  };
  EXPECT_TRUE(tryRead(data));  // an uncompressed copy reads as well
  for (size_t len : {size_t(0), size_t(3), size_t(8), size_t(100), size_t(900), data.size() / 2, data.size() * 3 / 4})
    EXPECT_FALSE(tryRead(std::vector<uint8_t>(data.begin(), data.begin() + long(len)))) << len;
  // Scribbled bytes in the tables must never make the reader step outside the file.
  uint32_t seed = 12345;
  for (int round = 0; round < 200; round++) {
    std::vector<uint8_t> bad = data;
    for (int k = 0; k < 8; k++) {
      seed = seed * 1103515245 + 12345;
      size_t at = 8 + (seed >> 8) % std::min<size_t>(bad.size() - 8, 9000);
      bad[at] = uint8_t(seed >> 3);
    }
    tryRead(bad);
  }
  EXPECT_FALSE(tryRead(std::vector<uint8_t>(16, 0x41)));
}
