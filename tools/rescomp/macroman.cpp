// Mac Roman from Unicode, for resource texts written in UTF-8.
#include "tools/rescomp/rescomp.h"
#include "toolbox/quickdraw/macroman.h"

// The Mac Roman byte of a Unicode code point, or -1 when there is none.
int MacRomanFromUnicode(unsigned codePoint) {
  if (codePoint < 0x80) return int(codePoint);
  for (int i = 0; i < 128; i++)
    if (kMacRomanHigh[i] == codePoint) return 0x80 + i;
  return -1;
}
