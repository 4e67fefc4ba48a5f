// CCP4 map reading: header checks and values by section.
#include "surfaces/ccp4map.h"
#include <cmath>
#include <cstring>
#include <vector>
#include "surfaces/gridsteps.h"

namespace {

// Turns the raw bytes of a map file into a checked header and then into a grid of floats stored x
// fastest. ParseCCP4Header settles the byte order first, since every word it reads depends on it,
// and refuses the file at the first failed check. ReadCCP4Values relies on the axes, sizes, byte
// order and data offset found there, so it needs a header whose parse returned 0.
const char kModeMessage[] =
    "This is not a valid \"mode 2\" CCP4 file. Be sure to transfer it by ftp as a binary file.";
const char kAxisMessage[] =
    "This type of map (XZY or YZX) are not supported; convert it to DN6 format to be able to read it.";
const char kTagMessage[] = "This is not a valid CCP4 map (can't find the \"MAP\" tag)";
const char kHeaderMessage[] = "This is not a valid CCP4 map (impossible sizes or cell in its header).";
const char kShortMessage[] = "This CCP4 map is shorter than its header says.";

// Largest grid accepted along one axis; keeps every product well inside size_t.
constexpr int32_t kMaxPoints = 1 << 16;

bool HostIsLittleEndian() {
  const uint16_t one = 1;
  return *reinterpret_cast<const unsigned char *>(&one) == 1;
}

// Built by shifts, so the result depends neither on the host's order nor on alignment: bytes 02 00
// 00 00 give 2 when little, 0x02000000 when not.
uint32_t Word(const unsigned char *p, bool little) {
  return little ? uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24
                : uint32_t(p[3]) | uint32_t(p[2]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[0]) << 24;
}

// Word n (1-based, as the format numbers them).
int32_t IntWord(const unsigned char *b, int n, bool little) {
  return int32_t(Word(b + 4 * (n - 1), little));
}

float RealWord(const unsigned char *b, int n, bool little) {
  uint32_t w = Word(b + 4 * (n - 1), little);
  float f;
  std::memcpy(&f, &w, 4);
  return f;
}

// The machine stamp says the order; without a known stamp the order in which
// the mode is a small number is taken.
bool FileIsLittleEndian(const unsigned char *b) {
  if (b[212] == 0x44) return true;
  if (b[212] == 0x11) return false;
  // Mode 2 stored big-endian reads here as 0x02000000, far above 16, so such a file is taken as
  // big-endian.
  uint32_t little = Word(b + 12, true);
  return little <= 16;
}

// Map axis receiving each of columns, rows, sections; false for a refused order.
bool AxisPlaces(const int32_t axes[3], int place[3]) {
  // Each row lists the axes of columns, rows and sections; {3, 1, 2} yields place {2, 0, 1}, so
  // columns run along z, rows along x and sections along y.
  static const int32_t kOrders[3][3] = {{1, 2, 3}, {2, 1, 3}, {3, 1, 2}};
  for (auto &o : kOrders)
    if (axes[0] == o[0] && axes[1] == o[1] && axes[2] == o[2]) {
      for (int i = 0; i < 3; i++) place[i] = o[i] - 1;
      return true;
    }
  return false;
}

}  // namespace

short ParseCCP4Header(const unsigned char *b, size_t fileLength, CCP4Header *h, const char **message) {
  *h = CCP4Header{};
  if (fileLength < kCCP4HeaderBytes) {
    *message = kModeMessage;
    return 1;
  }
  bool little = FileIsLittleEndian(b);
  h->swapped = little != HostIsLittleEndian();
  h->mode = IntWord(b, 4, little);
  if (h->mode != 2) {
    *message = kModeMessage;
    return 1;
  }
  for (int i = 0; i < 3; i++) {
    h->fileSize[i] = IntWord(b, 1 + i, little);
    h->axes[i] = IntWord(b, 17 + i, little);
    h->intervals[i] = IntWord(b, 8 + i, little);
  }
  int place[3];
  if (!AxisPlaces(h->axes, place)) {
    // A real permutation in an unsupported order, or axes that are not one.
    bool permutation = true;
    // Comparing each axis with the next, cyclically, covers all three pairs: {1, 3, 2} is a
    // permutation, {1, 1, 3} is not.
    for (int i = 0; i < 3; i++)
      if (h->axes[i] < 1 || h->axes[i] > 3 || h->axes[i] == h->axes[(i + 1) % 3]) permutation = false;
    *message = permutation ? kAxisMessage : kHeaderMessage;
    return 1;
  }
  if (std::memcmp(b + 208, "MAP", 3) != 0) {
    *message = kTagMessage;
    return 1;
  }
  for (int i = 0; i < 3; i++) {
    int32_t n = h->fileSize[i], first = IntWord(b, 5 + i, little);
    if (n < 1 || n > kMaxPoints || h->intervals[i] < 1 || first < -kMaxPoints || first > kMaxPoints) {
      *message = kHeaderMessage;
      return 1;
    }
    // Sizes and starts come in file order and are moved to x, y, z; the intervals are already by
    // cell axis. File sizes 10, 20, 30 with axes 3, 1, 2 give size {20, 30, 10}.
    h->size[place[i]] = n;
    h->firstIndex[place[i]] = first;
  }
  for (int i = 0; i < 6; i++) h->cell[i] = RealWord(b, 11 + i, little);
  if (!UnitCellIsValid(h->cell)) {
    *message = kHeaderMessage;
    return 1;
  }
  int32_t sg = IntWord(b, 23, little);
  h->spaceGroup = sg >= 0 && sg <= 9999 ? int16_t(sg) : 0;
  int32_t symmetryBytes = IntWord(b, 24, little);
  h->skew = IntWord(b, 25, little);
  h->rms = RealWord(b, 55, little);
  if (!std::isfinite(h->rms) || h->rms < 0) h->rms = 0;
  // The length is at least the header's here, so the unsigned subtraction cannot wrap; the same
  // bound keeps dataOffset within the file for the test below.
  if (symmetryBytes < 0 || size_t(symmetryBytes) > fileLength - kCCP4HeaderBytes) {
    *message = kHeaderMessage;
    return 1;
  }
  h->dataOffset = kCCP4HeaderBytes + size_t(symmetryBytes);
  size_t points = size_t(h->size[0]) * size_t(h->size[1]) * size_t(h->size[2]);
  // Dividing the bytes left avoids a further multiplication of the point count; extra bytes after
  // the values are accepted.
  if (points > (fileLength - h->dataOffset) / 4) {
    *message = kShortMessage;
    return 1;
  }
  return 0;
}

short ReadCCP4Values(FILE *f, const CCP4Header &h, float *values, bool (*stop)(int, int),
                     const char **message) {
  int place[3];
  AxisPlaces(h.axes, place);
  const size_t cols = size_t(h.fileSize[0]), rows = size_t(h.fileSize[1]);
  const int sections = h.fileSize[2];
  const size_t sx = size_t(h.size[0]), sxy = sx * size_t(h.size[1]);
  // Stride in the map of one step along columns, rows, sections.
  size_t stride[3] = {1, sx, sxy};
  const size_t cs = stride[place[0]], rs = stride[place[1]], ss = stride[place[2]];
  std::vector<unsigned char> buffer;
  buffer.resize(cols * rows * 4);
  if (std::fseek(f, long(h.dataOffset), SEEK_SET) != 0) {
    *message = kShortMessage;
    return 1;
  }
  // Undoes the comparison stored in swapped: a swapped file on a little-endian host is big-endian.
  bool little = h.swapped != HostIsLittleEndian();
  for (int s = 0; s < sections; s++) {
    if (std::fread(buffer.data(), 4, cols * rows, f) != cols * rows) {
      *message = kShortMessage;
      return 1;
    }
    const unsigned char *p = buffer.data();
    for (size_t r = 0; r < rows; r++)
      for (size_t c = 0; c < cols; c++, p += 4) {
        uint32_t w = Word(p, little);
        float v;
        std::memcpy(&v, &w, 4);
        values[c * cs + r * rs + size_t(s) * ss] = v;
      }
    // stop may be null. An early end still returns 0, so the result alone does not tell it from a
    // full read.
    if (stop && stop(s + 1, sections)) break;
  }
  return 0;
}
