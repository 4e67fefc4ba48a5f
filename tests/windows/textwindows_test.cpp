// Text windows on the headless host: the line index, the kinds and colours
// of lines, the eight slots, gzip files, space-group tables and scrolling.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "HeadlessTest.h"
#include "Windows.h"
#include "model/layers.h"
#include "model/session.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "support/dialogs.h"
#include "support/fixtures.h"
#include "support/layer_state.h"
#include "windows/messages.h"
#include "windows/textwindows.h"
#include "windows/windowslots.h"

namespace {

// Binary mode keeps the line ends exactly as given. A failed ASSERT_NE leaves only this helper,
// not the calling test.
void WriteFile(const std::string &path, const std::string &text) {
  FILE *f = fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  fwrite(text.data(), 1, text.size(), f);
  fclose(f);
}

// The slots and their count are globals, so each test must close its windows or the next one in
// the process would inherit them.
class TextWindows : public testing::Test {
 protected:
  void SetUp() override { folder = ResetLayerState("textwindows"); }
  void TearDown() override {
    for (short slot = 0; slot < kTextWindowCount; slot++) CloseTextWindow(slot);
    textWindowCount = 0;
  }
  // Opens path as the menus do; 0 opened.
  short Open(const std::string &path) {
    // OpenTextWindow gets its path from the global pathBuffer and, as its argument, the count with
    // the new window included. So the count goes up before the call and must come back down on
    // failure.
    snprintf(pathBuffer, sizeof pathBuffer, "%s", path.c_str());
    textWindowCount++;
    short failed = OpenTextWindow(uint16_t(textWindowCount));
    if (failed) textWindowCount--;
    return failed;
  }
  // Reads through the window's own index, so a wrong offset shows up as wrong text.
  std::vector<std::string> Lines(short slot) {
    std::vector<std::string> lines;
    char buf[kLineSize];
    for (int32_t i = 0; i < textFiles[slot].count; i++) {
      ReadTextWindowLine(&textFiles[slot], i, buf);
      lines.push_back(buf);
    }
    return lines;
  }
  std::string folder;
};

TEST_F(TextWindows, LinesEndedByLfCrOrCrLfAreIndexedAlikeAndAnUnterminatedLastLineCounts) {
  std::string path = folder + "/mixed.txt";
  // The seven lines start at 0, 4, 8, 15, 16, 21 and 22: CR LF ends one line, while the LF after
  // it and the second CR in a row each end an empty one.
  WriteFile(path, "one\ntwo\rthree\r\n\nfive\r\rseven");
  ASSERT_EQ(Open(path), 0);
  EXPECT_EQ(Lines(0), (std::vector<std::string>{"one", "two", "three", "", "five", "", "seven"}));
  EXPECT_EQ(textFiles[0].offsets[textFiles[0].count], 27);  // the end of the file
}

TEST_F(TextWindows, AFileOf4500LinesIsIndexedCompletelyAsTheTableGrows) {
  std::string path = folder + "/long.txt", text;
  for (int i = 0; i < 4500; i++) text += "line " + std::to_string(i) + "\n";
  WriteFile(path, text);
  FILE *f = fopen(path.c_str(), "rb");
  int32_t *offsets = nullptr, count = 0;
  // The caller owns the table and must free it. It holds count + 1 entries: 4500 line starts and
  // the file's length.
  EXPECT_EQ(IndexTextLines(f, kTextOffsetBlock, &offsets, &count), 0);
  fclose(f);
  ASSERT_EQ(count, 4500);
  EXPECT_EQ(offsets[4499], int32_t(text.size() - std::string("line 4499\n").size()));
  EXPECT_EQ(offsets[4500], int32_t(text.size()));
  free(offsets);
  ASSERT_EQ(Open(path), 0);
  EXPECT_EQ(Lines(0).back(), "line 4499");
  // The scroll bar's end shows the last lines.
  ScrollTextWindowByKey(0, 4);
  // Keys 4, 11 and 1 go to the end, back by one windowful and to the first line. With 40 visible
  // rows, say, firstVisible would be 4460, 4420 and 0.
  EXPECT_EQ(textFiles[0].firstVisible, 4500 - int32_t(textWindows[0].visibleRows));
  ScrollTextWindowByKey(0, 11);
  EXPECT_EQ(textFiles[0].firstVisible, 4500 - 2 * int32_t(textWindows[0].visibleRows));
  ScrollTextWindowByKey(0, 1);
  EXPECT_EQ(textFiles[0].firstVisible, 0);
}

// Case matters and text may follow the tag: "#Loop 12" and "#LOOP" are different kinds, and
// "#loop" is plain.
TEST_F(TextWindows, TheFirstLineGivesTheKind) {
  struct {
    const char *line;
    int16_t kind;
  } cases[] = {{"#Loop 12", kTextDatabaseLoops}, {"#LOOP", kTextPhiPsiLoops}, {"#SYMOP", kTextSymmetry},
               {"#FRAGMENTS 3 20", kTextFragments}, {"#loop", kTextPlain}, {"HEADER", kTextPlain}, {"", kTextPlain}};
  for (const auto &c : cases) EXPECT_EQ(TextKindOfLine(c.line), c.kind) << c.line;
}

TEST_F(TextWindows, LinesTakeTheColourOfTheirRecordType) {
  const RGBColor red = {0xFFFF, 0, 0}, blue = {16000, 21000, 0xFFFF}, grey = {0x6666, 0x6666, 0x6666},
                 orange = {0xFFFF, 32768, 0}, black = {0, 0, 0};
  // skip is 1 for the lines that begin with '/' or '|' and 0 for the others. The REMARK number
  // counts too: 2 is red, 3 black.
  struct {
    const char *line;
    RGBColor colour;
    short skip;
  } cases[] = {
      {"HELIX    1   1 ILE A   23  GLU A   34", red, 0}, {"HEADER    CHROMOSOMAL PROTEIN", blue, 0},
      {"ATOM      1  N   MET A   1", grey, 0},           {"CRYST1   50.840   42.770", red, 0},
      {"SHEET    1   A 5 GLY A  10", orange, 0},         {"SEQRES   1 A   76  MET GLN", blue, 0},
      {"REMARK   2 RESOLUTION. 1.80 ANGSTROMS.", red, 0}, {"REMARK   3 REFINEMENT.", black, 0},
      {"/19 P212121   P 21 21 21", red, 1},                {"|   3 operators", blue, 1},
      {"HETATM  603  O   HOH", black, 0},                 {"", black, 0}};
  for (const auto &c : cases) {
    RGBColor colour;
    short skip;
    TextLineColour(c.line, &colour, &skip);
    EXPECT_EQ(colour.red, c.colour.red) << c.line;
    EXPECT_EQ(colour.green, c.colour.green) << c.line;
    EXPECT_EQ(colour.blue, c.colour.blue) << c.line;
    EXPECT_EQ(skip, c.skip) << c.line;
  }
}

TEST_F(TextWindows, ANinthWindowIsRefusedAndClosingOneAllowsItAgain) {
  std::string path = folder + "/a.txt";
  WriteFile(path, "a\n");
  for (int i = 0; i < kTextWindowCount; i++) ASSERT_EQ(Open(path), 0) << i;
  ResetHeadlessDialogs();
  EXPECT_EQ(Open(path), 1);
  ShowWaitingMessages();  // said once the command is over
  EXPECT_EQ(shownMessages,
            std::vector<std::string>{"Sorry can't open antother text window. Close some text windows first."});
  // Open had raised the count past the limit for the refused call and took it back.
  EXPECT_EQ(textWindowCount, kTextWindowCount);
  // Closing a middle slot leaves a gap, so the next window must go to index 5 although the count
  // passed to OpenTextWindow is then kTextWindowCount.
  CloseTextWindow(5);
  EXPECT_EQ(textWindowCount, kTextWindowCount - 1);
  EXPECT_EQ(textWindows[5].window, nullptr);
  EXPECT_EQ(textFiles[5].file, nullptr);
  EXPECT_EQ(Open(path), 0);
  EXPECT_NE(textWindows[5].window, nullptr) << "the free slot is taken again";
}

TEST_F(TextWindows, AFileThatCannotBeOpenedLeavesTheSlotFree) {
  ResetHeadlessDialogs();
  EXPECT_EQ(Open(folder + "/missing.txt"), 1);
  EXPECT_EQ(shownMessages, std::vector<std::string>{"Can't open file:  " + folder + "/missing.txt"});
  EXPECT_EQ(textWindowCount, 0);
  EXPECT_EQ(textWindows[0].window, nullptr);
}

TEST_F(TextWindows, AGzipFileIsShownUnpackedFromTempfileAsc) {
  std::string path = folder + "/help.hlp.gz";
  gzFile gz = gzopen(path.c_str(), "wb");
  ASSERT_NE(gz, nullptr);
  gzputs(gz, "packed help\nsecond line\n");
  gzclose(gz);
  ASSERT_EQ(Open(path), 0);
  EXPECT_EQ(Lines(0), (std::vector<std::string>{"packed help", "second line"}));
  FILE *f = fopen((folder + "/tempfile.asc").c_str(), "rb");
  ASSERT_NE(f, nullptr) << "the unpacked text is in the user folder";
  fclose(f);
}

TEST_F(TextWindows, ALineLongerThanTheLineBufferIsCutAndBoundsTheWidth) {
  std::string path = folder + "/wide.txt";
  WriteFile(path, std::string(5000, 'w') + "\nshort\n");
  ASSERT_EQ(Open(path), 0);
  std::vector<std::string> lines = Lines(0);
  // One byte of the buffer goes to the terminating NUL. The next line is still whole, since it is
  // read by its index and not from where the cut one stopped.
  EXPECT_EQ(lines[0].size(), size_t(kLineSize - 1));
  EXPECT_EQ(lines[1], "short");
  EXPECT_EQ(TextWindowColumns(&textFiles[0]), kLineSize - 1);
  DrawTextWindow(0, 0);  // draws what fits without reading past the buffer
}

TEST_F(TextWindows, ASymmetryTableOpensAtTheLayersSpaceGroup) {
  ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
  for (short slot = 0; slot < kTextWindowCount; slot++) CloseTextWindow(slot);  // the load's log
  layerTable[0].spaceGroup = 19;
  MakeDataPath("_stuff_", nullptr, "crystsym.txt");
  // Open takes a std::string, so the path is copied out of pathBuffer before snprintf writes into
  // that same buffer.
  ASSERT_EQ(Open(pathBuffer), 0);
  ASSERT_EQ(textFiles[0].kind, kTextSymmetry);
  char line[kLineSize];
  ReadTextWindowLine(&textFiles[0], textFiles[0].firstVisible, line);
  // rfind from position 0 is a prefix test, and the blank after 19 keeps a line such as "/190 "
  // from passing.
  EXPECT_EQ(std::string(line).rfind("/19 ", 0), 0u) << line;
  EXPECT_EQ(GetControlValue(textWindows[0].vScroll),
            short(long(textFiles[0].firstVisible) * 10000 / textFiles[0].largestFirst));
  // By the CRYST1 symbol when the layer has no number.
  CloseTextWindow(0);
  layerTable[0].spaceGroup = 0;
  // Without a symbol here the fallback would have nothing to look for.
  ASSERT_NE(layerTable[0].cryst1[0], 0);
  ASSERT_EQ(Open(pathBuffer), 0);
  ReadTextWindowLine(&textFiles[0], textFiles[0].firstVisible, line);
  EXPECT_NE(std::string(line).find("P212121"), std::string::npos) << line;
}

TEST_F(TextWindows, AShortSymmetryTableNeverDividesByZero) {
  ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
  for (short slot = 0; slot < kTextWindowCount; slot++) CloseTextWindow(slot);
  layerTable[0].spaceGroup = 19;
  std::string path = folder + "/short.txt";
  WriteFile(path, "#SYMOP\n/19 P212121\n|   3 operators\n-X+1/2,-Y,Z+1/2\n");
  ResetHeadlessDialogs();
  ASSERT_EQ(Open(path), 0);
  // All four lines fit in the window, so largestFirst is 0 and firstVisible * 10000 / largestFirst
  // would divide by it. The "/19" line is at index 1, yet firstVisible stays 0.
  EXPECT_EQ(textFiles[0].largestFirst, 0);
  EXPECT_EQ(textFiles[0].firstVisible, 0);
  EXPECT_TRUE(shownMessages.empty());
  ScrollTextWindowByKey(0, 12);
  ScrollTextWindowLines(0, 3);
  EXPECT_EQ(textFiles[0].firstVisible, 0);
}

TEST_F(TextWindows, TheLayersOwnFileOpensFromTheToolWindowCall) {
  ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
  // Closing the load's log frees slot 0, which Lines(0) reads below, and leaves the layer's file
  // as the only title.
  for (short slot = 0; slot < kTextWindowCount; slot++) CloseTextWindow(slot);
  OpenLayerFileText();
  EXPECT_EQ(TextWindowTitles(), std::vector<std::string>{layerTable[0].path});
  EXPECT_EQ(Lines(0)[0].rfind("HEADER", 0), 0u);
}

}  // namespace
