// X-PLOR density maps (text, sections along z): the header parsed apart from
// the values, so each step can be checked alone.
#pragma once
#include <cstdint>
#include <cstdio>

struct XplorHeader {
  int32_t intervals[3];
  int32_t firstIndex[3];
  int32_t lastIndex[3];
  int32_t size[3];
  double cell[6];
};

// Reads the header lines from f (left at the first section).
// 0, or 1 with *message set to the refusal shown to the user.
short ParseXplorHeader(FILE *f, XplorHeader *h, const char **message);
// Reads the sections into values (size x*y*z, x fastest); stop is asked after
// each section and a true answer ends the read early.  0, or 1 with *message
// set when a line is missing or does not hold its numbers.
short ReadXplorValues(FILE *f, const XplorHeader &h, float *values, bool (*stop)(int done, int total),
                      const char **message);
