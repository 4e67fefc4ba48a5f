// X-PLOR map reading.
#include "surfaces/xplormap.h"
#include <cstring>
#include "model/textutil.h"
#include "surfaces/gridsteps.h"

namespace {

const char kZyxMessage[] = "Sorry, this is not an X-PLOR zyx file.";
const char kHeaderMessage[] = "This is not a valid X-PLOR map (impossible sizes or cell in its header).";
const char kShortMessage[] = "This X-PLOR map ends before all its values.";
// Bounds both the indices and the points along an axis, so the product of three sizes is at most 2
// to the 48th and fits a 64-bit size_t.
constexpr int32_t kMaxPoints = 1 << 16;

}  // namespace

short ParseXplorHeader(FILE *f, XplorHeader *h, const char **message) {
  *h = XplorHeader{};
  char line[1024];
  int titles = 0;
  *message = kHeaderMessage;
  // The first line is skipped, and the title count is taken from the second.
  if (ReadPDBLine(f, line) || ReadPDBLine(f, line) || std::sscanf(line, "%d", &titles) != 1 ||
      titles < 0)
    return 1;
  for (int i = 0; i < titles; i++)
    if (ReadPDBLine(f, line)) return 1;
  int v[9];
  if (ReadPDBLine(f, line) ||
      std::sscanf(line, "%d %d %d %d %d %d %d %d %d", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6],
                  &v[7], &v[8]) != 9)
    return 1;
  // Widths of 12 separate numbers that touch without a blank between them.
  if (ReadPDBLine(f, line) || std::sscanf(line, "%12lf%12lf%12lf%12lf%12lf%12lf", &h->cell[0], &h->cell[1],
                                          &h->cell[2], &h->cell[3], &h->cell[4], &h->cell[5]) != 6)
    return 1;
  if (ReadPDBLine(f, line) || std::strcmp(line, "ZYX") != 0) {
    *message = kZyxMessage;
    return 1;
  }
  for (int i = 0; i < 3; i++) {
    // Each axis gives its intervals, first and last index in turn: 60 -5 40 makes a size of 46.
    h->intervals[i] = v[3 * i];
    h->firstIndex[i] = v[3 * i + 1];
    h->lastIndex[i] = v[3 * i + 2];
    // The range and order tests come before the subtraction, which therefore cannot overflow.
    if (h->intervals[i] < 1 || h->firstIndex[i] < -kMaxPoints || h->lastIndex[i] > kMaxPoints ||
        h->lastIndex[i] < h->firstIndex[i] || h->lastIndex[i] - h->firstIndex[i] >= kMaxPoints)
      return 1;
    h->size[i] = h->lastIndex[i] - h->firstIndex[i] + 1;
  }
  if (!UnitCellIsValid(h->cell)) return 1;
  // Every value takes a 12-character field: a header promising more values
  // than the rest of the file can hold is refused before any allocation.
  long here = std::ftell(f);
  if (here < 0 || std::fseek(f, 0, SEEK_END) != 0) return 1;
  long end = std::ftell(f);
  // ReadXplorValues goes on from this place, so the position must be put back.
  if (std::fseek(f, here, SEEK_SET) != 0 || end < here) return 1;
  const size_t points = size_t(h->size[0]) * size_t(h->size[1]) * size_t(h->size[2]);
  if (points > size_t(end - here) / 12) {
    *message = kShortMessage;
    return 1;
  }
  *message = nullptr;
  return 0;
}

short ReadXplorValues(FILE *f, const XplorHeader &h, float *values, bool (*stop)(int, int),
                      const char **message) {
  // values must hold the product of the three sizes. When stop answers true, reading ends early
  // with 0 and no message, and the later sections of values are left as they were.
  const size_t section = size_t(h.size[0]) * size_t(h.size[1]);
  char line[1024];
  *message = kShortMessage;
  for (int z = 0; z < h.size[2]; z++) {
    if (ReadPDBLine(f, line)) return 1;  // the section number
    float *out = values + size_t(z) * section;
    for (size_t done = 0; done < section;) {
      if (ReadPDBLine(f, line)) return 1;
      float six[6];
      int n = std::sscanf(line, "%12f%12f%12f%12f%12f%12f", &six[0], &six[1], &six[2], &six[3], &six[4], &six[5]);
      // Each section starts on a new line, so its last line may be short: 460 values take 76 full
      // lines and one of 4.
      size_t want = section - done < 6 ? section - done : 6;
      // sscanf can return -1 on a blank line, so want is made signed for the comparison.
      if (n < int(want)) return 1;
      std::memcpy(out + done, six, want * sizeof(float));
      done += want;
    }
    if (stop && stop(z + 1, h.size[2])) break;
  }
  *message = nullptr;
  return 0;
}
