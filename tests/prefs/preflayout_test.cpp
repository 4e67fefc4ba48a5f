// A written Default.prf against the preference file's layout, kept apart from
// the program's section tables in tests/prefs/golden/pref_layout.txt: every
// setting (the fields of the repeated records too: lights, schedules, colour
// runs) and every window place takes a value no other one has, and the file
// must show it on its own line of its own section.  Reading and writing share
// the program's tables, so a round trip cannot see two lines swapped; this can.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Quickdraw.h"
#include "model/settings.h"
#include "prefs/preffile.h"
#include "prefs/prefsections.h"
#include "prefs/windowplaces.h"
#include "support/fixtures.h"

namespace {

struct LayoutLine {
  std::string section, name, kind;
  int line = 0;
};

std::vector<LayoutLine> ReadLayout() {
  std::ifstream in(std::string(CELVANE_SOURCE_DIR) + "/tests/prefs/golden/pref_layout.txt");
  std::vector<LayoutLine> layout;
  for (std::string text; std::getline(in, text);) {
    if (text.empty() || text[0] == '#') continue;
    std::istringstream fields(text);
    LayoutLine l;
    fields >> l.section >> l.line >> l.name >> l.kind;
    layout.push_back(l);
  }
  return layout;
}

std::vector<std::string> FileLines(const std::string &path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// The index of the header line "<tag> Preferences" (the tag alone: "QORTA2.6"
// is not "QORTA2.61").
int HeaderLine(const std::vector<std::string> &lines, const std::string &tag) {
  for (size_t i = 0; i < lines.size(); i++)
    if (lines[i].rfind(tag + " ", 0) == 0) return int(i);
  return -1;
}

// A value of the setting's type that the k-th setting alone holds.
double Distinct(SettingType type, int k) {
  switch (type) {
    case kSetU8: return 2 + k % 250;
    case kSetI16:
    case kSetU16: return 300 + k;
    case kSetI32:
    case kSetU32: return 70000 + k;
    default: return 500.25 + k;  // a quarter: exact in a float and at 3 decimals
  }
}

// The windows of the layout's place and stereo lines.
const std::map<std::string, WindowPlaceName> kWindows = {
    {"graphicWindow", kGraphicWindowPlace}, {"toolbar", kToolbarPlace},     {"ramaWindow", kRamaWindowPlace},
    {"alignWindow", kAlignWindowPlace},     {"layersInfo", kLayersInfoPlace}, {"edmInfo", kEdmInfoPlace},
    {"controlPanel", kControlPanelPlace},   {"cavities", kCavitiesPlace},   {"firstTextWindow", kFirstTextWindowPlace},
};

// The four numbers of the k-th window's place (top, left, width, height), or
// of its stereo place (top, width, height and a left the file does not keep).
WindowRect DistinctPlace(int k, bool stereo) {
  const int16_t base = int16_t(stereo ? 2000 + 10 * k : 1000 + 10 * k);
  return WindowRect{base, int16_t(base + 1), int16_t(base + 2), int16_t(base + 3)};
}

int LinesOf(const std::string &kind) {
  if (kind == "colour" || kind == "stereo") return 3;
  return kind == "place" ? 4 : 1;
}

TEST(PreferenceLayout, EveryNamedSettingIsWrittenOnItsOwnLine) {
  const std::vector<LayoutLine> layout = ReadLayout();
  ASSERT_GT(layout.size(), 150u);
  ASSERT_EQ(InitDefaults(), 1) << "the defaults";
  // The same setting on two lines (centreOnLoad, accessibilityThreshold...)
  // keeps its one value.  Settings are numbered within their type, windows
  // among windows, so that no two of a kind meet on one value.
  std::map<std::string, int> index, ofKind;
  for (const LayoutLine &l : layout) {
    if (index.count(l.name)) continue;
    std::string kind = l.kind == "stereo" ? "place" : l.kind;
    if (kind == "number") {
      const SettingRow *row = PrefSettingRow(l.name.c_str());
      ASSERT_NE(row, nullptr) << l.name;
      kind += std::to_string(int(row->type));
    }
    index[l.name] = ofKind[kind]++;
  }
  for (const LayoutLine &l : layout) {
    if (l.kind != "place" && l.kind != "stereo") continue;
    ASSERT_TRUE(kWindows.count(l.name)) << l.name;
    SetWindowPlace(kWindows.at(l.name), l.kind == "stereo", DistinctPlace(index[l.name], l.kind == "stereo"));
  }
  for (const auto &[name, k] : index) {
    if (kWindows.count(name)) continue;
    const SettingRow *row = PrefSettingRow(name.c_str());
    ASSERT_NE(row, nullptr) << name;
    if (row->type == kSetColour) {
      RGBColor *c = static_cast<RGBColor *>(SettingAddress(*row));
      ASSERT_NE(c, nullptr) << name;
      // Each component its own number of 128ths: fractions of 65535 at 3 decimals tell them apart.
      *c = RGBColor{uint16_t(128 * (3 * k + 1)), uint16_t(128 * (3 * k + 2)), uint16_t(128 * (3 * k + 3))};
    } else if (row->type == kSetText) {
      snprintf(static_cast<char *>(SettingAddress(*row)), row->capacity, "t%d", k);
    } else {
      SetSettingValue(*row, Distinct(row->type, k));
    }
  }
  const std::string path = ScratchFolder("preflayout") + "/Default.prf";
  ASSERT_EQ(WritePreferences(path.c_str()), 0);
  const std::vector<std::string> lines = FileLines(path);
  for (const LayoutLine &l : layout) {
    const int header = HeaderLine(lines, l.section);
    ASSERT_GE(header, 0) << l.section;
    const int at = header + l.line;
    ASSERT_LT(at + LinesOf(l.kind) - 1, int(lines.size())) << l.section << " " << l.line;
    const int k = index[l.name];
    const std::string where = l.section + " line " + std::to_string(l.line) + " " + l.name;
    if (l.kind == "place" || l.kind == "stereo") {
      const WindowRect r = DistinctPlace(k, l.kind == "stereo");
      const std::vector<int> want = l.kind == "place" ? std::vector<int>{r.top, r.left, r.width, r.height}
                                                      : std::vector<int>{r.top, r.width, r.height};
      for (size_t i = 0; i < want.size(); i++)
        EXPECT_EQ(lines[size_t(at) + i], std::to_string(want[i])) << where << " line " << i;
      continue;
    }
    const SettingRow *row = PrefSettingRow(l.name.c_str());
    ASSERT_NE(row, nullptr) << where;
    if (l.kind == "text") {
      EXPECT_EQ(lines[size_t(at)], "t" + std::to_string(k)) << where;
    } else if (l.kind == "colour") {
      for (int c = 0; c < 3; c++)
        EXPECT_NEAR(atof(lines[size_t(at + c)].c_str()), 128.0 * (3 * k + c + 1) / 65535, 0.0006)
            << where << " component " << c;
    } else {
      EXPECT_NEAR(atof(lines[size_t(at)].c_str()), Distinct(row->type, k), 0.0006)
          << where << ": \"" << lines[size_t(at)] << "\"";
    }
  }
}

}  // namespace
