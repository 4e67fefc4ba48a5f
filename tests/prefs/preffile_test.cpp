// The preference file: the section tables against the settings table, a full
// round trip of every stored setting, older versions, line ends, damaged and
// hostile files, and what reading does beyond storing values.
#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/resource.h>
#include <csignal>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>
#include "model/layers.h"
#include "model/records.h"
#include "model/settings.h"
#include "prefs/preffile.h"
#include "prefs/prefsections.h"
#include "support/dialogs.h"
#include "support/fixtures.h"
#include "support/layer_state.h"
#include "windows/messages.h"
#include "windows/windowslots.h"

namespace {

// Where each section starts in a written file: the empty first line, then per
// section (an empty line,) its header and its value lines.
int HeaderIndex(int section) {
  int index = 1;
  for (int s = 0; s < section; s++) index += prefSections[s].lineCount + 2;
  return index;
}
// File line (0-based) of value line `line` (1-based) of a section.
int ValueIndex(int section, int line) { return HeaderIndex(section) + line; }

int CountEntries(const std::string &folder) {
  int n = 0;
  if (DIR *d = opendir(folder.c_str())) {
    while (struct dirent *e = readdir(d))
      if (strcmp(e->d_name, ".") && strcmp(e->d_name, "..")) n++;
    closedir(d);
  }
  return n;
}

std::vector<std::string> SplitLines(const std::string &text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); i++) {
    if (text[i] == '\n') {
      lines.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

std::string JoinLines(const std::vector<std::string> &lines, const char *end = "\n") {
  std::string text;
  for (const std::string &l : lines) text += l + end;
  return text;
}

// Every setting the file holds (by the storage of its row), with the first
// section that holds it.
std::map<const SettingRow *, int> StoredSettings() {
  std::map<const SettingRow *, int> stored;
  for (int s = 0; s < kPrefSectionCount; s++) {
    const PrefSection &sec = prefSections[s];
    for (int i = 0; i < sec.rowCount; i++) {
      const PrefLine &l = sec.lines[i];
      if (l.encoding != kPrefNumber && l.encoding != kPrefColour && l.encoding != kPrefText &&
          l.encoding != kPrefBit)
        continue;
      const SettingRow *row = PrefSettingRow(l.setting);
      if (row) stored.emplace(row, s);
    }
  }
  return stored;
}

struct WindowPlace {
  WindowSlot *slot;
  int section;  // where its rectangle is stored
};
const WindowPlace kPlaces[] = {
    {&alignWindowSlot, 1}, {&ramaWindowSlot, 1}, {&controlPanelSlot, 1}, {&textWindows[0], 3},
    {&layersInfoSlot, 4},  {&edmInfoSlot, 5},    {&cavitiesSlot, 7},     {&toolbarSlot, 7},
    {&graphicWindowSlot, 7},
};

class PrefFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    user = ResetLayerState("prefs");
    path = user + "/Default.prf";
  }
  void TearDown() override { lastLayerIndex = -1; }

  std::string WriteDefaultText() {
    EXPECT_EQ(WritePreferences(path.c_str()), 0);
    return ReadWholeFile(path);
  }
  // Writes text and reads it over the current settings.
  short ReadText(const std::string &text) {
    WriteWholeFile(path, text);
    return ReadPreferences(path.c_str());
  }
  // The default file with some value lines replaced.
  std::string EditedDefault(std::initializer_list<std::tuple<int, int, const char *>> edits) {
    std::vector<std::string> lines = SplitLines(WriteDefaultText());
    for (const auto &e : edits) lines[ValueIndex(std::get<0>(e), std::get<1>(e))] = std::get<2>(e);
    return JoinLines(lines);
  }

  std::string user, path;
};

// A value no default has, that survives 3 decimals and every check.
void SetNonDefault(const SettingRow &row) {
  void *p = SettingAddress(row);
  ASSERT_NE(p, nullptr) << row.name;
  if (row.type == kSetColour) {
    *static_cast<RGBColor *>(p) = {1000, 32767, 65535};
  } else if (row.type == kSetText) {
    std::string name = row.name;
    std::string value = name == "serverSettings.address" ? "10.1.2.3"
                        : name == "matrixFileName"       ? "blosum62.txt"
                        : name == "localPdbPath"         ? "/data/pdb/" + std::string(900, 'x')
                                                         : "t:" + name;
    value = value.substr(0, row.capacity - 1);
    strcpy(static_cast<char *>(p), value.c_str());
  } else if (row.type == kSetU8) {
    SetSettingValue(row, SettingValue(row) ? 0 : 1);
  } else if (row.type == kSetFloat || row.type == kSetDouble) {
    SetSettingValue(row, SettingValue(row) + 1.25);
  } else {
    SetSettingValue(row, SettingValue(row) + 3);
  }
}

// What 3 decimals of a fraction of 65535 give back, to the nearest unit.
uint16_t ColourBack(uint16_t c) {
  char text[32];
  snprintf(text, sizeof text, "%.3f", c / 65535.0);
  return uint16_t(std::floor(atof(text) * 65535.0 + 0.5));
}

// throughFile: the value was written and read back, so colours are to thousandths.
void ExpectSame(const SettingRow &row, const std::vector<char> &saved, bool throughFile = true) {
  const void *p = SettingAddress(row);
  if (row.type == kSetColour) {
    RGBColor before;
    memcpy(&before, saved.data(), sizeof before);
    const RGBColor *c = static_cast<const RGBColor *>(p);
    auto back = [&](uint16_t v) { return throughFile ? ColourBack(v) : v; };
    EXPECT_EQ(c->red, back(before.red)) << row.name;
    EXPECT_EQ(c->green, back(before.green)) << row.name;
    EXPECT_EQ(c->blue, back(before.blue)) << row.name;
  } else if (row.type == kSetText) {
    EXPECT_STREQ(static_cast<const char *>(p), saved.data()) << row.name;
  } else {
    double before;
    memcpy(&before, saved.data(), sizeof before);
    EXPECT_NEAR(SettingValue(row), before, 0.0005) << row.name;
  }
}

std::vector<char> Snapshot(const SettingRow &row) {
  const void *p = SettingAddress(row);
  if (row.type == kSetColour) {
    std::vector<char> v(sizeof(RGBColor));
    memcpy(v.data(), p, sizeof(RGBColor));
    return v;
  }
  if (row.type == kSetText) {
    const char *t = static_cast<const char *>(p);
    return std::vector<char>(t, t + strlen(t) + 1);
  }
  double d = SettingValue(row);
  std::vector<char> v(sizeof d);
  memcpy(v.data(), &d, sizeof d);
  return v;
}

// Window places that keep every rule, unlike the defaults.
void MoveWindows() {
  short k = 0;
  for (const WindowPlace &w : kPlaces) {
    k++;
    w.slot->savedTop = short(10 + k);
    w.slot->savedLeft = short(20 + k);
    w.slot->rect.right = short(100 + k);
    w.slot->rect.bottom = short(50 + k);
    w.slot->stereoTop = short(5 + k);
    w.slot->stereoRect.right = short(90 + k);
    w.slot->stereoRect.bottom = short(40 + k);
  }
  toolbarSlot.rect.right = 670;  // sizes the reader forces
  toolbarSlot.rect.bottom = 55;
  controlPanelSlot.rect.right = 185;
}

void ExpectSlot(const WindowSlot &a, const WindowSlot &b, const char *what) {
  EXPECT_EQ(a.savedTop, b.savedTop) << what;
  EXPECT_EQ(a.savedLeft, b.savedLeft) << what;
  EXPECT_EQ(a.rect.right, b.rect.right) << what;
  EXPECT_EQ(a.rect.bottom, b.rect.bottom) << what;
}

TEST_F(PrefFileTest, EveryRowNamesAStoredSettingOfItsEncoding) {
  int total = 0;
  std::set<std::string> tags;
  for (const PrefSection &s : prefSections) {
    int lines = 0;
    for (int i = 0; i < s.rowCount; i++) {
      const PrefLine &l = s.lines[i];
      lines += PrefLineCount(l);
      if (!l.setting) {
        EXPECT_TRUE(l.encoding != kPrefNumber && l.encoding != kPrefText && l.encoding != kPrefBit &&
                    l.encoding != kPrefColour) << s.tag << " row " << i;
        continue;
      }
      const SettingRow *row = PrefSettingRow(l.setting);
      ASSERT_NE(row, nullptr) << l.setting;
      EXPECT_NE(SettingAddress(*row), nullptr) << l.setting;
      switch (l.encoding) {
        case kPrefColour: case kPrefReservedColour: EXPECT_EQ(row->type, kSetColour) << l.setting; break;
        case kPrefText: EXPECT_EQ(row->type, kSetText) << l.setting; break;
        default: EXPECT_TRUE(row->type != kSetColour && row->type != kSetText) << l.setting; break;
      }
      if (l.encoding == kPrefBit) EXPECT_TRUE(row->type == kSetU8 || row->type == kSetU16) << l.setting;
    }
    EXPECT_EQ(lines, s.lineCount) << s.tag;
    total += lines;
    tags.insert(std::string(s.tag, s.tagLength));
  }
  EXPECT_EQ(total, 519);
  EXPECT_EQ(tags.size(), 8u);
}

TEST_F(PrefFileTest, TheDefaultFileHas535LinesAndItsHeadersInPlace) {
  std::string text = WriteDefaultText();
  std::vector<std::string> lines = SplitLines(text);
  ASSERT_EQ(lines.size(), 535u);
  EXPECT_EQ(text.back(), '\n');
  EXPECT_EQ(lines[0], "");
  const char *headers[] = {"QORTA1.3", "QORTA2.0", "QORTA2.2", "QORTA2.3",
                           "QORTA2.6", "QORTA2.61", "QORTA3.1", "QORTA3.2"};
  for (int s = 0; s < kPrefSectionCount; s++) {
    EXPECT_EQ(lines[HeaderIndex(s)], std::string(headers[s]) + " Preferences");
    if (s > 0) EXPECT_EQ(lines[HeaderIndex(s) - 1], "");
  }
  // A few values as the file shows them.
  EXPECT_EQ(lines[ValueIndex(0, 1)], "10000");      // motionLineLimit
  EXPECT_EQ(lines[ValueIndex(0, 6)], "1");          // copy of line 5
  EXPECT_EQ(lines[ValueIndex(0, 8)], "1.200");      // hbondMinDistH
  EXPECT_EQ(lines[ValueIndex(0, 45)], "0.000");     // background red
  EXPECT_EQ(lines[ValueIndex(0, 47)], "0.125");     // background blue 8192
  EXPECT_EQ(lines[ValueIndex(1, 32)], "$");         // empty user name
  EXPECT_EQ(lines[ValueIndex(1, 49)], lines[ValueIndex(1, 50)]);  // copies of line 49
  EXPECT_EQ(lines[ValueIndex(1, 49)], lines[ValueIndex(1, 53)]);
  EXPECT_EQ(lines[ValueIndex(5, 6)], "1");          // force-field bonds
  EXPECT_EQ(lines[ValueIndex(5, 10)], "1");         // non-bonded
  EXPECT_EQ(lines[ValueIndex(6, 18)], "default.txt");
  EXPECT_EQ(lines[ValueIndex(7, 125)], lines[ValueIndex(7, 124)]);
  EXPECT_EQ(lines[ValueIndex(7, 126)], "0.0.0.0");
  EXPECT_EQ(lines[ValueIndex(7, 130)], "$");
}

TEST_F(PrefFileTest, EveryStoredSettingSurvivesAWriteAndARead) {
  auto stored = StoredSettings();
  for (auto &s : stored) SetNonDefault(*s.first);
  forceFieldTerms = 0x1 | 0x8 | 0x40 | 0x80;
  emTerms = 0x2 | 0x20;
  emReportFlags = 0x8;
  hardwareStereo = 3;
  MoveWindows();
  std::map<const SettingRow *, std::vector<char>> before;
  for (auto &s : stored) before[s.first] = Snapshot(*s.first);
  WindowSlot slots[9];
  for (int i = 0; i < 9; i++) slots[i] = *kPlaces[i].slot;

  ASSERT_EQ(WritePreferences(path.c_str()), 0);
  ASSERT_EQ(InitDefaults(), 1);
  ASSERT_EQ(ReadPreferences(path.c_str()), 0);

  for (auto &s : stored) ExpectSame(*s.first, before[s.first]);
  for (int i = 0; i < 9; i++) {
    ExpectSlot(*kPlaces[i].slot, slots[i], "window");
    EXPECT_EQ(kPlaces[i].slot->stereoTop, slots[i].stereoTop);
    EXPECT_EQ(kPlaces[i].slot->stereoRect.right, slots[i].stereoRect.right);
    EXPECT_EQ(kPlaces[i].slot->stereoRect.bottom, slots[i].stereoRect.bottom);
  }
  EXPECT_EQ(strlen(localPdbPath), 910u);  // longer than the former 512-byte line
}

TEST_F(PrefFileTest, ColourComponentsComeBackToThousandths) {
  labelColour = {1000, 65535, 0};
  ASSERT_EQ(WritePreferences(path.c_str()), 0);
  ASSERT_EQ(InitDefaults(), 1);
  ASSERT_EQ(ReadPreferences(path.c_str()), 0);
  EXPECT_EQ(labelColour.red, 983);
  EXPECT_EQ(labelColour.green, 65535);
  EXPECT_EQ(labelColour.blue, 0);
}

// A file of an older version ends after its newest section: the settings of
// the later sections keep their values.
TEST_F(PrefFileTest, OlderVersionsReadWithTheRestLeftAtDefaults) {
  auto stored = StoredSettings();
  for (int sections = 1; sections < kPrefSectionCount; sections++) {
    SCOPED_TRACE(prefSections[sections - 1].tag);
    ASSERT_EQ(InitDefaults(), 1);
    std::map<const SettingRow *, std::vector<char>> defaults;
    for (auto &s : stored) defaults[s.first] = Snapshot(*s.first);
    for (auto &s : stored) SetNonDefault(*s.first);
    forceFieldTerms = 0x1;
    MoveWindows();
    std::map<const SettingRow *, std::vector<char>> changed;
    for (auto &s : stored) changed[s.first] = Snapshot(*s.first);
    WindowSlot layersInfo = layersInfoSlot;
    std::vector<std::string> lines = SplitLines(WriteDefaultText());
    lines.resize(size_t(HeaderIndex(sections) - 1));

    ASSERT_EQ(InitDefaults(), 1);
    WindowSlot layersInfoDefault = layersInfoSlot;
    ASSERT_EQ(ReadText(JoinLines(lines)), 0);
    for (auto &s : stored) {
      bool read = s.second < sections;
      ExpectSame(*s.first, read ? changed[s.first] : defaults[s.first], read);
    }
    EXPECT_EQ(forceFieldTerms, sections > 5 ? 0x1 : 239);
    ExpectSlot(layersInfoSlot, sections > 4 ? layersInfo : layersInfoDefault, "Layers Infos");
  }
}

// Any of CR, LF and CR LF ends a line: files saved on other systems read whole.
TEST_F(PrefFileTest, CrAndCrLfFilesReadAllSections) {
  for (const char *end : {"\r", "\r\n"}) {
    SCOPED_TRACE(end[1] ? "CR LF" : "CR");
    ASSERT_EQ(InitDefaults(), 1);
    localPdbPath[0] = 0;
    snprintf(localPdbPath, sizeof localPdbPath, "/pdb/local");
    rockFrameDelay = 250;
    labelDecimals = 3;
    std::string text = JoinLines(SplitLines(WriteDefaultText()), end);
    ASSERT_EQ(InitDefaults(), 1);
    ASSERT_EQ(ReadText(text), 0);
    EXPECT_EQ(labelDecimals, 3);                 // first section
    EXPECT_EQ(rockFrameDelay, 250);              // seventh
    EXPECT_STREQ(localPdbPath, "/pdb/local");    // last line of the last
  }
}

TEST_F(PrefFileTest, FilesThatAreNotPreferencesAreRefusedUntouched) {
  std::string good = WriteDefaultText();
  std::vector<std::string> lines = SplitLines(good);
  struct Case {
    const char *what;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"header on the first line", JoinLines(std::vector<std::string>(lines.begin() + 1, lines.end()))},
      {"other header", "\nQORTA9.9 Preferences\n1\n"},
      {"no line end after the header", "\nQORTA1.3 Preferences"},
      {"binary", std::string("\0\xff\x01QORTA1.3\n", 12)},
  };
  for (const Case &c : cases) {
    ASSERT_EQ(InitDefaults(), 1);
    EXPECT_EQ(ReadText(c.text), 1) << c.what;
    EXPECT_EQ(motionLineLimit, 10000u) << c.what;
  }
  EXPECT_EQ(ReadPreferences((user + "/missing.prf").c_str()), 1);
  // Any first line will do as long as the second is the header.
  lines[0] = "written by hand";
  lines[ValueIndex(0, 1)] = "777";
  EXPECT_EQ(ReadText(JoinLines(lines)), 0);
  EXPECT_EQ(motionLineLimit, 777u);
}

TEST_F(PrefFileTest, ATruncatedFileKeepsWhatItHeld) {
  std::string text = EditedDefault({{1, 1, "150"}, {1, 24, "12345"}, {1, 25, "99"}});
  // Cut in the middle of line 24 of "QORTA2.0": the unfinished line is not taken.
  std::vector<std::string> lines = SplitLines(text);
  std::string cut = JoinLines(std::vector<std::string>(lines.begin(), lines.begin() + ValueIndex(1, 24))) + "123";
  ASSERT_EQ(InitDefaults(), 1);
  EXPECT_EQ(ReadText(cut), 0);
  EXPECT_EQ(caSizePercent, 150);
  EXPECT_EQ(gapOpenPenalty, 6);
  EXPECT_EQ(gapExtendPenalty, 4);
  EXPECT_EQ(ribbonSettings->strands, 5);  // later sections untouched
}

TEST_F(PrefFileTest, LineContentsAndEmptyLines) {
  struct Case {
    const char *line;
    int16_t value;
  } cases[] = {{"$", 100},      {"$12", 100},  {"letters", 100},  // not whole integers: the default stays
               {"42abc", 100}, {"  -7", -7}, {"70000", 100}};      // nor one the setting cannot hold
  for (const Case &c : cases) {
    ASSERT_EQ(InitDefaults(), 1);
    ASSERT_EQ(ReadText(EditedDefault({{1, 1, c.line}})), 0);
    EXPECT_EQ(caSizePercent, c.value) << c.line;
    EXPECT_EQ(gapOpenPenalty, 6) << c.line;
  }
  // One empty line after a value line is part of its line end; a second is a value.
  std::vector<std::string> lines = SplitLines(EditedDefault({{1, 24, "8"}, {1, 25, "9"}}));
  ASSERT_EQ(InitDefaults(), 1);
  lines.insert(lines.begin() + ValueIndex(1, 24), "");
  ASSERT_EQ(ReadText(JoinLines(lines)), 0);
  EXPECT_EQ(gapOpenPenalty, 8);
  EXPECT_EQ(gapExtendPenalty, 9);
  lines.insert(lines.begin() + ValueIndex(1, 24), "");
  ASSERT_EQ(InitDefaults(), 1);
  ASSERT_EQ(ReadText(JoinLines(lines)), 0);
  EXPECT_EQ(gapOpenPenalty, 6);  // the empty value line left out
  EXPECT_EQ(gapExtendPenalty, 8);
}

TEST_F(PrefFileTest, OverLongLinesAreCutToTheirRoomAndKeepTheLinesInStep) {
  std::string longPage(600, 'p');
  std::string longNumber(3000, '7');
  std::string longPath(1500, 'd');
  ASSERT_EQ(InitDefaults(), 1);
  ASSERT_EQ(ReadText(EditedDefault({{1, 30, longPage.c_str()},
                                    {1, 31, "http://templates"},
                                    {0, 20, longNumber.c_str()},
                                    {0, 21, "0"},
                                    {6, 18, (std::string(300, 'm') + ".txt").c_str()},
                                    {6, 19, "1"},
                                    {7, 129, "7"},
                                    {7, 130, ("/" + longPath).c_str()}})),
            0);
  EXPECT_EQ(std::string(modelServiceSettings->requestPage), longPage.substr(0, 255));
  EXPECT_STREQ(modelServiceSettings->templatePage, "http://templates");
  EXPECT_EQ(showSplash, 0);
  EXPECT_STREQ(matrixFileName, "default.txt");  // a cut name would name another file
  EXPECT_EQ(alignWindowWasOpen, 1);
  EXPECT_EQ(loadLogFlags, 7u);
  EXPECT_EQ(strlen(localPdbPath), sizeof localPdbPath - 1);
}

TEST_F(PrefFileTest, ForceFieldAndMinimisationBitSets) {
  struct Case {
    const char *line;
    bool set;
  } cases[] = {{"1", true}, {"2", true}, {"256", false}, {"0", false}, {"$", false}};
  for (const Case &c : cases) {
    ASSERT_EQ(InitDefaults(), 1);
    forceFieldTerms = 0x10;
    ASSERT_EQ(ReadText(EditedDefault({{5, 6, c.line}, {5, 7, "0"}, {5, 8, "0"}, {5, 9, "0"},
                                      {5, 10, "0"}, {5, 11, "0"}, {5, 13, "0"}})),
              0);
    EXPECT_EQ(forceFieldTerms, c.set ? 0x1 : 0) << c.line;  // 0x10 cleared by the section
  }
  // A file that ends after line 5 of "QORTA2.61" leaves every term off.
  std::vector<std::string> lines = SplitLines(WriteDefaultText());
  lines.resize(size_t(ValueIndex(5, 5) + 1));
  ASSERT_EQ(InitDefaults(), 1);
  ASSERT_EQ(ReadText(JoinLines(lines)), 0);
  EXPECT_EQ(forceFieldTerms, 0);
  // The C-alpha flag is bit 0x800 of the word emReportFlags:emTerms.
  emReportFlags = 0x8;
  emTerms = 0x41;
  lines = SplitLines(WriteDefaultText());
  EXPECT_EQ(lines[ValueIndex(7, 51)], "1");
  EXPECT_EQ(lines[ValueIndex(7, 52)], "1");
  EXPECT_EQ(lines[ValueIndex(7, 53)], "0");
  EXPECT_EQ(lines[ValueIndex(7, 57)], "1");
  emReportFlags = 0xF0;
  emTerms = 0x10;
  ASSERT_EQ(ReadText(JoinLines(lines)), 0);
  EXPECT_EQ(emReportFlags, 0x8);
  EXPECT_EQ(emTerms, 0x41);
}

// A place reaching past this screen is one of a larger screen, and stays the
// user's: the window is brought onto the screen when it opens.  A place no
// screen has is refused.
TEST_F(PrefFileTest, WindowPlacesKeepTheScreenRule) {
  const int W = screenWidth, H = screenHeight;
  struct Case {
    const char *what;
    int top, left, width, height;
    bool taken;
  } cases[] = {
      {"inside", 30, 40, 200, 100, true},
      {"top -8", -8, 40, 200, 100, true},
      {"top -9", -9, 40, 200, 100, false},
      {"right edge", 30, W - 8 - 200, 200, 100, true},
      {"right inside", 30, W - 9 - 200, 200, 100, true},
      {"bottom edge", H - 8 - 100, 40, 200, 100, true},
      {"a larger screen's", 1500, 2300, 900, 700, true},
      {"beyond any screen", 30, 16300, 200, 100, false},
      {"below any screen", 16300, 40, 200, 100, false},
  };
  for (const Case &c : cases) {
    ASSERT_EQ(InitDefaults(), 1);
    WindowSlot before = alignWindowSlot;
    std::string t = std::to_string(c.top), l = std::to_string(c.left), w = std::to_string(c.width),
                h = std::to_string(c.height);
    ASSERT_EQ(ReadText(EditedDefault({{1, 38, t.c_str()}, {1, 39, l.c_str()}, {1, 40, w.c_str()},
                                      {1, 41, h.c_str()}})),
              0);
    if (c.taken) {
      EXPECT_EQ(alignWindowSlot.savedTop, c.top) << c.what;
      EXPECT_EQ(alignWindowSlot.savedLeft, c.left) << c.what;
      EXPECT_EQ(alignWindowSlot.rect.right, c.width) << c.what;
      EXPECT_EQ(alignWindowSlot.rect.bottom, c.height) << c.what;
    } else {
      ExpectSlot(alignWindowSlot, before, c.what);
    }
  }
}

TEST_F(PrefFileTest, ForcedSizesOfTheControlPanelAndToolWindow) {
  const int W = screenWidth;
  // A Control Panel saved 300 wide comes back 185 wide; 185 may fit where 300 did not.
  std::string left = std::to_string(W - 9 - 185);
  ASSERT_EQ(ReadText(EditedDefault({{1, 46, "12"}, {1, 47, left.c_str()}, {1, 48, "300"}, {1, 49, "400"}})), 0);
  EXPECT_EQ(controlPanelSlot.savedTop, 12);
  EXPECT_EQ(controlPanelSlot.savedLeft, W - 9 - 185);
  EXPECT_EQ(controlPanelSlot.rect.right, 185);
  EXPECT_EQ(controlPanelSlot.rect.bottom, 400);
  // The tool window takes its place whatever size the file holds.
  ASSERT_EQ(ReadText(EditedDefault({{7, 86, "40"}, {7, 87, "10"}, {7, 88, "5000"}, {7, 89, "9000"}})), 0);
  EXPECT_EQ(toolbarSlot.savedTop, 40);
  EXPECT_EQ(toolbarSlot.savedLeft, 10);
  EXPECT_EQ(toolbarSlot.rect.right, 670);
  EXPECT_EQ(toolbarSlot.rect.bottom, 55);
}

TEST_F(PrefFileTest, StereoPlacesKeepTheHalfScreenRule) {
  const int W = screenWidth, H = screenHeight;
  struct Case {
    const char *what;
    int top, width, height;
    bool taken;
  } cases[] = {
      {"inside", 10, 300, 100, true},
      {"top at half the screen", H / 2, 300, 0, false},
      {"as wide as the screen", 10, W, 100, false},
      {"top -9", -9, 300, 100, false},
  };
  for (const Case &c : cases) {
    ASSERT_EQ(InitDefaults(), 1);
    WindowSlot before = edmInfoSlot;
    std::string t = std::to_string(c.top), w = std::to_string(c.width), h = std::to_string(c.height);
    ASSERT_EQ(ReadText(EditedDefault({{7, 105, t.c_str()}, {7, 106, w.c_str()}, {7, 107, h.c_str()}})), 0);
    EXPECT_EQ(edmInfoSlot.stereoTop, c.taken ? c.top : before.stereoTop) << c.what;
    EXPECT_EQ(edmInfoSlot.stereoRect.right, c.taken ? c.width : before.stereoRect.right) << c.what;
    EXPECT_EQ(edmInfoSlot.stereoRect.bottom, c.taken ? c.height : before.stereoRect.bottom) << c.what;
  }
}

TEST_F(PrefFileTest, HardwareStereoStartsWithStereoOff) {
  ASSERT_EQ(ReadText(EditedDefault({{3, 25, "1"}, {7, 124, "1"}})), 0);
  EXPECT_EQ(hardwareStereo, 1);
  EXPECT_EQ(stereoOn, 0);
  ASSERT_EQ(ReadText(EditedDefault({{3, 25, "1"}, {7, 124, "0"}})), 0);
  EXPECT_EQ(stereoOn, 1);
}

TEST_F(PrefFileTest, TheViewTakesThePictureSize) {
  ASSERT_EQ(ReadText(EditedDefault({{7, 72, "640"}, {7, 73, "480"}})), 0);
  EXPECT_EQ(viewWidth, 640);
  EXPECT_EQ(viewHeight, 480);
  // A file that ends after line 72: the width read, the height pictureHeight had.
  std::vector<std::string> lines = SplitLines(EditedDefault({{7, 72, "500"}}));
  lines.resize(size_t(ValueIndex(7, 72) + 1));
  pictureHeight = 333;
  ASSERT_EQ(ReadText(JoinLines(lines)), 0);
  EXPECT_EQ(viewWidth, 500);
  EXPECT_EQ(viewHeight, 333);
  EXPECT_EQ(graphicWindowSlot.rect.right, 500);
}

// Without a display there is no drawing area to read: the file keeps the
// place and size last taken from the window (the gui tests read a real one).
TEST_F(PrefFileTest, WithoutADrawingAreaTheFileKeepsTheLastGeometry) {
  graphicWindowSlot.savedLeft = 33;
  graphicWindowSlot.savedTop = 44;
  pictureWidth = glWindowWidth = viewWidth = graphicWindowSlot.rect.right = 512;
  pictureHeight = glWindowHeight = viewHeight = graphicWindowSlot.rect.bottom = 384;
  lastLayerIndex = 0;
  std::vector<std::string> lines = SplitLines(WriteDefaultText());
  lastLayerIndex = -1;
  EXPECT_EQ(lines[ValueIndex(7, 72)], "512");
  EXPECT_EQ(lines[ValueIndex(7, 73)], "384");
  EXPECT_EQ(lines[ValueIndex(7, 90)], "44");
  EXPECT_EQ(lines[ValueIndex(7, 91)], "33");
  EXPECT_EQ(lines[ValueIndex(7, 92)], "512");
  EXPECT_EQ(lines[ValueIndex(7, 93)], "384");
}

// Values that would break the program keep the value the settings had.
TEST_F(PrefFileTest, HostileValuesAreRefused) {
  struct Case {
    int section, line;
    const char *text;
  } cases[] = {
      {7, 72, "0"}, {7, 73, "-5"}, {7, 72, "40000"},                       // view size
      {7, 126, "999.1.1.1"}, {7, 126, "server.example.org"},               // address
      {7, 126, "1.2.3.4.5.6.7.8.9.10.11"}, {7, 126, "$"},
      {7, 128, "70000"}, {7, 128, "-1"},                                   // port
      {6, 18, "../../etc/passwd"}, {6, 18, "sub/blosum.txt"}, {6, 18, "$"},  // matrix name
  };
  for (const Case &c : cases) {
    ASSERT_EQ(InitDefaults(), 1);
    std::string text = EditedDefault({{c.section, c.line, c.text}});
    snprintf(serverSettings.address, sizeof serverSettings.address, "10.0.0.1");
    serverSettings.port = 4000;
    ASSERT_EQ(ReadText(text), 0);
    EXPECT_EQ(pictureWidth, 600) << c.text;
    EXPECT_EQ(pictureHeight, 400) << c.text;
    EXPECT_GE(viewWidth, 1) << c.text;
    EXPECT_STREQ(serverSettings.address, c.line == 126 ? "10.0.0.1" : "0.0.0.0") << c.text;
    EXPECT_EQ(serverSettings.port, c.line == 128 ? 4000 : 0) << c.text;
    EXPECT_STREQ(matrixFileName, "default.txt") << c.text;
  }
  // A 3D window of no pixels is not taken from its rectangle either.
  for (const char *size : {"0", "-3"}) {
    ASSERT_EQ(InitDefaults(), 1);
    WindowSlot before = graphicWindowSlot;
    ASSERT_EQ(ReadText(EditedDefault({{7, 90, "20"}, {7, 91, "30"}, {7, 92, size}})), 0);
    EXPECT_EQ(graphicWindowSlot.savedTop, before.savedTop) << size;
    EXPECT_EQ(graphicWindowSlot.savedLeft, before.savedLeft) << size;
    EXPECT_EQ(graphicWindowSlot.rect.right, 600) << size;  // the picture size, as line 73 left it
    EXPECT_EQ(graphicWindowSlot.rect.bottom, 400) << size;
  }
  // Good values are taken.
  ASSERT_EQ(ReadText(EditedDefault({{7, 126, "192.168.1.20"}, {7, 128, "65535"}, {6, 18, "pam250.txt"}})), 0);
  EXPECT_STREQ(serverSettings.address, "192.168.1.20");
  EXPECT_EQ(serverSettings.port, 65535);
  EXPECT_STREQ(matrixFileName, "pam250.txt");
}

// An integer line is taken only when the whole line is an integer the
// setting can hold: "1e308" is no 1 (a 3D view one pixel wide), "nan" no 0.
// The lines left out are told once, by file and line; the settings keep
// their values.
TEST_F(PrefFileTest, IntegerLinesThatAreNotWholeNumbersAreToldAndLeftOut) {
  struct Case {
    std::vector<std::tuple<int, int, const char *>> edits;
  } cases[] = {
      {{{7, 72, "1e308"}, {7, 73, "nan"}}},  // the picture (and view) size
      {{{7, 92, "1e308"}, {7, 93, "1.5"}}},  // the 3D window's rectangle
      {{{7, 72, "12px"}, {7, 128, "99999999999999999999"}}},
      {{{7, 72, "0"}, {7, 92, "-3"}}},  // whole, but no size
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::get<2>(c.edits[0]));
    ASSERT_EQ(InitDefaults(), 1);
    serverSettings.port = 4000;
    std::vector<std::string> lines = SplitLines(WriteDefaultText());
    std::string expectedLines;
    for (const auto &e : c.edits) {
      const int index = ValueIndex(std::get<0>(e), std::get<1>(e));
      lines[size_t(index)] = std::get<2>(e);
      expectedLines += (expectedLines.empty() ? " " : ", ") + std::to_string(index + 1);
    }
    ResetHeadlessDialogs();
    ASSERT_EQ(ReadText(JoinLines(lines)), 0);
    EXPECT_EQ(pictureWidth, 600);
    EXPECT_EQ(pictureHeight, 400);
    EXPECT_EQ(viewWidth, 600);
    EXPECT_EQ(viewHeight, 400);
    // The 3D window keeps a size of its own (the file's or the picture's), never one pixel.
    EXPECT_GE(graphicWindowSlot.rect.right, 600);
    EXPECT_GE(graphicWindowSlot.rect.bottom, 400);
    EXPECT_EQ(serverSettings.port, 4000);
    ASSERT_EQ(shownMessages.size(), 1u);
    EXPECT_NE(shownMessages[0].find(path), std::string::npos) << shownMessages[0];
    EXPECT_NE(shownMessages[0].find("lines" + expectedLines), std::string::npos) << shownMessages[0];
  }
  // A sound file says nothing.
  ASSERT_EQ(InitDefaults(), 1);
  ResetHeadlessDialogs();
  ASSERT_EQ(ReadText(WriteDefaultText()), 0);
  EXPECT_TRUE(shownMessages.empty());
}

// Only "$" itself is the empty text: a text that begins with '$' comes back.
TEST_F(PrefFileTest, TextsThatBeginWithADollarSurvive) {
  snprintf(localPdbPath, sizeof localPdbPath, "$HOME/pdb");
  snprintf(modelServiceSettings->userName, sizeof modelServiceSettings->userName, "$");
  modelServiceSettings->otherBrowser[0] = 0;
  ASSERT_EQ(WritePreferences(path.c_str()), 0);
  ASSERT_EQ(InitDefaults(), 1);
  snprintf(modelServiceSettings->otherBrowser, sizeof modelServiceSettings->otherBrowser, "old");
  ASSERT_EQ(ReadPreferences(path.c_str()), 0);
  EXPECT_STREQ(localPdbPath, "$HOME/pdb");
  EXPECT_STREQ(modelServiceSettings->userName, "");  // "$" alone can only mean empty
  EXPECT_STREQ(modelServiceSettings->otherBrowser, "");
}

TEST_F(PrefFileTest, AnEmptySavedPdbFolderKeepsTheOneFromTheEnvironment) {
  std::string text = EditedDefault({});
  snprintf(localPdbPath, sizeof localPdbPath, "/from/QORTA_PDB_PATH");
  ASSERT_EQ(ReadText(text), 0);
  EXPECT_STREQ(localPdbPath, "/from/QORTA_PDB_PATH");
  ASSERT_EQ(ReadText(EditedDefault({{7, 130, "/saved/pdb"}})), 0);
  EXPECT_STREQ(localPdbPath, "/saved/pdb");
}

TEST_F(PrefFileTest, AFailedWriteLeavesTheOldFileAndSaysSo) {
  ASSERT_EQ(WritePreferences(path.c_str()), 0);
  std::string old = ReadWholeFile(path);
  // A file size limit makes every write past 1000 bytes fail.
  struct rlimit saved;
  getrlimit(RLIMIT_FSIZE, &saved);
  void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  small.rlim_cur = 1000;
  setrlimit(RLIMIT_FSIZE, &small);
  motionLineLimit = 1234;
  short result = WritePreferences(path.c_str());
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(ReadWholeFile(path), old);
  // Nothing is left beside it.
  EXPECT_EQ(CountEntries(user), 1);
  EXPECT_EQ(WritePreferences((user + "/no/such/folder/x.prf").c_str()), 1);
}

}  // namespace
