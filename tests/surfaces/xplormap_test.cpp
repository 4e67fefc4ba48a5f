// X-PLOR reading: the fixture against the CCP4 map of the same grid, line
// layouts of a section, and refusals.
#include <gtest/gtest.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include "model/records.h"
#include "support/fixtures.h"
#include "surfaces/ccp4map.h"
#include "surfaces/mapread.h"
#include "surfaces/mapread.h"
#include "surfaces/xplormap.h"
#include "windows/messages.h"

namespace {

// The tag is the file's base name, so calls with the same tag overwrite one another; each file
// must be loaded before the next is written.
std::string Write(const std::string &text, const std::string &tag) {
  std::string path = ScratchFolder("xplor") + "/" + tag + ".xplor";
  FILE *f = std::fopen(path.c_str(), "wb");
  std::fputs(text.c_str(), f);
  std::fclose(f);
  return path;
}

// A map of nx x ny x 1 points valued 0, 1, 2, ... laid out six to a line.
std::string Section(int nx, int ny, const char *zyx = "ZYX") {
  char buf[200];
  // The nine numbers are three per axis: intervals, first index and last index. The last index is
  // inclusive, hence nx - 1, and z runs from 0 to 0 for the single section.
  std::snprintf(buf, sizeof buf, "\n       1 !NTITLE\n title\n%8d%8d%8d%8d%8d%8d%8d%8d%8d\n", 10, 0, nx - 1, 10, 0,
                ny - 1, 10, 0, 0);
  std::string t = buf;
  t += " 1.00000E+01 1.00000E+01 1.00000E+01 9.00000E+01 9.00000E+01 9.00000E+01\n";
  t += std::string(zyx) + "\n       0\n";
  for (int i = 0; i < nx * ny; i++) {
    // Five decimals hold the whole numbers used here exactly, so the layout test can compare for
    // equality instead of within a tolerance.
    std::snprintf(buf, sizeof buf, "%12.5E", double(i));
    t += buf;
    // A line ends after six values and after the last one. When both fall together, as with 12
    // values, the single condition writes one line end and no empty line.
    if (i % 6 == 5 || i == nx * ny - 1) t += "\n";
  }
  return t;
}

// Works on an empty slot too, since freeing a null pointer does nothing. The values must be freed
// before the reset, which drops the only pointer to them.
void ClearMapSlot() {
  std::free(mapSlots[0].values);
  mapSlots[0] = MapSlot{};
}

}  // namespace

TEST(XplorMap, FixtureMatchesTheCCP4Grid) {
  ClearMapSlot();
  ASSERT_EQ(0, LoadMapIntoSlot('4', FixturePath("maps/ubq.ccp4").c_str(), 0));
  // This copies the slot's fields but only the pointer to the values. The numbers themselves are
  // copied into refValues below, because the next load reuses slot 0.
  MapSlot ref = mapSlots[0];
  // The cast makes the whole product size_t, so a large grid can't overflow int.
  size_t n = size_t(ref.size[0]) * ref.size[1] * ref.size[2];
  std::vector<float> refValues(ref.values, ref.values + n);
  ASSERT_EQ(0, LoadMapIntoSlot('M', FixturePath("maps/ubq.xplor").c_str(), 0));
  const MapSlot &m = mapSlots[0];
  EXPECT_STREQ("ubq.xplor", m.name);
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(ref.size[i], m.size[i]);
    EXPECT_EQ(ref.firstIndex[i], m.firstIndex[i]);
    EXPECT_EQ(ref.intervals[i], m.intervals[i]);
    EXPECT_NEAR(ref.cell[i], m.cell[i], 1e-3);
  }
  // The tolerance grows with the value, since text keeps a fixed number of digits; the small
  // constant covers values at or near 0.
  for (size_t i = 0; i < n; i++) EXPECT_NEAR(refValues[i], m.values[i], 1e-5 * std::fabs(refValues[i]) + 1e-9);
  EXPECT_GT(m.sigma, 0);
  ClearMapSlot();
}

TEST(XplorMap, SectionLineLayouts) {
  // The shapes differ in how they fill lines of six: 100 values leave a last line of 4 and rows of
  // ten that cross line ends, 12 fill two lines exactly, 1 stands alone and 7 spills one value
  // over.
  for (auto dims : {std::pair<int, int>{10, 10}, {12, 1}, {1, 1}, {7, 1}}) {
    SCOPED_TRACE(testing::Message() << dims.first << "x" << dims.second);
    ClearMapSlot();
    ASSERT_EQ(0, LoadMapIntoSlot('M', Write(Section(dims.first, dims.second), "layout").c_str(), 0));
    for (int i = 0; i < dims.first * dims.second; i++) EXPECT_EQ(float(i), mapSlots[0].values[i]);
  }
  ClearMapSlot();
}

TEST(XplorMap, Refusals) {
  struct Case {
    std::string text;
    const char *message;
  };
  std::string good = Section(4, 3);
  // The search starts on the last digit, just before the final line end, and goes back to the
  // space in front of the last value. Cutting there leaves 11 of the 12 values, with the header
  // still promising 12.
  std::string noLast = good.substr(0, good.rfind(' ', good.size() - 2));
  // Each case breaks one thing: a trailing space after the axis order, another order, a missing
  // value, a header that stops after the title count, and an x axis of 0 intervals.
  const Case cases[] = {
      {Section(4, 3, "ZYX "), "Sorry, this is not an X-PLOR zyx file."},
      {Section(4, 3, "XYZ"), "Sorry, this is not an X-PLOR zyx file."},
      {noLast, "This X-PLOR map ends before all its values."},
      {"\n       1\n", "This is not a valid X-PLOR map"},
      {"\n       0\n       0       0       0      10       0       3      10       0       0\n", "This is not a valid X-PLOR map"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text.substr(0, 60));
    ClearMapSlot();
    // Messages of the case before must go, as each refusal has to show exactly one.
    ResetHeadlessDialogs();
    EXPECT_EQ(1, LoadMapIntoSlot('M', Write(c.text, "bad").c_str(), 0));
    EXPECT_EQ(nullptr, mapSlots[0].values);
    ASSERT_EQ(1u, shownMessages.size());
    // Position 0 means the message starts with the expected text; more may follow it.
    EXPECT_EQ(0u, shownMessages[0].find(c.message)) << shownMessages[0];
  }
}
