// Resource Manager and the resource compiler: the kit's embedded "System"
// file, a round trip from resource text through tools/rescomp to lookups,
// damaged images, and the compiler's messages.
#include "Resources.h"
#include "HeadlessTest.h"
#include "Memory.h"
#include "PortingKit.h"
#include "Quickdraw.h"
#include "TextUtils.h"
#include "Icons.h"
#include "support/fixtures.h"
#include "qdtestutil.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Byte 0 of a Pascal string is its length and the text starts at byte 1, so no end marker is
// needed and Mac Roman bytes pass through unchanged.
std::string P(ConstStr255Param s) { return std::string(reinterpret_cast<const char *>(s + 1), s[0]); }

// The status is what system() returned, so 0 means success and other values are not exit codes to
// compare directly. The messages are the compiler's error output.
struct Compiled {
  int status;
  std::string messages;
  std::vector<unsigned char> image;
};

// Runs tools/rescomp on `text` and reads the image it writes.
Compiled Compile(const std::string &text, const std::string &tag) {
  // The tag names the folder, so compiles with different tags do not overwrite each other's input,
  // image or log.
  std::string dir = ScratchFolder("rescomp-" + tag);
  std::string src = dir + "/in.r", out = dir + "/out.bin", log = dir + "/log.txt";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the compiler reads it.
  std::ofstream(src) << text;
  std::string cmd = std::string(CELVANE_BINARY_DIR) + "/tools/rescomp/rescomp -b " + out + " " + src + " 2>" + log;
  Compiled c;
  c.status = system(cmd.c_str());
  std::ifstream lg(log);
  std::stringstream ss;
  ss << lg.rdbuf();
  c.messages = ss.str();
  // If the compiler wrote no file, the stream is not open and the image simply stays empty;
  // callers look at the status first.
  std::ifstream in(out, std::ios::binary);
  c.image.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return c;
}

// The tests below depend on the ids, bytes and pixels in this text, so a change here needs
// matching changes in them. The text is UTF-8, and the compiler turns the accented and special
// characters into Mac Roman.
const char *kSample = R"(// A small resource file touching every kind of field.
resource 'STR#' 300 "messages" {
  strings { "first" "second, with \"quotes\"" "" "45°, Å and √" }
}
resource 'CURS' 330 {
  image
    XXXXXXXXXXXXXXXX
    X..............X
    X..............X
    X..............X
    X..............X
    X..............X
    X..............X
    X......XX......X
    X......XX......X
    X..............X
    X..............X
    X..............X
    X..............X
    X..............X
    X..............X
    XXXXXXXXXXXXXXXX
  mask
    XXXXXXXXXXXXXXXX XXXXXXXXXXXXXXXX XXXXXXXXXXXXXXXX XXXXXXXXXXXXXXXX
    XXXXXXXXXXXXXXXX XXXXXXXXXXXXXXXX XXXXXXXXXXXXXXXX XXXXXXXXXXXXXXXX
    XXXXXXXXXXXXXXXX XXXXXXXXXXXXXXXX XXXXXXXXXXXXXXXX XXXXXXXXXXXXXXXX
    XXXXXXXXXXXXXXXX XXXXXXXXXXXXXXXX XXXXXXXXXXXXXXXX XXXXXXXXXXXXXXXX
  hotspot 8 7
}
resource 'clut' 200 {
  seed 200
  flags 0x8000
  colors { 0 #FF0000  1 0 65535 4660 }
}
resource 'crsr' 128 "rotate" {
  hotspot 1 2
  colors { 'k' #000000 'w' #FFFFFF 'r' #FF2000 }
  image
    kkkkkkkkkkkkkkkk
    wwwwwwwwwwwwwwww
    rrrrrrrrrrrrrrrr
    ................ ................ ................ ................
    ................ ................ ................ ................
    ................ ................ ................ ................
    ................
}
resource 'ICN#' 255 {
  icon
    XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX ................................ ................................ ................................
    ................................ ................................ ................................ ................................
    ................................ ................................ ................................ ................................
    ................................ ................................ ................................ ................................
    ................................ ................................ ................................ ................................
    ................................ ................................ ................................ ................................
    ................................ ................................ ................................ ................................
    ................................ ................................ ................................ ...............................X
  mask
    XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX
    XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX
    XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX
    XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX
    XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX
    XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX
    XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX
    XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX
}
resource 'ics#' 255 {
  icon
    ................ ................ ................ ................
    ................ ................ ................ ................
    ................ ................ ................ ................
    ................ ................ ................ ................
  mask
    XXXXXXXXXXXXXXXX XXXXXXXXXXXXXXXX XXXXXXXXXXXXXXXX XXXXXXXXXXXXXXXX
    XXXXXXXXXXXXXXXX XXXXXXXXXXXXXXXX XXXXXXXXXXXXXXXX XXXXXXXXXXXXXXXX
    XXXXXXXXXXXXXXXX XXXXXXXXXXXXXXXX XXXXXXXXXXXXXXXX XXXXXXXXXXXXXXXX
    XXXXXXXXXXXXXXXX XXXXXXXXXXXXXXXX XXXXXXXXXXXXXXXX ................
}
resource 'ics8' 255 {
  colors { 'r' 35 'k' 255 }
  image
    rrrrrrrrkkkkkkkk ................ ................ ................
    ................ ................ ................ ................
    ................ ................ ................ ................
    ................ ................ ................ ...............k
}
resource 'Rdat' -5 "raw" {
  data { 00 01 fe ff 0a0b }
}
)";

class Resources : public ::testing::Test {
 protected:
  // Runs before each test of this fixture. Resource files opened by earlier tests must survive it,
  // because OpenSample opens its file once and hands out the same reference afterwards.
  void SetUp() override { HeadlessReset(); }
};

// The compiled sample stays open for the whole test program (images must outlive the map).
short OpenSample() {
  // Both statics are set on the first call, in this order. The compiled bytes have to stay at one
  // address, since the resource file is opened on them directly.
  static Compiled c = Compile(kSample, "sample");
  static short ref = OpenResourceImage("sample", FOUR_CHAR("APPL"), c.image.data(), long(c.image.size()));
  EXPECT_EQ(c.status, 0) << c.messages;
  // Selected again on each call, because other tests make the System file or a newly opened image
  // the current one.
  UseResFile(ref);
  return ref;
}

}  // namespace

TEST_F(Resources, SystemFileHasTheStandardCursorsAndPalette) {
  // Starting the search at the System file keeps resources of the sample, if it is already open,
  // out of the results.
  UseResFile(kSystemResFile);
  CursHandle watch = GetCursor(4);
  ASSERT_NE(watch, nullptr);
  EXPECT_EQ(UInt16((*watch)->data[0]), 0x3FC0);  // ..XXXXXXXX......
  EXPECT_EQ((*watch)->hotSpot.v, 7);
  EXPECT_EQ((*watch)->hotSpot.h, 6);
  for (short id = 1; id <= 4; id++) EXPECT_NE(GetCursor(id), nullptr) << id;
  short id = 0;
  ResType type = 0;
  Str255 name;
  // The cursor handle is the resource handle itself, so the Resource Manager can report its id,
  // type and name.
  GetResInfo(reinterpret_cast<Handle>(watch), &id, &type, name);
  EXPECT_EQ(id, 4);
  EXPECT_EQ(type, FOUR_CHAR("CURS"));
  EXPECT_EQ(P(name), "watchCursor");

  CTabHandle clut = GetCTable(8);
  ASSERT_NE(clut, nullptr);
  // ctSize holds the last index, not the number of entries: 255 stands for 256 colours.
  EXPECT_EQ((*clut)->ctSize, 255);
  struct Entry {
    int index;
    UInt16 r, g, b;
  } entries[] = {{0, 0xFFFF, 0xFFFF, 0xFFFF}, {35, 0xFFFF, 0, 0}, {215, 0xEEEE, 0, 0}, {245, 0xEEEE, 0xEEEE, 0xEEEE}, {255, 0, 0, 0}};
  for (const Entry &e : entries) {
    const ColorSpec &c = (*clut)->ctTable[e.index];
    EXPECT_EQ(c.value, e.index);
    EXPECT_EQ(c.rgb.red, e.r) << e.index;
    EXPECT_EQ(c.rgb.green, e.g) << e.index;
    EXPECT_EQ(c.rgb.blue, e.b) << e.index;
  }
  // The copy is the caller's: disposing it leaves the resource intact.
  DisposeCTable(clut);
  EXPECT_NE(GetCTable(8), nullptr);
}

TEST_F(Resources, MissingResourcesReportResNotFound) {
  // The failing lookups come first so that the final successful one also proves that ResError goes
  // back to noErr and does not keep an old error.
  EXPECT_EQ(GetResource(FOUR_CHAR("CURS"), 9999), nullptr);
  EXPECT_EQ(ResError(), resNotFound);
  EXPECT_EQ(GetCursor(9999), nullptr);
  EXPECT_EQ(GetCTable(9999), nullptr);
  EXPECT_NE(GetResource(FOUR_CHAR("CURS"), 4), nullptr);
  EXPECT_EQ(ResError(), noErr);
}

TEST_F(Resources, GetIndStringByIndex) {
  OpenSample();
  struct Case {
    short index;
    const char *text;
  } cases[] = {{1, "first"}, {2, "second, with \"quotes\""}, {3, ""}, {4, "45\xA1, \x81 and \xC3"}, {0, ""}, {5, ""}, {-1, ""}};
  // Indexes start at 1 and the list has four strings. Index 0, a negative index and one past the
  // end all give an empty string, as does the truly empty third entry. In entry 4 the bytes A1, 81
  // and C3 are the Mac Roman codes for the degree sign, the ringed A and the root sign.
  for (const Case &c : cases) {
    Str255 s;
    GetIndString(s, 300, c.index);
    EXPECT_EQ(P(s), c.text) << c.index;
  }
  // A fresh buffer with undefined contents: GetIndString has to store a zero length even when the
  // list does not exist.
  Str255 s;
  GetIndString(s, 301, 1);  // no such list
  EXPECT_EQ(s[0], 0);
}

TEST_F(Resources, CompiledRecordsReadBack) {
  OpenSample();
  CursHandle c = GetCursor(330);
  ASSERT_NE(c, nullptr);
  // Cursor rows are signed 16-bit values, so without the cast a row with its top bit set would
  // compare as negative. The leftmost pixel is the highest bit: "X......XX......X" in row 7 is
  // 1000 0001 1000 0001, or 0x8181.
  EXPECT_EQ(UInt16((*c)->data[0]), 0xFFFF);
  EXPECT_EQ(UInt16((*c)->data[1]), 0x8001);
  EXPECT_EQ(UInt16((*c)->data[7]), 0x8181);
  EXPECT_EQ(UInt16((*c)->mask[15]), 0xFFFF);
  // The text "hotspot 8 7" gives the vertical position first.
  EXPECT_EQ((*c)->hotSpot.v, 8);
  EXPECT_EQ((*c)->hotSpot.h, 7);

  CTabHandle t = GetCTable(200);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ((*t)->ctSeed, 200);
  EXPECT_EQ(UInt16((*t)->ctFlags), 0x8000);
  EXPECT_EQ((*t)->ctSize, 1);
  // The sample writes one colour as #FF0000 and the other as three decimal numbers. Each 8-bit hex
  // part is widened to 16 bits by repeating it, FF to FFFF, while decimal parts are stored as they
  // are.
  EXPECT_EQ((*t)->ctTable[0].rgb.red, 0xFFFF);
  EXPECT_EQ((*t)->ctTable[1].rgb.green, 65535);
  EXPECT_EQ((*t)->ctTable[1].rgb.blue, 4660);
  DisposeCTable(t);

  Handle icon = GetResource(FOUR_CHAR("ICN#"), 255);
  ASSERT_NE(icon, nullptr);
  // An ICN# holds 32 rows of 4 bytes for the icon and as many for the mask: 128 + 128 = 256. Byte
  // 127 therefore ends the icon, with only its last pixel set, and byte 128 begins the mask.
  ASSERT_EQ(GetHandleSize(icon), 256);
  const UInt8 *b = reinterpret_cast<const UInt8 *>(*icon);
  EXPECT_EQ(b[0], 0xFF);
  EXPECT_EQ(b[4], 0x00);
  EXPECT_EQ(b[127], 0x01);
  EXPECT_EQ(b[128], 0xFF);

  Handle small = GetResource(FOUR_CHAR("ics8"), 255);
  ASSERT_NE(small, nullptr);
  // One byte per pixel, 16 x 16. Byte 8 is the first 'k' of row 0, and byte 16 starts row 1, where
  // a dot becomes index 0.
  ASSERT_EQ(GetHandleSize(small), 256);
  const UInt8 *px = reinterpret_cast<const UInt8 *>(*small);
  EXPECT_EQ(px[0], 35);
  EXPECT_EQ(px[8], 255);
  EXPECT_EQ(px[16], 0);
  EXPECT_EQ(px[255], 255);

  Handle raw = GetNamedResource(FOUR_CHAR("Rdat"), PSTR("raw"));
  ASSERT_NE(raw, nullptr);
  // Spaces between hex digits do not matter: "0a0b" counts as two bytes, which makes six in all.
  ASSERT_EQ(GetHandleSize(raw), 6);
  const UInt8 expected[] = {0x00, 0x01, 0xFE, 0xFF, 0x0A, 0x0B};
  EXPECT_EQ(memcmp(*raw, expected, 6), 0);
  short id = 0;
  // Outputs that are not wanted may be null. The id comes back negative, so it has to be kept as a
  // signed value.
  GetResInfo(raw, &id, nullptr, nullptr);
  EXPECT_EQ(id, -5);
}

// PlotIconID picks the icon family by the rectangle: ICN# for 32 pixels,
// ics# with its ics8 colours for 16.
TEST_F(Resources, PlotIconIDDrawsTheFamilyForTheSize) {
  OpenSample();
  ScratchPort port(40, 40);
  Rect large = {0, 0, 32, 32};
  ASSERT_EQ(PlotIconID(&large, kAlignNone, kTransformNone, 255), noErr);
  EXPECT_EQ(port.At(5, 0), 0x000000u);
  // A dot under a set mask bit is drawn white, not skipped.
  EXPECT_EQ(port.At(5, 5), 0xFFFFFFu);
  EXPECT_EQ(port.At(31, 31), 0x000000u);
  ScratchPort small(20, 20);
  RGBColor grey = {0x8000, 0x8000, 0x8000};
  // A grey background separates pixels the icon paints white from pixels it leaves alone; on a
  // white port the two would look the same.
  RGBBackColor(&grey);
  EraseRect(&small.port.portRect);
  Rect r16 = {0, 0, 16, 16};
  ASSERT_EQ(PlotIconID(&r16, kAlignNone, kTransformNone, 255), noErr);
  EXPECT_EQ(small.At(0, 0), SystemPaletteColour(35));
  EXPECT_EQ(small.At(8, 0), 0x000000u);
  EXPECT_EQ(small.At(4, 4), SystemPaletteColour(0));
  // The colour image has a 'k' at this spot, but the last row of the ics# mask is empty, so the
  // mask decides over the colour data.
  EXPECT_EQ(small.At(15, 15), 0x808080u);  // outside the mask: untouched
  EXPECT_EQ(PlotIconID(&r16, kAlignNone, kTransformNone, 999), resNotFound);
}

TEST_F(Resources, ColourCursorKeepsColoursAndABlackAndWhiteVersion) {
  OpenSample();
  CCrsrHandle c = GetCCursor(128);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ((*c)->crsrHotSpot.v, 1);
  EXPECT_EQ((*c)->crsrHotSpot.h, 2);
  // In the one-bit version black becomes 1 and white 0. Both have their mask bits set; a
  // transparent pixel has neither bit, which is how white and transparent rows differ.
  EXPECT_EQ(UInt16((*c)->crsr1Data[0]), 0xFFFF);  // black row
  EXPECT_EQ(UInt16((*c)->crsr1Data[1]), 0x0000);  // white row
  EXPECT_EQ(UInt16((*c)->crsrMask[1]), 0xFFFF);
  EXPECT_EQ(UInt16((*c)->crsrMask[3]), 0x0000);   // transparent row
  const UInt32 *pixels = reinterpret_cast<const UInt32 *>(*(*c)->crsrData);
  // Pixels are 32 bits with opacity in the top byte, 16 to a row. The red #FF2000 in row 2 is
  // stored as FF for opaque followed by FF2000; row 3 is transparent, so its top byte is 0.
  EXPECT_EQ(pixels[2 * 16], 0xFFFF2000u);
  EXPECT_EQ(pixels[3 * 16] >> 24, 0u);
  SetCCursor(c);
  Point hot;
  UInt16 rows[16];
  // HeadlessCursor reports the cursor now in force, so this checks that SetCCursor passed on both
  // the hot spot and the black and white rows.
  ASSERT_TRUE(HeadlessCursor(&hot, rows));
  EXPECT_EQ(hot.h, 2);
  EXPECT_EQ(rows[0], 0xFFFF);
  DisposeCCursor(c);
  EXPECT_EQ(GetCCursor(999), nullptr);
}

TEST_F(Resources, SearchChainAndCurrentFile) {
  short sample = OpenSample();
  EXPECT_EQ(CurResFile(), sample);
  // GetResource falls through to the System file; Get1Resource does not.
  EXPECT_NE(GetResource(FOUR_CHAR("CURS"), 4), nullptr);
  EXPECT_EQ(Get1Resource(FOUR_CHAR("CURS"), 4), nullptr);
  EXPECT_NE(Get1Resource(FOUR_CHAR("CURS"), 330), nullptr);
  EXPECT_EQ(Count1Resources(FOUR_CHAR("CURS")), 1);
  // One cursor is in the sample and four, ids 1 to 4, are in the System file. Count1Resources
  // above looks at the current file alone.
  EXPECT_EQ(CountResources(FOUR_CHAR("CURS")), 5);
  // UseResFile takes kSystemResFile to select the System file, but the reference reported for a
  // resource in it is one higher.
  EXPECT_EQ(HomeResFile(GetResource(FOUR_CHAR("CURS"), 4)), kSystemResFile + 1);
  UseResFile(kSystemResFile);
  // The search runs from the current file towards the System file and never back up, so the
  // sample's cursor is out of reach from here.
  EXPECT_EQ(GetResource(FOUR_CHAR("CURS"), 330), nullptr);
  UseResFile(sample);
  // An unknown reference sets an error and must leave the sample, selected just before, as the
  // current file.
  UseResFile(77);
  EXPECT_EQ(ResError(), resFNotFound);
  EXPECT_EQ(CurResFile(), sample);
}

TEST_F(Resources, HandlesAreSharedUntilReleasedOrDetached) {
  OpenSample();
  Handle a = GetResource(FOUR_CHAR("STR#"), 300);
  EXPECT_EQ(GetResource(FOUR_CHAR("STR#"), 300), a);
  EXPECT_TRUE(HGetState(a) & kHandleIsResourceMask);
  // Detaching makes the handle the caller's own: its data stays readable, but the map forgets it.
  // The next GetResource therefore loads a second copy, and GetResInfo no longer knows the first.
  DetachResource(a);
  EXPECT_FALSE(HGetState(a) & kHandleIsResourceMask);
  Handle b = GetResource(FOUR_CHAR("STR#"), 300);
  EXPECT_NE(b, a);
  EXPECT_EQ(GetHandleSize(a), GetHandleSize(b));
  GetResInfo(a, nullptr, nullptr, nullptr);
  EXPECT_EQ(ResError(), resNotFound);
  // The two copies end differently: the detached one is an ordinary handle for DisposeHandle,
  // while the attached one goes back through ReleaseResource, which also makes the handle invalid.
  DisposeHandle(a);
  ReleaseResource(b);
  EXPECT_FALSE(IsValidHandle(b));
  // Disposing a resource handle directly leaves the map consistent.
  Handle c = GetResource(FOUR_CHAR("STR#"), 300);
  DisposeHandle(c);
  Handle d = GetResource(FOUR_CHAR("STR#"), 300);
  // The new handle is tested for being valid, not for differing from c, since the memory manager
  // may hand out a freed handle again.
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(IsValidHandle(d));
  Str255 s;
  GetIndString(s, 300, 1);
  EXPECT_EQ(P(s), "first");
}

// A damaged image is refused as a whole; nothing of it is served.
TEST_F(Resources, DamagedImagesAreRefused) {
  static Compiled c = Compile(kSample, "damaged");
  // The undamaged image has to compile, or the refusals below would prove nothing.
  ASSERT_EQ(c.status, 0);
  struct Damage {
    const char *what;
    size_t keep;      // bytes kept (0 = all)
    size_t at;        // byte to overwrite (0 = none)
    unsigned char value;
  } damages[] = {
      {"truncated header", 6, 0, 0},
      {"truncated data", 0, 0, 0},
      {"bad magic", 0, 1, 'X'},
      {"entry count too large", 0, 11, 0x7F},
      {"data offset beyond the end", 0, 12 + 15, 0x7F},
  };
  for (const Damage &d : damages) {
    std::vector<unsigned char> img = c.image;
    // With keep and at both 0 the case means cutting three bytes off the end, which is the
    // "truncated data" row. Since at 0 means no overwrite, the table cannot damage byte 0, and the
    // bad magic case changes byte 1.
    if (d.keep) img.resize(d.keep);
    else if (!d.at) img.resize(img.size() - 3);
    if (d.at) img[d.at] = d.value;
    static std::vector<std::vector<unsigned char>> keep;  // stays valid like a real image
    // Growing the outer vector moves the inner ones without moving their bytes, so addresses
    // passed on in earlier rounds stay valid.
    keep.push_back(img);
    EXPECT_EQ(OpenResourceImage("bad", FOUR_CHAR("APPL"), keep.back().data(), long(keep.back().size())),
              kResFileNotOpened)
        << d.what;
    EXPECT_EQ(ResError(), mapReadErr) << d.what;
  }
  // A null pointer is refused whatever length comes with it.
  EXPECT_EQ(OpenResourceImage("null", FOUR_CHAR("APPL"), nullptr, 100), kResFileNotOpened);
}

TEST(ResourceCompiler, MessagesNameTheLineAndProblem) {
  struct Case {
    const char *text;
    const char *message;
  } cases[] = {
      {"resource 'STR#' 1 { strings { \"a\" }\n", "line 2"},
      {"resource 'CURS' 1 {\n  mask\n", "expects field 'image'"},
      {"resource 'CURS' 1 {\n image\n  ....\n", "row of 16 pixels"},
      {"resource 'STR ' 1 { text \"a\" }\nresource 'STR ' 1 { text \"b\" }\n", "defined again"},
      {"resource 'clut' 1 { seed 1 flags 0 colors { 0 #GG0000 } }", "colour"},
      {"resource 'STR ' 99999 { text \"a\" }", "resource id"},
      {"resource 'STR ' 1 { text \"\xe2\x98\x83\" }", "no Mac Roman"},
      {"resorce 'STR ' 1 { text \"a\" }", "expected 'resource'"},
      {"resource 'crsr' 1 { hotspot 0 0 colors { } image\n ...............z", "not in the palette"},
      {"resource 'ics8' 1 { colors { 'r' #FF0000 } image\n rrrrrrrrrrrrrrrr", "needs a palette index"},
  };
  int n = 0;
  for (const Case &c : cases) {
    // The counter gives each case its own folder, so an image or log left by one case cannot be
    // read for another.
    Compiled out = Compile(c.text, "bad" + std::to_string(n++));
    EXPECT_NE(out.status, 0) << c.text;
    EXPECT_NE(out.messages.find(c.message), std::string::npos) << c.text << " gave: " << out.messages;
  }
}

TEST(ResourceCompiler, EmptyInputGivesAnEmptyImage) {
  Compiled out = Compile("// nothing here\n", "empty");
  ASSERT_EQ(out.status, 0) << out.messages;
  // An empty image is not the same as no image: a null pointer is refused, while the bytes
  // compiled from a lone comment open as a valid file without resources.
  short ref = OpenResourceImage("empty", FOUR_CHAR("rsrc"), nullptr, 0);
  EXPECT_EQ(ref, kResFileNotOpened);
  // Copied into a static because the file stays open after this test and still refers to these
  // bytes.
  static std::vector<unsigned char> keep = out.image;
  ref = OpenResourceImage("empty", FOUR_CHAR("rsrc"), keep.data(), long(keep.size()));
  EXPECT_NE(ref, kResFileNotOpened);
  // Count1Resources asks the current file, so 0 also shows that opening an image makes it current:
  // the System file would give 4 and the sample 1.
  EXPECT_EQ(Count1Resources(FOUR_CHAR("CURS")), 0);
}
