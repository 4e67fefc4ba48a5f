// The DN6 reader (bricks, padding, scale, refusals) and the reading driver
// all three formats share: the map dialog's Cancel, the progress window's
// cancel, a seventh map, and a refused file that leaves its slot as it was.
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "HeadlessTest.h"
#include "model/layers.h"
#include "model/records.h"
#include "model/settings.h"
#include "support/dialogs.h"
#include "support/fixtures.h"
#include "support/loading.h"
#include "surfaces/dn6map.h"
#include "surfaces/mapread.h"
#include "windows/messages.h"

namespace {

// A DN6 file in memory: value (x + 2y + 3z) mod 200 at every point, stored as
// that number plus 10 with plus = 10 and a scale of 1.
struct FakeDN6 {
  // The start indices include a negative one, so the reader has to take the words as signed: -3 is
  // stored as the bytes FF FD. The size comes from the constructor.
  int first[3] = {-3, 4, 0}, size[3], intervals[3] = {40, 32, 16};
  // Three lengths and then three angles, each multiplied by factor: 4000 with a factor of 100 is
  // 40.00, and 9000 is 90 degrees.
  int cell[6] = {4000, 3200, 1600, 9000, 9000, 9000};
  int prod = 100, plus = 10, factor = 100;
  FakeDN6(int nx, int ny, int nz) : size{nx, ny, nz} {}

  // Takes coordinates counted from the grid's own corner, not from first. The remainder keeps the
  // stored number within a byte: at most 199 + 10 = 209.
  static int Expected(int x, int y, int z) { return (x + 2 * y + 3 * z) % 200; }
  // Builds the whole file from the current fields: a 512-byte header, then the bricks. A test that
  // changes a field has to call this again to get bytes that show the change.
  std::vector<unsigned char> Bytes() const {
    std::vector<unsigned char> out(512, 0);
    int words[18];
    for (int i = 0; i < 3; i++) words[i] = first[i], words[3 + i] = size[i], words[6 + i] = intervals[i];
    for (int i = 0; i < 6; i++) words[9 + i] = cell[i];
    words[15] = prod, words[16] = plus, words[17] = factor;
    // Each word is 16 bits with the high byte first, so the 18 words fill the first 36 bytes and
    // the rest of the header stays zero.
    for (int i = 0; i < 18; i++) out[2 * i] = uint8_t(words[i] >> 8), out[2 * i + 1] = uint8_t(words[i]);
    int nb[3];
    // Rounds up to whole bricks of 8 points: 17 points need 3 bricks, 16 need 2. A size of 0 or -8
    // gives 0 bricks, so such a file is a header alone.
    for (int i = 0; i < 3; i++) nb[i] = (size[i] + 7) / 8;
    for (int bz = 0; bz < nb[2]; bz++)
      for (int by = 0; by < nb[1]; by++)
        for (int bx = 0; bx < nb[0]; bx++) {
          unsigned char brick[512];
          // 0xEE is 238, which would read as 228 at the default scale. No expected value goes
          // above 199, so a padding byte taken for a point cannot pass as a right one.
          std::memset(brick, 0xEE, sizeof brick);  // padding
          for (int z = 0; z < 8; z++)
            for (int y = 0; y < 8; y++)
              for (int x = 0; x < 8; x++) {
                int X = 8 * bx + x, Y = 8 * by + y, Z = 8 * bz + z;
                // Only points inside the grid are stored; the others keep the padding. Within a
                // brick x runs fastest, and the ^ 1 swaps the two bytes of each pair: point 0 goes
                // to offset 1 and point 1 to offset 0.
                if (X < size[0] && Y < size[1] && Z < size[2])
                  brick[(64 * z + 8 * y + x) ^ 1] = uint8_t(Expected(X, Y, Z) + plus);
              }
          // Bricks follow each other with x fastest, then y, then z, and edge bricks are written
          // at full size too.
          out.insert(out.end(), brick, brick + sizeof brick);
        }
    return out;
  }
};

// Starts each test with six empty slots, no maps counted and known default levels, and frees
// whatever grids the test left behind. Loaded models are not closed here, so a test that loads one
// must do that itself.
class MapReadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetForLoading();
    UseProgramDialogs();
    ResetHeadlessDialogs();
    // The pointer is cleared along with the free, since both SetUp and TearDown free every slot
    // and a stale pointer would be freed twice.
    for (MapSlot &m : mapSlots) {
      std::free(m.values);
      m.values = nullptr;
    }
    mapSlotCount = 0;
    currentMapSlot = 0;
    mapLevel1Default = 1.5f;
    mapLevel2Default = -1.5f;
  }
  void TearDown() override {
    for (MapSlot &m : mapSlots) {
      std::free(m.values);
      m.values = nullptr;
    }
  }
  // Returns the file's raw bytes, or an empty string if it cannot be opened.
  std::string ReadFixture(const std::string &name) {
    std::string text;
    FILE *f = std::fopen(FixturePath(name).c_str(), "rb");
    char buf[4096];
    for (size_t n; f && (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
    if (f) std::fclose(f);
    return text;
  }
  // Opening with "wb" empties an existing file, so one name can serve for round after round.
  std::string Write(const std::vector<unsigned char> &b, const std::string &name) {
    std::string path = ScratchFolder("mapread") + "/" + name;
    FILE *f = std::fopen(path.c_str(), "wb");
    std::fwrite(b.data(), 1, b.size(), f);
    std::fclose(f);
    return path;
  }
};

// 17 points along x spill one column into a third brick, so most of that brick is padding; y and z
// fill their bricks exactly. Six bricks of 512 bytes and the header make 3584.
TEST_F(MapReadTest, DN6BricksAndTheirPadding) {
  FakeDN6 dn6(17, 16, 8);
  std::vector<unsigned char> bytes = dn6.Bytes();
  ASSERT_EQ(bytes.size(), 3584u);  // 3 x 2 x 1 bricks and the header
  DN6Header h;
  const char *message = nullptr;
  ASSERT_EQ(0, ParseDN6Header(bytes.data(), bytes.size(), &h, &message));
  EXPECT_EQ(h.expectedLength, 3584u);
  EXPECT_EQ(h.bricks[0], 3);
  EXPECT_DOUBLE_EQ(h.cell[0], 40.0);
  // A file one byte too long is still read in full, with a single message; the exact length gives
  // none.
  for (int extra : {0, 1}) {
    SCOPED_TRACE(extra);
    ResetHeadlessDialogs();
    std::vector<unsigned char> b = bytes;
    b.resize(b.size() + extra, 0);
    ASSERT_EQ(0, LoadMapIntoSlot('d', Write(b, "bricks.dn6").c_str(), 0));
    EXPECT_EQ(shownMessages.size(), size_t(extra));
    if (extra) {
      EXPECT_NE(shownMessages[0].find("larger than expected"), std::string::npos);
    }
    const MapSlot &m = mapSlots[0];
    EXPECT_EQ(m.firstIndex[0], -3);
    // The last index is inclusive: -3 + 17 - 1 = 13.
    EXPECT_EQ(m.lastIndex[0], 13);
    EXPECT_EQ(m.spaceGroup, 0);
    for (int z = 0; z < 8; z++)
      for (int y = 0; y < 16; y++)
        for (int x = 0; x < 17; x++)
          ASSERT_FLOAT_EQ(m.values[(z * 16 + y) * 17 + x], float(FakeDN6::Expected(x, y, z))) << x << ' ' << y;
  }
}

TEST_F(MapReadTest, DN6Scale) {
  // A byte equal to plus reads as 0; the scale divides by word 16 / 100.
  FakeDN6 dn6(8, 8, 8);
  // Word 15 at 400 makes the divisor 400 / 100 = 4. The point at x = 1 is stored as 11, so it
  // reads as (11 - 10) / 4 = 0.25.
  dn6.prod = 400;
  ASSERT_EQ(0, LoadMapIntoSlot('d', Write(dn6.Bytes(), "scale.dn6").c_str(), 0));
  EXPECT_FLOAT_EQ(mapSlots[0].values[0], 0.0f);
  EXPECT_FLOAT_EQ(mapSlots[0].values[1], 0.25f);
}

TEST_F(MapReadTest, DN6Refusals) {
  struct Case {
    const char *what;
    // Gets both the description and its bytes: a case either damages the bytes directly, or
    // changes a field and builds them anew so that the length still agrees with the header's size.
    void (*change)(FakeDN6 &, std::vector<unsigned char> &);
    const char *message;
  } cases[] = {
      {"one byte short", [](FakeDN6 &, std::vector<unsigned char> &b) { b.pop_back(); }, "bad file size"},
      {"header only", [](FakeDN6 &, std::vector<unsigned char> &b) { b.resize(512); }, "bad file size"},
      {"nothing", [](FakeDN6 &, std::vector<unsigned char> &b) { b.clear(); }, "bad file size"},
      {"scale 0", [](FakeDN6 &d, std::vector<unsigned char> &b) { d.prod = 0, b = d.Bytes(); }, "impossible"},
      {"cell factor 0", [](FakeDN6 &d, std::vector<unsigned char> &b) { d.factor = 0, b = d.Bytes(); }, "impossible"},
      {"no points", [](FakeDN6 &d, std::vector<unsigned char> &b) { d.size[1] = 0, b = d.Bytes(); }, "impossible"},
      {"negative points", [](FakeDN6 &d, std::vector<unsigned char> &b) { d.size[2] = -8, b = d.Bytes(); }, "impossible"},
      {"no intervals", [](FakeDN6 &d, std::vector<unsigned char> &b) { d.intervals[0] = 0, b = d.Bytes(); }, "impossible"},
      {"flat cell", [](FakeDN6 &d, std::vector<unsigned char> &b) { d.cell[5] = 18000, b = d.Bytes(); }, "impossible"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ResetHeadlessDialogs();
    FakeDN6 d(9, 8, 8);
    std::vector<unsigned char> b = d.Bytes();
    c.change(d, b);
    EXPECT_EQ(1, LoadMapIntoSlot('d', Write(b, "bad.dn6").c_str(), 0));
    ASSERT_EQ(shownMessages.size(), 1u);
    EXPECT_NE(shownMessages[0].find(c.message), std::string::npos) << shownMessages[0];
    EXPECT_EQ(mapSlots[0].values, nullptr);
  }
}

TEST_F(MapReadTest, DialogOkReadsAndSetsLevels) {
  controlLayer = -1;
  // The answer is queued before the read, because the dialog opens and closes inside that call. 1
  // stands for OK, 2 for Cancel.
  HeadlessAnswerDialog(1);
  ASSERT_EQ(0, ReadCCP4Map(FixturePath("maps/ubq.ccp4").c_str()));
  const MapSlot &m = mapSlots[0];
  ASSERT_NE(m.values, nullptr);
  EXPECT_STREQ(m.name, "ubq.ccp4");
  EXPECT_FLOAT_EQ(m.level1, 1.5f);
  EXPECT_FLOAT_EQ(m.level2, -1.5f);
  EXPECT_NEAR(m.sigma, 0.56018, 1e-4);  // the header's r.m.s.
  EXPECT_EQ(HeadlessUnansweredCount(), 0);
}

TEST_F(MapReadTest, CancelLoadsNothing) {
  struct Case {
    const char *what;
    bool dialogCancel;
  } cases[] = {{"map dialog", true}, {"progress window", false}};
  for (const Case &c : cases)
    for (char kind : {'d', '4', 'M'}) {
      SCOPED_TRACE(testing::Message() << c.what << ' ' << kind);
      UseProgramDialogs();
      ResetHeadlessDialogs();
      // A level unlike the 1.5 default marks the slot, so a cancelled read that had already stored
      // the dialog's levels would show.
      mapSlots[2].level1 = 7;
      currentMapSlot = 2;
      if (c.dialogCancel) {
        HeadlessAnswerDialog(2);
      } else {
        // The map dialog has to be accepted first, or the read would end there and never reach the
        // progress window.
        HeadlessAnswerDialog(1);
        HoldButtonToCancelProgress();
      }
      std::string path = FixturePath(kind == 'd' ? "maps/ubq.dn6" : kind == '4' ? "maps/ubq.ccp4" : "maps/ubq.xplor");
      short result = kind == 'd' ? ReadDN6Map(path.c_str(), 4608) : kind == '4' ? ReadCCP4Map(path.c_str())
                                                                               : ReadXplorMap(path.c_str());
      EXPECT_EQ(result, 1);
      EXPECT_EQ(mapSlots[2].values, nullptr);
      EXPECT_FLOAT_EQ(mapSlots[2].level1, 7.0f);
      EXPECT_TRUE(shownMessages.empty());
      EXPECT_EQ(progressWindow, nullptr);
    }
}

TEST_F(MapReadTest, SpaceGroupOfTheControlLayer) {
  ASSERT_EQ(LoadAllModels(FixturePath("1ubq.pdb").c_str()), 1);
  controlLayer = 0;
  const std::string map = FixturePath("maps/ubq.ccp4");
  struct Case {
    int16_t layerGroup;
    short answer;     // in the map dialog
    int16_t after;    // the layer's space group afterwards
    // The map's group is 19. Cancel leaves the layer's 0 alone; OK fills an unset 0 with 19; an
    // equal group passes silently; a different one, 4, is kept and gives one warning.
    size_t warnings;
  } cases[] = {{0, 2, 0, 0}, {0, 1, 19, 0}, {19, 1, 19, 0}, {4, 1, 4, 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.layerGroup << ' ' << c.answer);
    ResetHeadlessDialogs();
    // Set anew each round, since an accepted map may have changed it in the round before.
    layerTable[0].spaceGroup = c.layerGroup;
    currentMapSlot = 0;
    HeadlessAnswerDialog(c.answer);
    EXPECT_EQ(ReadCCP4Map(map.c_str()), c.answer == 1 ? 0 : 1);
    EXPECT_EQ(layerTable[0].spaceGroup, c.after);
    EXPECT_EQ(shownMessages.size(), c.warnings);
    if (c.answer == 1) {
      EXPECT_EQ(mapSlots[0].ownerLayer, 0);
    }
    std::free(mapSlots[0].values);
    mapSlots[0].values = nullptr;
  }
  CloseLoadedLayers();
}

TEST_F(MapReadTest, NoSeventhSlot) {
  // One past the last valid index. No dialog answer is queued, as the refusal is expected to come
  // as a message instead.
  currentMapSlot = kMapSlotCount;
  EXPECT_EQ(1, ReadCCP4Map(FixturePath("maps/ubq.ccp4").c_str()));
  ASSERT_EQ(shownMessages.size(), 1u);
  EXPECT_NE(shownMessages[0].find("You can't open more EDM"), std::string::npos);
}

TEST_F(MapReadTest, RefusedFileLeavesTheSlotAsItWas) {
  ASSERT_EQ(0, LoadMapIntoSlot('4', FixturePath("maps/ubq.ccp4").c_str(), 0));
  const float *values = mapSlots[0].values;
  // This copies the slot's fields, including the pointer but not the grid behind it, so the
  // comparison below shows that the slot still holds the same block, not that its values are
  // unchanged.
  const MapSlot before = mapSlots[0];
  FakeDN6 d(9, 8, 8);
  std::vector<unsigned char> b = d.Bytes();
  b.pop_back();
  EXPECT_EQ(1, LoadMapIntoSlot('d', Write(b, "short.dn6").c_str(), 0));
  EXPECT_EQ(mapSlots[0].values, values);
  EXPECT_EQ(0, std::memcmp(&before, &mapSlots[0], sizeof before));
  // An unreadable file: no message.
  ResetHeadlessDialogs();
  EXPECT_EQ(1, LoadMapIntoSlot('M', "/nonexistent/map.xplor", 0));
  EXPECT_TRUE(shownMessages.empty());
  EXPECT_EQ(mapSlots[0].values, values);
}

TEST_F(MapReadTest, EveryFormatReadsTheSameGrid) {
  ASSERT_EQ(0, LoadMapIntoSlot('4', FixturePath("maps/ubq.ccp4").c_str(), 0));
  ASSERT_EQ(0, LoadMapIntoSlot('M', FixturePath("maps/ubq.xplor").c_str(), 1));
  ASSERT_EQ(0, LoadMapIntoSlot('d', FixturePath("maps/ubq.dn6").c_str(), 2));
  // The CCP4 grid is the reference for the other two, and its range sets how far their values may
  // differ.
  const MapSlot &c = mapSlots[0];
  float lo = c.values[0], hi = c.values[0];
  size_t n = size_t(c.size[0]) * c.size[1] * c.size[2];
  for (size_t i = 0; i < n; i++) lo = std::min(lo, c.values[i]), hi = std::max(hi, c.values[i]);
  for (int s : {1, 2}) {
    SCOPED_TRACE(s);
    const MapSlot &m = mapSlots[s];
    for (int i = 0; i < 3; i++) {
      EXPECT_EQ(m.size[i], c.size[i]);
      EXPECT_EQ(m.firstIndex[i], c.firstIndex[i]);
      EXPECT_EQ(m.intervals[i], c.intervals[i]);
      // DN6 stores the cell as whole numbers over a factor, so its lengths and angles come back
      // rounded.
      EXPECT_NEAR(m.cell[i], c.cell[i], 0.01);
    }
    // X-PLOR keeps 5 significant digits, DN6 one byte over the range.
    double tolerance = s == 1 ? 1e-4 * (hi - lo) : (hi - lo) / 254 + 1e-6;
    for (size_t i = 0; i < n; i++) ASSERT_NEAR(m.values[i], c.values[i], tolerance) << i;
  }
}

// Damaged files of every format: bytes of the header changed at random and
// the file cut short at random lengths.  Each read ends with a result; a
// refusal leaves the slot free, a success holds a whole grid.
TEST_F(MapReadTest, DamagedFilesNeverCrash) {
  struct Case {
    char kind;
    const char *fixture;
    // Changed bytes fall only in this many bytes from the start; for DN6 that is its 18 words of 2
    // bytes.
    size_t headerBytes;
  } cases[] = {{'d', "maps/ubq.dn6", 36}, {'4', "maps/ubq.ccp4", 224}, {'M', "maps/ubq.xplor", 160}};
  // A fixed seed gives the same damage on each run, so a failing round can be repeated.
  unsigned seed = 12345;
  // The shift drops the lowest bits, which repeat after short periods in a generator of this kind.
  // The result has 24 bits.
  auto next = [&]() { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xFFFFFF; };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.kind);
    std::string text = ReadFixture(c.fixture);
    std::vector<unsigned char> good(text.begin(), text.end());
    for (int round = 0; round < 150; round++) {
      std::vector<unsigned char> b = good;
      if (round % 3 == 2) {
        // The new length runs from 0 to one less than the full size, so the file is really cut,
        // possibly to nothing.
        b.resize(next() % b.size());
      } else {
        for (int k = 0; k < 1 + round % 4; k++) {
          size_t at = next() % c.headerBytes;
          // The text format gets characters that numbers and headings are made of, so the damage
          // reaches the parsing of values instead of failing at once. The string has 18
          // characters, so the index never picks its closing null.
          b[at] = c.kind == 'M' ? "0123456789-. \nZYX9"[next() % 18] : uint8_t(next());
        }
      }
      short r = LoadMapIntoSlot(c.kind, Write(b, "damaged").c_str(), 0);
      // Success is allowed, as a changed byte need not make the file unreadable; then the index
      // range must agree with the size.
      if (r == 0) {
        ASSERT_NE(mapSlots[0].values, nullptr);
        const MapSlot &m = mapSlots[0];
        for (int i = 0; i < 3; i++) ASSERT_EQ(m.lastIndex[i] - m.firstIndex[i] + 1, m.size[i]);
        // Empties the slot again, so that a null pointer after a refusal in a later round means
        // that read stored nothing.
        std::free(mapSlots[0].values);
        mapSlots[0].values = nullptr;
      } else {
        ASSERT_EQ(mapSlots[0].values, nullptr);
      }
    }
  }
}

}  // namespace
