// CCP4 density maps: the header parsed apart from the values, so each step can
// be checked alone.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

constexpr size_t kCCP4HeaderBytes = 1024;

struct CCP4Header {
  bool swapped;           // the file's words are in the other byte order than ours
  int32_t mode;
  int32_t fileSize[3];    // points along columns, rows, sections as stored
  int32_t axes[3];        // axis (1 x, 2 y, 3 z) of columns, rows, sections
  int32_t size[3];        // points along x, y, z
  int32_t firstIndex[3];  // along x, y, z
  int32_t intervals[3];   // along a, b, c
  double cell[6];
  int16_t spaceGroup;
  int32_t skew;           // skew flag; the skew itself is not applied
  float rms;
  size_t dataOffset;      // bytes before the first value (header and symmetry records)
};

// Parses the first kCCP4HeaderBytes bytes of a file of fileLength bytes.
// 0, or 1 with *message set to the refusal shown to the user.  Every size,
// index and the cell are checked, and the file must hold all the values.
short ParseCCP4Header(const unsigned char *bytes, size_t fileLength, CCP4Header *h,
                      const char **message);
// Reads the values from f (at any position) into values (size x*y*z, x fastest).
// Sections are read one at a time; stop is asked after each and a true answer
// ends the read early (values left unread stay as they were).
// 0, 1 when the file ends early or no memory for a section (*message set).
short ReadCCP4Values(FILE *f, const CCP4Header &h, float *values, bool (*stop)(int done, int total),
                     const char **message);
