// DN6 map reading: header checks and the bricks.
#include "surfaces/dn6map.h"
#include <algorithm>
#include <cstring>
#include "surfaces/gridsteps.h"

namespace {

// Reads a density map in two steps: ParseDN6Header checks the 512-byte header and fills a
// DN6Header, and ReadDN6Values then uses its sizes, brick counts, scale and offset to unpack the
// bricks into one flat array. The header must have parsed with 0 first, since the reader divides
// by prod and uses the brick counts unchecked.
const char kShortMessage[] =
    "This is not a valid DN6 file (bad file size). Be sure to transfer it by ftp as a binary file.";
const char kHeaderMessage[] = "This is not a valid DN6 file (impossible sizes, scale or cell in its header).";
constexpr int32_t kMaxPoints = 1 << 15;

// Word n (1-based) of the header: big-endian, signed.
int32_t HeaderWord(const unsigned char *b, int n) {
  // The cast to int16_t restores the sign: bytes FF FE give -2.
  return int16_t(uint16_t(b[2 * (n - 1)] << 8 | b[2 * (n - 1) + 1]));
}

}  // namespace

short ParseDN6Header(const unsigned char *b, size_t fileLength, DN6Header *h, const char **message) {
  *h = DN6Header{};
  *message = kShortMessage;
  if (fileLength < kDN6BlockBytes) return 1;
  *message = kHeaderMessage;
  const int32_t factor = HeaderWord(b, 18);
  h->prod = HeaderWord(b, 16);
  h->plus = HeaderWord(b, 17);
  if (factor == 0 || h->prod == 0) return 1;
  size_t bricks = 1;
  for (int i = 0; i < 3; i++) {
    h->firstIndex[i] = HeaderWord(b, 1 + i);
    h->size[i] = HeaderWord(b, 4 + i);
    h->intervals[i] = HeaderWord(b, 7 + i);
    if (h->size[i] < 1 || h->size[i] > kMaxPoints || h->intervals[i] < 1) return 1;
    // Rounds up: 17 points take 2 + 1 = 3 bricks.
    h->bricks[i] = h->size[i] / 8 + (h->size[i] % 8 ? 1 : 0);
    bricks *= size_t(h->bricks[i]);
  }
  for (int i = 0; i < 6; i++) h->cell[i] = double(HeaderWord(b, 10 + i)) / factor;
  if (!UnitCellIsValid(h->cell)) return 1;
  h->expectedLength = bricks * kDN6BlockBytes + kDN6BlockBytes;
  if (fileLength < h->expectedLength) {
    *message = kShortMessage;
    return 1;
  }
  // Extra bytes are only noted here; too few were refused above.
  h->longer = fileLength > h->expectedLength;
  *message = nullptr;
  return 0;
}

short ReadDN6Values(FILE *f, const DN6Header &h, float *values, bool (*stop)(int, int), const char **message) {
  if (std::fseek(f, long(kDN6BlockBytes), SEEK_SET) != 0) {
    *message = kShortMessage;
    return 1;
  }
  const size_t sx = size_t(h.size[0]), sxy = sx * size_t(h.size[1]);
  const int rows = h.bricks[2] * h.bricks[1];
  unsigned char brick[kDN6BlockBytes];
  int done = 0;
  for (int bz = 0; bz < h.bricks[2]; bz++)
    for (int by = 0; by < h.bricks[1]; by++) {
      for (int bx = 0; bx < h.bricks[0]; bx++) {
        // Each brick is read whole, so the file stands at the next brick even where only part of
        // this one is used.
        if (std::fread(brick, 1, sizeof brick, f) != sizeof brick) {
          *message = kShortMessage;
          return 1;
        }
        // Points inside the map only: an edge brick is padded.
        const int nx = std::min(8, h.size[0] - 8 * bx), ny = std::min(8, h.size[1] - 8 * by),
                  nz = std::min(8, h.size[2] - 8 * bz);
        for (int z = 0; z < nz; z++)
          for (int y = 0; y < ny; y++)
            for (int x = 0; x < nx; x++) {
              // The bytes of every 16-bit pair are stored swapped.
              int byte = brick[(64 * z + 8 * y + x) ^ 1];
              // With prod 200 and plus 50, byte 150 becomes (150 - 50) * 100 / 200 = 50.
              values[size_t(8 * bx + x) + size_t(8 * by + y) * sx + size_t(8 * bz + z) * sxy] =
                  float(double(byte - h.plus) * 100.0 / h.prod);
            }
      }
      // A stop returns 0 like a full read, and the rest of values keeps what the caller had there.
      if (stop && stop(++done, rows)) return 0;
    }
  return 0;
}
