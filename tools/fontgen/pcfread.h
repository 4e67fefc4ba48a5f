// A reader for X11 PCF bitmap fonts (plain or gzip-compressed): per-glyph
// metrics and bitmaps normalised to MSB-first rows, looked up by code point.
// Used by the font generator and by the tests that check its output.
#pragma once
#include <zlib.h>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

// One glyph: extents measured from its origin, plus the unpacked bitmap. lsb -1 and rsb 6 give a
// width of 7 and rows of one byte. bits stays empty when the width or height is 0; the range test
// in Pixel() then keeps it from being indexed.
struct PcfGlyph {
  int lsb = 0, rsb = 0, advance = 0, ascent = 0, descent = 0;
  int width() const { return rsb - lsb; }
  int height() const { return ascent + descent; }
  int rowBytes() const { return (width() + 7) / 8; }
  std::vector<uint8_t> bits;  // height() rows of rowBytes(), MSB = leftmost pixel
  bool Pixel(int x, int y) const {  // x from the left of the bitmap, y from its top
    if (x < 0 || y < 0 || x >= width() || y >= height()) return false;
    return (bits[size_t(y) * rowBytes() + x / 8] >> (7 - x % 8)) & 1;
  }
};

struct PcfFont {
  int ascent = 0, descent = 0;
  // A position in glyphs, not a code point; -1 when the font's default character maps to no glyph.
  int defaultChar = -1;
  std::vector<PcfGlyph> glyphs;
  std::map<uint32_t, int> index;  // code point -> glyph
  const PcfGlyph *Find(uint32_t cp) const {
    auto it = index.find(cp);
    // Needs no range check, since ReadPcfFile stores only positions below the glyph count. The
    // pointer lasts until glyphs is resized.
    return it == index.end() ? nullptr : &glyphs[it->second];
  }
};

namespace pcfdetail {

// A bounds-checked cursor over bytes it does not own, so the vector must outlive it. ok is sticky:
// after one short read, later reads return 0 without moving, which lets callers read a run of
// fields and test ok once.
struct Reader {
  const std::vector<uint8_t> &d;
  size_t pos;
  bool msb;
  bool ok = true;
  bool Need(size_t n) {
    if (pos + n > d.size()) ok = false;
    return ok;
  }
  uint32_t U32() {
    if (!Need(4)) return 0;
    const uint8_t *p = &d[pos];
    pos += 4;
    return msb ? (uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3])
               : (uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]);
  }
  int32_t I32() { return int32_t(U32()); }
  int16_t I16() {
    if (!Need(2)) return 0;
    const uint8_t *p = &d[pos];
    pos += 2;
    // Narrowing through int16_t restores the sign: bytes FF FE in MSB order give -2.
    return int16_t(msb ? (p[0] << 8 | p[1]) : (p[1] << 8 | p[0]));
  }
  uint8_t U8() {
    if (!Need(1)) return 0;
    return d[pos++];
  }
};

enum { kProperties = 1, kAccelerators = 2, kMetrics = 4, kBitmaps = 8, kInkMetrics = 16,
       kEncodings = 32, kSwidths = 64, kGlyphNames = 128, kBdfAccelerators = 256 };
enum { kCompressedMetrics = 0x100, kByteMsb = 1 << 2, kBitMsb = 1 << 3 };

struct Table {
  uint32_t type, format, size, offset;
};

// Positions a reader at a table's body, after its leading (little-endian) format word.
inline bool Open(const std::vector<uint8_t> &data, const Table &t, Reader &r, uint32_t &format) {
  if (size_t(t.offset) + 4 > data.size()) return false;  // sizes may overrun the file by padding; reads are checked
  Reader lsb{data, t.offset, false};
  format = lsb.U32();
  // Fields after the format word follow the byte order that the word itself declares. r.ok is not
  // reset, so an earlier failed read carries over.
  r.pos = lsb.pos;
  r.msb = (format & kByteMsb) != 0;
  return true;
}

}  // namespace pcfdetail

// Metrics are read before bitmaps because they size each glyph's rows, and encodings last because
// they refer to glyphs by number. Pass a fresh font, as index is added to and never cleared; on
// false, err is set and font may be half filled.
inline bool ReadPcfFile(const char *path, PcfFont &font, std::string &err) {
  using namespace pcfdetail;
  std::vector<uint8_t> data;
  // gzopen also reads uncompressed files unchanged, so one path serves both forms.
  gzFile f = gzopen(path, "rb");
  if (!f) {
    err = std::string("cannot open ") + path;
    return false;
  }
  uint8_t buf[65536];
  int n;
  while ((n = gzread(f, buf, sizeof buf)) > 0) data.insert(data.end(), buf, buf + n);
  gzclose(f);
  if (n < 0 || data.size() < 8 || memcmp(data.data(), "\1fcp", 4) != 0) {
    err = std::string(path) + " is not a PCF font";
    return false;
  }
  Reader hdr{data, 4, false};
  uint32_t count = hdr.U32();
  if (count > 64) {
    err = "bad PCF table count";
    return false;
  }
  std::map<uint32_t, Table> tables;
  for (uint32_t i = 0; i < count && hdr.ok; i++) {
    Table t;
    t.type = hdr.U32();
    t.format = hdr.U32();
    t.size = hdr.U32();
    t.offset = hdr.U32();
    // If a type occurs twice in the directory, the later entry wins.
    tables[t.type] = t;
  }
  if (!hdr.ok || !tables.count(kMetrics) || !tables.count(kBitmaps) || !tables.count(kEncodings)) {
    err = "PCF font lacks metrics, bitmaps or encodings";
    return false;
  }
  uint32_t format;
  Reader r{data, 0, false};

  // Font ascent and descent from the accelerators.
  const Table *acc = tables.count(kBdfAccelerators) ? &tables[kBdfAccelerators]
                     : tables.count(kAccelerators) ? &tables[kAccelerators] : nullptr;
  if (acc && Open(data, *acc, r, format)) {
    // Skips the eight bytes of flags ahead of the ascent.
    r.pos += 8;
    font.ascent = r.I32();
    font.descent = r.I32();
    if (!r.ok || font.ascent < 0 || font.descent < 0 || font.ascent > 256 || font.descent > 256)
      return err = "bad accelerator table", false;
  }

  // Metrics.
  if (!Open(data, tables[kMetrics], r, format)) return err = "bad metrics table", false;
  // The compressed form has a 16-bit count; going through uint16_t keeps counts above 32767 from
  // turning negative.
  size_t nglyphs = (format & kCompressedMetrics) ? size_t(uint16_t(r.I16())) : size_t(r.U32());
  if (nglyphs > 70000) return err = "bad glyph count", false;
  font.glyphs.resize(nglyphs);
  for (PcfGlyph &g : font.glyphs) {
    if (format & kCompressedMetrics) {
      // Compressed metrics are bytes biased by 0x80: 0x7F is -1 and 0x86 is 6.
      g.lsb = int(r.U8()) - 0x80;
      g.rsb = int(r.U8()) - 0x80;
      g.advance = int(r.U8()) - 0x80;
      g.ascent = int(r.U8()) - 0x80;
      g.descent = int(r.U8()) - 0x80;
    } else {
      g.lsb = r.I16();
      g.rsb = r.I16();
      g.advance = r.I16();
      g.ascent = r.I16();
      g.descent = r.I16();
      // The attributes field is unused but must be consumed to reach the next record.
      r.I16();
    }
    if (g.width() < 0 || g.height() < 0 || g.width() > 256 || g.height() > 256) return err = "bad glyph metrics", false;
  }
  if (!r.ok) return err = "truncated metrics", false;

  // Bitmaps.
  if (!Open(data, tables[kBitmaps], r, format)) return err = "bad bitmap table", false;
  size_t bcount = r.U32();
  if (bcount != nglyphs) return err = "bitmap and metric counts differ", false;
  std::vector<uint32_t> offsets(bcount);
  for (auto &o : offsets) o = r.U32();
  uint32_t sizes[4];
  for (auto &s : sizes) s = r.U32();
  // Glyph offsets count from here, just after the four sizes, one for each row padding.
  size_t base = r.pos;
  int pad = 1 << (format & 3);
  int unit = 1 << ((format >> 4) & 3);
  bool byteMsb = (format & kByteMsb) != 0, bitMsb = (format & kBitMsb) != 0;
  if (!r.ok || base + sizes[format & 3] > data.size()) return err = "truncated bitmaps", false;
  for (size_t i = 0; i < nglyphs; i++) {
    PcfGlyph &g = font.glyphs[i];
    // Rows are padded to a multiple of pad bytes: width 9 with pad 4 gives a stride of 4, while
    // rowBytes() is 2.
    int stride = (g.width() + pad * 8 - 1) / (pad * 8) * pad;
    size_t start = base + offsets[i];
    if (start + size_t(stride) * g.height() > data.size()) return err = "glyph outside the bitmap data", false;
    if (stride == 0) continue;  // an empty glyph (the space of some faces)
    std::vector<uint8_t> row(stride);
    g.bits.assign(size_t(g.rowBytes()) * g.height(), 0);
    for (int y = 0; y < g.height(); y++) {
      memcpy(row.data(), &data[start + size_t(y) * stride], stride);
      // When byte and bit order differ, the bytes of each unit run opposite to the pixels; with
      // unit 4, bytes 0 1 2 3 become 3 2 1 0.
      if (byteMsb != bitMsb && unit > 1)
        for (int k = 0; k + unit <= stride; k += unit)
          for (int a = 0, b = unit - 1; a < b; a++, b--) std::swap(row[k + a], row[k + b]);
      // Copying only rowBytes() bytes drops the stride's padding.
      for (int x = 0; x < g.rowBytes(); x++) {
        uint8_t v = row[x];
        // Mirrors the byte so the leftmost pixel lands in bit 7: 0x01 becomes 0x80.
        if (!bitMsb) {
          uint8_t rev = 0;
          for (int k = 0; k < 8; k++) rev |= ((v >> k) & 1) << (7 - k);
          v = rev;
        }
        g.bits[size_t(y) * g.rowBytes() + x] = v;
      }
      // Clear padding bits right of the glyph.
      if (g.width() % 8) g.bits[size_t(y) * g.rowBytes() + g.rowBytes() - 1] &= uint8_t(0xFF << (8 - g.width() % 8));
    }
  }

  // Encodings.
  if (!Open(data, tables[kEncodings], r, format)) return err = "bad encoding table", false;
  // Declarators are initialised left to right, so the four reads follow the file's field order.
  int min2 = r.I16(), max2 = r.I16(), min1 = r.I16(), max1 = r.I16();
  int defaultChar = uint16_t(r.I16());
  if (min2 < 0 || max2 < min2 || max2 > 255 || min1 < 0 || max1 < min1 || max1 > 255) return err = "bad encoding ranges", false;
  for (int b1 = min1; b1 <= max1; b1++)
    for (int b2 = min2; b2 <= max2; b2++) {
      // The table has an entry for each pair in the ranges, mapped or not, so the read must come
      // before the test.
      uint16_t gi = uint16_t(r.I16());
      // 0xFFFF means no glyph. High byte 0x21 with low byte 0x22 is stored under 0x2122.
      if (gi != 0xFFFF && gi < nglyphs) font.index[uint32_t(b1 << 8 | b2)] = gi;
    }
  if (!r.ok) return err = "truncated encodings", false;
  // The file gives the default as a character code, so it can be resolved only once index is
  // filled.
  auto it = font.index.find(uint32_t(defaultChar));
  font.defaultChar = it == font.index.end() ? -1 : it->second;
  return true;
}
