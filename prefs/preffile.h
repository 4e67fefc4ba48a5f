// The preference file: eight chained version sections ("QORTA1.3" to
// "QORTA3.2"), read over the current settings and written whole, with the
// colour lines and the window-place rule the sections use.
#pragma once
#include <cstdio>
#include "Quickdraw.h"
#include "prefs/windowplaces.h"

// Reads the file over the current settings, section by section until one is
// missing.  0 when its first section header matched; 1 when it cannot be
// opened or its second line does not begin with "QORTA1.3" (nothing changes).
short ReadPreferences(const char *path);
// Writes all eight sections into a temporary file renamed over path.  0, or
// 1 when it could not be written completely (the old file is left intact).
short WritePreferences(const char *path);

// Each reads its header and values from the open preference file and then the
// next section.  1 when the header is missing or another, else 0.
short ReadPrefs20();
short ReadPrefs22();
short ReadPrefs23();
short ReadPrefs26();
short ReadPrefs261();
short ReadPrefs31();
short ReadPrefs32();
// Each writes '\n', its header line and its values, then the next section.
short WritePrefs20(FILE *stream);
short WritePrefs22(FILE *stream);
short WritePrefs23(FILE *stream);
short WritePrefs26(FILE *stream);
short WritePrefs261(FILE *stream);
short WritePrefs31(FILE *stream);
short WritePrefs32(FILE *stream);

// Three lines, red, green, blue, each a fraction of 65535 with 3 decimals.
void ReadPrefColor(RGBColor *colour);
void WritePrefColor(RGBColor colour);

// Takes the place and size of a screen as large as 16384 pixels, top at
// least -8, also where they reach past this screen: the window is fitted to
// the screen when it opens, and the place the user gave is what is saved.
void ClampWindowRect(WindowPlaceName place, short left, short top, unsigned short width,
                     unsigned short height);
// The hardware-stereo place: top at least -8, narrower than the screen, and
// its bottom in the upper half of the screen.
void ClampStereoPlace(WindowPlaceName place, short top, unsigned short width, unsigned short height);
