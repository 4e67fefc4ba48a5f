// DN6 density maps (bricks of 8 x 8 x 8 bytes): the header parsed apart from
// the values, so each step can be checked alone.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

constexpr size_t kDN6BlockBytes = 512;  // the header and every brick

struct DN6Header {
  int32_t firstIndex[3];  // along x, y, z
  int32_t size[3];        // points along x, y, z
  int32_t intervals[3];   // along a, b, c
  double cell[6];
  int32_t prod;           // density scale x 100 (word 16)
  int32_t plus;           // density offset (word 17)
  int32_t bricks[3];      // bricks along x, y, z
  size_t expectedLength;  // header and bricks, bytes
  bool longer;            // the file is longer than its bricks
};

// Parses the first kDN6BlockBytes bytes of a file of fileLength bytes.
// 0, or 1 with *message set to the refusal shown to the user.
short ParseDN6Header(const unsigned char *bytes, size_t fileLength, DN6Header *h, const char **message);
// Reads the bricks from f into values (size x*y*z, x fastest); stop is asked
// after each row of x-bricks and a true answer ends the read early.
// 0, or 1 with *message set when the file ends early.
short ReadDN6Values(FILE *f, const DN6Header &h, float *values, bool (*stop)(int done, int total),
                    const char **message);
