// The porting kit's character set call: the Unicode code point of a Mac
// Roman character, for text drawn with fonts outside the Toolbox.
#include "PortingKit.h"
#include "toolbox/quickdraw/macroman.h"

UInt32 LatitudeUnicodeOf(unsigned char macRoman) { return MacRomanToUnicode(macRoman); }
