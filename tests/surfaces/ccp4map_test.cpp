// CCP4 header checks, value placement for the three axis orders, either byte
// order, and MapSigma.
#include <gtest/gtest.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "model/records.h"
#include "support/fixtures.h"
#include "surfaces/ccp4map.h"
#include "surfaces/mapread.h"
#include "surfaces/mapsigma.h"
#include "windows/messages.h"

namespace {

// A CCP4 file in memory: words set by number (1-based), then the values.
struct FakeMap {
  // 256 words make the 1024-byte header. Words no case sets stay 0, among them word 24, the length
  // of the symmetry records, so the values follow the header directly.
  std::vector<uint32_t> words = std::vector<uint32_t>(256, 0);
  std::vector<float> values;
  bool little = true;
  bool stamp = true;

  // The counts and starts are in file order (column, row, section), while the intervals and cell
  // edges go by x, y, z. col, row and sec say which axis (1 to 3) each file direction runs along.
  // The starts -1, 2, 5 all differ, so a mixed-up axis shows.
  FakeMap(int nc, int nr, int ns, int col, int row, int sec) {
    Int(1, nc), Int(2, nr), Int(3, ns), Int(4, 2);
    Int(5, -1), Int(6, 2), Int(7, 5);
    Int(8, 20), Int(9, 30), Int(10, 40);
    Real(11, 20), Real(12, 30), Real(13, 40), Real(14, 90), Real(15, 90), Real(16, 90);
    Int(17, col), Int(18, row), Int(19, sec), Int(23, 19);
    Real(55, 0.75f);
    // Each value is its own place in the file, column fastest, so a value read back tells which
    // point of the file it came from.
    for (int i = 0; i < nc * nr * ns; i++) values.push_back(float(i));
  }
  void Int(int n, int32_t v) { words[n - 1] = uint32_t(v); }
  // Copies the float's bit pattern into the word, so that Bytes can order its bytes just as it
  // does an integer's.
  void Real(int n, float v) { std::memcpy(&words[n - 1], &v, 4); }
  std::vector<unsigned char> Bytes() const {
    std::vector<unsigned char> out;
    auto put = [&](uint32_t w) {
      // Works by shifts, so the result does not depend on the machine's own byte order: the word 2
      // goes out as 02 00 00 00 when little, as 00 00 00 02 otherwise.
      for (int i = 0; i < 4; i++) out.push_back(uint8_t(w >> (little ? 8 * i : 24 - 8 * i)));
    };
    for (uint32_t w : words) put(w);
    // Bytes 208 to 211 are word 53. The tag is text and reads the same in either byte order, so it
    // is laid over the finished bytes instead of going through put.
    std::memcpy(&out[208], "MAP ", 4);
    // The machine stamp, word 54: 44 41 for little-endian, 11 11 for big-endian. Without it the
    // bytes are zero and say nothing of the order.
    out[212] = stamp ? (little ? 0x44 : 0x11) : 0;
    out[213] = stamp ? (little ? 0x41 : 0x11) : 0;
    out[214] = out[215] = 0;
    for (float v : values) {
      uint32_t w;
      std::memcpy(&w, &v, 4);
      put(w);
    }
    return out;
  }
};

short Parse(const std::vector<unsigned char> &b, CCP4Header *h, const char **message) {
  return ParseCCP4Header(b.data(), b.size(), h, message);
}

// Writes the bytes to a scratch file and loads it into slot 0.
short Load(const std::vector<unsigned char> &b, const std::string &tag) {
  std::string path = ScratchFolder("ccp4") + "/" + tag + ".ccp4";
  FILE *f = std::fopen(path.c_str(), "wb");
  std::fwrite(b.data(), 1, b.size(), f);
  // Closing flushes the buffered bytes, so this has to come before the loader opens the file.
  std::fclose(f);
  return LoadMapIntoSlot('4', path.c_str(), 0);
}

// Frees the slot's values and zeroes the rest, so no stale pointer or size reaches the next load.
// It may be called on an empty slot, since free takes null.
void ClearSlot() {
  std::free(mapSlots[0].values);
  mapSlots[0] = MapSlot{};
}

// x runs fastest, then y, then z, whatever the order in the file. The indices count from 0 within
// the map, not from firstIndex, and are not checked.
float At(int x, int y, int z) {
  const MapSlot &m = mapSlots[0];
  return m.values[x + y * m.size[0] + z * m.size[0] * m.size[1]];
}

}  // namespace

TEST(CCP4Header, RefusalsName) {
  struct Case {
    const char *what;
    // Must leave the finished bytes in the vector: header words are changed before Bytes() is
    // called, while the tag and the length are spoilt in its result.
    void (*spoil)(FakeMap &, std::vector<unsigned char> &);
    const char *message;  // start of the refusal
  };
  // The unspoilt map is 1024 + 12 * 4 = 1072 bytes, so "values cut short" leaves 1071, with the
  // last float incomplete, and "header cut short" ends inside the header. Setting word 18 to 1
  // gives the axes 1, 1, 3, which name x twice.
  const Case cases[] = {
      {"mode 0", [](FakeMap &m, std::vector<unsigned char> &b) { m.Int(4, 0); b = m.Bytes(); }, "This is not a valid \"mode 2\""},
      {"order 1 3 2", [](FakeMap &m, std::vector<unsigned char> &b) { m.Int(18, 3), m.Int(19, 2); b = m.Bytes(); }, "This type of map (XZY or YZX)"},
      {"order 2 3 1", [](FakeMap &m, std::vector<unsigned char> &b) { m.Int(17, 2), m.Int(18, 3), m.Int(19, 1); b = m.Bytes(); }, "This type of map (XZY or YZX)"},
      {"order 3 2 1", [](FakeMap &m, std::vector<unsigned char> &b) { m.Int(17, 3), m.Int(18, 2), m.Int(19, 1); b = m.Bytes(); }, "This type of map (XZY or YZX)"},
      {"axes not a permutation", [](FakeMap &m, std::vector<unsigned char> &b) { m.Int(18, 1); b = m.Bytes(); }, "This is not a valid CCP4 map (impossible"},
      {"no MAP tag", [](FakeMap &m, std::vector<unsigned char> &b) { b = m.Bytes(); b[208] = 'X'; }, "This is not a valid CCP4 map (can't find"},
      {"zero points", [](FakeMap &m, std::vector<unsigned char> &b) { m.Int(2, 0); b = m.Bytes(); }, "This is not a valid CCP4 map (impossible"},
      {"negative points", [](FakeMap &m, std::vector<unsigned char> &b) { m.Int(3, -4); b = m.Bytes(); }, "This is not a valid CCP4 map (impossible"},
      {"huge points", [](FakeMap &m, std::vector<unsigned char> &b) { m.Int(1, 0x7fffffff); b = m.Bytes(); }, "This is not a valid CCP4 map (impossible"},
      {"zero intervals", [](FakeMap &m, std::vector<unsigned char> &b) { m.Int(9, 0); b = m.Bytes(); }, "This is not a valid CCP4 map (impossible"},
      {"flat cell", [](FakeMap &m, std::vector<unsigned char> &b) { m.Real(16, 180); b = m.Bytes(); }, "This is not a valid CCP4 map (impossible"},
      {"no edge", [](FakeMap &m, std::vector<unsigned char> &b) { m.Real(12, 0); b = m.Bytes(); }, "This is not a valid CCP4 map (impossible"},
      {"symmetry past the end", [](FakeMap &m, std::vector<unsigned char> &b) { m.Int(24, 100000); b = m.Bytes(); }, "This is not a valid CCP4 map (impossible"},
      {"negative symmetry", [](FakeMap &m, std::vector<unsigned char> &b) { m.Int(24, -8); b = m.Bytes(); }, "This is not a valid CCP4 map (impossible"},
      {"values cut short", [](FakeMap &m, std::vector<unsigned char> &b) { b = m.Bytes(); b.resize(b.size() - 1); }, "This CCP4 map is shorter"},
      {"header cut short", [](FakeMap &m, std::vector<unsigned char> &b) { b = m.Bytes(); b.resize(1000); }, "This is not a valid \"mode 2\""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    FakeMap m(3, 2, 2, 1, 2, 3);
    std::vector<unsigned char> b;
    c.spoil(m, b);
    CCP4Header h;
    const char *message = nullptr;
    EXPECT_EQ(1, Parse(b, &h, &message));
    // Stops here on null, since strncmp below would read through it.
    ASSERT_NE(nullptr, message);
    EXPECT_EQ(0, std::strncmp(message, c.message, std::strlen(c.message))) << message;

    // The same file loaded: refused with that message, slot left free.
    ClearSlot();
    // Forgets the messages of earlier cases, so that the single one expected below comes from this
    // load.
    ResetHeadlessDialogs();
    EXPECT_EQ(1, Load(b, "bad"));
    EXPECT_EQ(nullptr, mapSlots[0].values);
    ASSERT_EQ(1u, shownMessages.size());
    EXPECT_NE(std::string::npos, shownMessages[0].find(c.message));
  }
}

TEST(CCP4Header, EitherByteOrderWithOrWithoutStamp) {
  for (bool little : {true, false})
    for (bool stamp : {true, false}) {
      SCOPED_TRACE(std::string(little ? "little" : "big") + (stamp ? " stamped" : " unstamped"));
      FakeMap m(3, 2, 2, 1, 2, 3);
      // Both have to be set before Bytes(), which reads them as it writes.
      m.little = little, m.stamp = stamp;
      CCP4Header h;
      const char *message = nullptr;
      ASSERT_EQ(0, Parse(m.Bytes(), &h, &message)) << message;
      // Read in the wrong byte order, mode 2 would come out as 0x02000000.
      EXPECT_EQ(2, h.mode);
      EXPECT_EQ(19, h.spaceGroup);
      EXPECT_FLOAT_EQ(0.75f, h.rms);
      EXPECT_DOUBLE_EQ(30, h.cell[1]);
      ClearSlot();
      ASSERT_EQ(0, Load(m.Bytes(), "order"));
      EXPECT_EQ(11.0f, At(2, 1, 1));  // 2 + 1*3 + 1*6
    }
}

TEST(CCP4Values, AxisOrdersPlaceEveryPoint) {
  // File of columns nc=4, rows nr=3, sections ns=2 with value = its file index.
  struct Case {
    int col, row, sec;
    int size[3];   // expected points along x, y, z
    int first[3];  // expected first index along x, y, z (file gives -1, 2, 5)
  };
  // In the last case columns run along z, rows along x and sections along y: x takes the row's 3
  // points from 2, y the section's 2 from 5, and z the column's 4 from -1.
  const Case cases[] = {
      {1, 2, 3, {4, 3, 2}, {-1, 2, 5}},
      {2, 1, 3, {3, 4, 2}, {2, -1, 5}},
      {3, 1, 2, {3, 2, 4}, {2, 5, -1}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.col << c.row << c.sec);
    FakeMap m(4, 3, 2, c.col, c.row, c.sec);
    ClearSlot();
    ASSERT_EQ(0, Load(m.Bytes(), "axes"));
    const MapSlot &s = mapSlots[0];
    for (int i = 0; i < 3; i++) {
      EXPECT_EQ(c.size[i], s.size[i]);
      EXPECT_EQ(c.first[i], s.firstIndex[i]);
      // lastIndex is inclusive: 4 points from -1 end at 2.
      EXPECT_EQ(c.first[i] + c.size[i] - 1, s.lastIndex[i]);
      // A freshly loaded map is shown over its whole range.
      EXPECT_EQ(s.firstIndex[i], s.shownFirst[i]);
      EXPECT_EQ(s.lastIndex[i], s.shownLast[i]);
    }
    // Edge over intervals along y. Both are stated by cell axis, so the step is the same for all
    // three orders.
    EXPECT_DOUBLE_EQ(30.0 / 30, s.gridStep[1]);
    for (int sec = 0; sec < 2; sec++)
      for (int row = 0; row < 3; row++)
        for (int col = 0; col < 4; col++) {
          int p[3] = {0, 0, 0};
          // Turns the file position into x, y, z. For order 3 1 2, column 1, row 2, section 0 is
          // the point (2, 0, 1): its value 1 + 4 * 2 = 9 must stand at 2 + 1 * 3 * 2 = 8 in the
          // slot.
          p[c.col - 1] = col, p[c.row - 1] = row, p[c.sec - 1] = sec;
          EXPECT_EQ(float(col + 4 * row + 12 * sec), At(p[0], p[1], p[2]));
        }
  }
  ClearSlot();
}

TEST(CCP4Load, FixtureMapsAgree) {
  ClearSlot();
  ASSERT_EQ(0, LoadMapIntoSlot('4', FixturePath("maps/ubq.ccp4").c_str(), 0));
  MapSlot ref = mapSlots[0];
  // ref copies the slot but shares its values pointer, so the numbers themselves are copied before
  // the next load replaces the slot's contents.
  std::vector<float> refValues(ref.values, ref.values + ref.size[0] * ref.size[1] * ref.size[2]);
  EXPECT_STREQ("ubq.ccp4", ref.name);
  EXPECT_EQ(19, ref.spaceGroup);
  for (const char *name : {"maps/ubq-be.ccp4", "maps/ubq-213.ccp4", "maps/ubq-312.ccp4"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(0, LoadMapIntoSlot('4', FixturePath(name).c_str(), 0));
    const MapSlot &m = mapSlots[0];
    for (int i = 0; i < 3; i++) {
      EXPECT_EQ(ref.size[i], m.size[i]);
      EXPECT_EQ(ref.firstIndex[i], m.firstIndex[i]);
      EXPECT_EQ(ref.intervals[i], m.intervals[i]);
    }
    // Compared bit for bit, with no tolerance: byte order and axis order may change where a value
    // stands in the file, not the value.
    EXPECT_EQ(0, std::memcmp(refValues.data(), m.values, refValues.size() * sizeof(float)));
  }
  ClearSlot();
}

TEST(MapSigma, SampleDeviation) {
  struct Case {
    std::vector<float> values;
    float sigma;
  };
  // For 1, 2, 3, 4 the mean is 2.5 and the squared deviations add up to 5; divided by n - 1 = 3,
  // the root is 1.29099. A single usable value gives 0, where n - 1 would be 0 too.
  const Case cases[] = {
      {{1, 2, 3, 4}, 1.2909944f},
      {{5, 5, 5, 5}, 0.0f},
      {{1e6f + 1, 1e6f + 2, 1e6f + 3, 1e6f + 4}, 1.2909944f},  // no loss to a large mean
      {{7}, 0.0f},
      // Values that are not numbers stay out of the statistics.
      {{1, std::nanf(""), 2, 3, INFINITY, 4, -INFINITY}, 1.2909944f},
      {{std::nanf(""), 7, INFINITY}, 0.0f},
  };
  for (const Case &c : cases) {
    ClearSlot();
    MapSlot &m = mapSlots[0];
    m.size[0] = int(c.values.size()), m.size[1] = m.size[2] = 1;
    // Comes from malloc because ClearSlot gives it back with free.
    m.values = static_cast<float *>(std::malloc(c.values.size() * sizeof(float)));
    std::memcpy(m.values, c.values.data(), c.values.size() * sizeof(float));
    EXPECT_NEAR(c.sigma, MapSigma(0), 1e-6);
  }
  ClearSlot();
  EXPECT_EQ(0.0f, MapSigma(0));
  // kMapSlotCount is one past the last slot: a slot number out of range gives 0, as the empty slot
  // does above.
  EXPECT_EQ(0.0f, MapSigma(kMapSlotCount));
}
