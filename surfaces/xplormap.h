// X-PLOR density maps (text, sections along z): header parsed apart from the
// values, and the read of a whole file into a map slot.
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
// Reads the sections into values (size x*y*z, x fastest).  0, or 1 with
// *message set when a line is missing or does not hold its numbers.
short ReadXplorValues(FILE *f, const XplorHeader &h, float *values, const char **message);
// Header, zero-filled grid, values and sigma (MapSigma) into slot without
// asking anything; the slot is left as it was on failure.  0, or 1 with the
// message shown.
short LoadXplorMapIntoSlot(const char *path, unsigned short slot);
