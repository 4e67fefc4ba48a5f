// Text: font selection, measuring and drawing Mac Roman text with the
// compiled-in bitmap faces; bold is the bold face or an overstrike.
#include "qdinternal.h"
#include "fontdata.h"
#include "fontmap.h"
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

namespace qdi {

static int FaceIndex(const char *name) {
  for (int i = 0; i < kFontFaceCount; i++)
    if (strcmp(kFontFaces[i].name, name) == 0) return i;
  return -1;
}

static FontClass ClassOf(short font) {
  for (const FontFamilyName &f : kFontFamilies)
    if (f.number == font) return f.cls;
  return kClassProportional;
}

// Face for a font number, size and style; synthBold when bold must be overstruck.
static const FontFace *FaceFor(short font, short size, Style face, bool *synthBold) {
  if (size <= 0) size = kDefaultTextSize;
  FontClass cls = ClassOf(font);
  const char *name = nullptr;
  for (const FontSizeFace &row : kFontSizeFaces)
    if (row.cls == cls && size <= row.maxSize) {
      name = row.face;
      break;
    }
  int i = name ? FaceIndex(name) : -1;
  if (i < 0) i = 0;
  *synthBold = false;
  if (face & bold) {
    int b = FaceIndex((std::string(kFontFaces[i].name) + "B").c_str());
    if (b >= 0)
      i = b;
    else
      *synthBold = true;
  }
  return &kFontFaces[i];
}

const FontFace *CurrentFace(GrafPtr port, bool *synthBold) {
  return FaceFor(port->txFont, port->txSize, port->txFace, synthBold);
}

// As QuickDraw: an overstruck bold moves the pen a pixel more, condense a
// pixel less and extend a pixel more, for every character that moves it.
static int Advance(const FontFace *f, bool synthBold, Style face, UInt8 c) {
  const Glyph &g = f->glyphs[c];
  if (g.advance <= 0) return g.advance;
  const int adv = g.advance + (synthBold ? 1 : 0) + (face & extend ? 1 : 0) - (face & condense ? 1 : 0);
  return adv < 1 ? 1 : adv;
}

// The glyph's counters: background pixels of its bitmap that no path of
// background (left, right, up, down) joins to the bitmap's edge, as the holes
// of 0, 4, 6, 8 and e.  holes[y * width + x] is set for each.
static void FindCounters(const FontFace *f, const Glyph &g, std::vector<UInt8> &holes) {
  const int w = g.width, h = g.height, rb = (w + 7) / 8;
  holes.assign(size_t(w) * h, 1);
  auto ink = [&](int x, int y) { return (f->bits[g.offset + size_t(y) * rb + x / 8] >> (7 - x % 8)) & 1; };
  std::vector<int> open;
  auto reach = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= w || y >= h || !holes[size_t(y) * w + x] || ink(x, y)) return;
    holes[size_t(y) * w + x] = 0;
    open.push_back(y * w + x);
  };
  for (int x = 0; x < w; x++) reach(x, 0), reach(x, h - 1);
  for (int y = 0; y < h; y++) reach(0, y), reach(w - 1, y);
  while (!open.empty()) {
    const int at = open.back(), x = at % w, y = at / w;
    open.pop_back();
    reach(x - 1, y), reach(x + 1, y), reach(x, y - 1), reach(x, y + 1);
  }
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++)
      if (ink(x, y)) holes[size_t(y) * w + x] = 0;
}

}  // namespace qdi

using namespace qdi;

void InitFonts() {}

void TextFont(short font) {
  if (qd.thePort) qd.thePort->txFont = font;
}
void TextFace(short face) {
  if (qd.thePort) qd.thePort->txFace = Style(face);
}
void TextMode(short mode) {
  if (qd.thePort) qd.thePort->txMode = mode;
}
void TextSize(short size) {
  if (qd.thePort) qd.thePort->txSize = size;
}

short TextWidth(const void *text, short firstByte, short byteCount) {
  if (!qd.thePort || !text || byteCount <= 0) return 0;
  bool sb;
  const FontFace *f = CurrentFace(qd.thePort, &sb);
  const UInt8 *s = static_cast<const UInt8 *>(text) + firstByte;
  int w = 0;
  for (int i = 0; i < byteCount; i++) w += Advance(f, sb, qd.thePort->txFace, s[i]);
  return short(w);
}

short CharWidth(CharParameter ch) {
  UInt8 c = UInt8(ch);
  return TextWidth(&c, 0, 1);
}

short StringWidth(ConstStr255Param s) { return s ? TextWidth(s, 1, s[0]) : 0; }

void GetFontInfo(FontInfo *info) {
  if (!qd.thePort || !info) return;
  bool sb;
  const FontFace *f = CurrentFace(qd.thePort, &sb);
  info->ascent = f->ascent;
  info->descent = f->descent;
  info->widMax = short(f->widMax + (sb ? 1 : 0));
  info->leading = 0;
}

void DrawText(const void *text, short firstByte, short byteCount) {
  GrafPtr port = qd.thePort;
  if (!port || !text || byteCount <= 0) return;
  bool sb;
  const FontFace *f = CurrentFace(port, &sb);
  const UInt8 *s = static_cast<const UInt8 *>(text) + firstByte;
  short baseline = port->pnLoc.v;
  short penH = port->pnLoc.h;
  int total = 0;
  for (int i = 0; i < byteCount; i++) total += Advance(f, sb, port->txFace, s[i]);
  port->pnLoc.h = short(penH + total);
  if (!PenVisible(port)) return;
  Painter p;
  if (!BeginPaint(p, port, short(port->txMode & 7), nullptr)) return;

  // Each character is laid into a cell bitmap as tall as the face, wide enough
  // for its advance and any overhang, then painted through the text mode.
  Style face = port->txFace;
  int rows = f->ascent + f->descent;
  std::vector<UInt8> cell, holes;
  for (int i = 0; i < byteCount; i++) {
    const Glyph &g = f->glyphs[s[i]];
    int adv = Advance(f, sb, port->txFace, s[i]);
    int slant = (face & italic) ? (f->ascent + 1) / 3 : 0;
    int x0 = std::min(0, int(g.left));
    int x1 = std::max(adv, g.left + g.width + (sb ? 1 : 0) + slant);
    int w = x1 - x0;
    if (w <= 0) continue;  // a code the face has no glyph for draws nothing
    int rb = (w + 7) / 8;
    cell.assign(size_t(rb) * rows, 0);
    auto set = [&](int x, int y) {
      if (x >= 0 && x < w && y >= 0 && y < rows) cell[size_t(y) * rb + x / 8] |= UInt8(0x80 >> (x % 8));
    };
    int grb = (g.width + 7) / 8;
    // The overstrike leaves the counters open: struck into a hole one pixel
    // wide it would fill the 0 and 4 of a small face (a bold "1850" ending
    // in a blob).
    if (sb) FindCounters(f, g, holes);
    for (int gy = 0; gy < g.height; gy++) {
      int y = f->ascent - g.top + gy;  // row in the cell
      int shift = slant ? (f->ascent - y) / 3 : 0;
      for (int gx = 0; gx < g.width; gx++)
        if ((f->bits[g.offset + size_t(gy) * grb + gx / 8] >> (7 - gx % 8)) & 1) {
          set(g.left + gx - x0 + shift, y);
          if (sb && (gx + 1 >= g.width || !holes[size_t(gy) * g.width + gx + 1]))
            set(g.left + gx - x0 + shift + 1, y);
        }
    }
    if (face & underline)  // one row below the baseline, or on it when the face has no room
      for (int x = 0; x < adv; x++) set(x - x0, std::min(f->ascent + 1, rows - 1));
    for (int y = 0; y < rows; y++)
      PaintBitsSpan(p, short(baseline - f->ascent + y), short(penH + x0), short(w), &cell[size_t(y) * rb], 0);
    penH = short(penH + adv);
  }
  EndPaint(p);
}

void DrawChar(CharParameter ch) {
  UInt8 c = UInt8(ch);
  DrawText(&c, 0, 1);
}

void DrawString(ConstStr255Param s) {
  if (s) DrawText(s, 1, s[0]);
}

static bool SameName(ConstStr255Param pascalName, const char *name) {
  size_t n = pascalName[0];
  if (n != strlen(name)) return false;
  for (size_t i = 0; i < n; i++)
    if (tolower(pascalName[1 + i]) != tolower(UInt8(name[i]))) return false;
  return true;
}

void GetFNum(ConstStr255Param name, short *familyID) {
  *familyID = 0;
  if (!name) return;
  for (const FontFamilyName &f : kFontFamilies)
    if (f.number != applFont && SameName(name, f.name)) {
      *familyID = f.number;
      return;
    }
}

void GetFontName(short familyID, Str255 name) {
  name[0] = 0;
  for (const FontFamilyName &f : kFontFamilies)
    if (f.number == familyID) {
      size_t n = strlen(f.name);
      name[0] = UInt8(n);
      memcpy(name + 1, f.name, n);
      return;
    }
}

Boolean RealFont(short fontNum, short) {
  for (const FontFamilyName &f : kFontFamilies)
    if (f.number == fontNum) return true;
  return false;
}
