// The bitmap fonts compiled into the Toolbox: one face per misc-fixed font,
// 256 Mac Roman glyphs each (the generated source defines the tables).
#pragma once
#include "MacTypes.h"

namespace qdi {

struct Glyph {
  SInt8 advance;  // pixels the pen moves
  SInt8 left;     // first bitmap column relative to the pen
  SInt8 top;      // bitmap rows above the baseline
  UInt8 width;    // bitmap size; rows are (width + 7) / 8 bytes, MSB left
  UInt8 height;
  UInt32 offset;  // first byte in the face's bits
};

struct FontFace {
  const char *name;  // the source font, e.g. "6x10", "7x13B"
  short ascent;
  short descent;
  short widMax;
  const Glyph *glyphs;  // 256, indexed by Mac Roman code
  const UInt8 *bits;
};

extern const FontFace kFontFaces[];
extern const int kFontFaceCount;

}  // namespace qdi
