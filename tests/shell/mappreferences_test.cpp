// The map preferences of Prefs > Electron Density Maps against the maps'
// own settings: a new map starts from the preferred contour levels, also
// after another map was discarded, and a map's own levels never end up in
// the preference file.  Driven through the menus as a user does.
#include <gtest/gtest.h>

#include <string>

#include "HeadlessTest.h"
#include "model/load.h"
#include "model/mapslots.h"
#include "model/records.h"
#include "model/session.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "prefs/preffile.h"
#include "shell/menus.h"
#include "shell/startup.h"
#include "support/dialogs.h"
#include "support/fixtures.h"
#include "support/layer_state.h"
#include "windows/windowslots.h"

namespace {

constexpr short kPrefsMenu = 133, kMapPrefsItem = 16;
constexpr short kOpenEdmMenu = 11, kCcp4Item = 2;
constexpr short kDiscardMenu = 150, kDensityItem = 3;
constexpr short kLevel1Item = 29;  // "sigma with" of the first contour

void ChooseAfresh(short menu, short item) {
  currentEvent = EventRecord{};
  DoMenuCommand(int32_t((uint32_t(uint16_t(menu)) << 16) | uint16_t(item)));
}

// The map dialog answered: level 1 typed when one is given, then OK.
void AnswerMapDialog(const char *level1 = nullptr) {
  if (level1) HeadlessAnswerDialogText(kLevel1Item, level1);
  HeadlessAnswerDialog(1);
}

void OpenMap(int count = 1) {
  const std::string map = FixturePath("maps/ubq.ccp4");
  HeadlessAnswerFile(map.c_str());
  AnswerMapDialog();
  ChooseAfresh(kOpenEdmMenu, kCcp4Item);
  ASSERT_EQ(mapSlotCount, count);
}

bool SameColour(const RGBColor &a, const RGBColor &b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

class MapPreferences : public ::testing::Test {
 protected:
  void SetUp() override {
    user = ResetLayerState("mapprefs");
    ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
  }
  void TearDown() override {
    CloseAllLayers();
    DisposeWindowRef(&toolbarSlot);
  }
  std::string user;
};

TEST_F(MapPreferences, TheLevelSetInThePreferencesSurvivesAMapOfOtherLevelsItsDiscardAndAQuit) {
  // Prefs > Electron Density Maps with no map: the level every map starts at.
  AnswerMapDialog("1.2");
  ChooseAfresh(kPrefsMenu, kMapPrefsItem);
  EXPECT_FLOAT_EQ(mapLevel1Default, 1.2f);

  OpenMap();
  EXPECT_FLOAT_EQ(mapSlots[0].level1, 1.2f) << "the map does not start at the preferred level";
  // The map's own level, set in the same dialog while the map is loaded.
  AnswerMapDialog("2.5");
  ChooseAfresh(kPrefsMenu, kMapPrefsItem);
  EXPECT_FLOAT_EQ(mapSlots[0].level1, 2.5f);
  EXPECT_FLOAT_EQ(mapLevel1Default, 1.2f);

  // Discarded and opened again: the preferred level, not the default 1.0.
  ChooseAfresh(kDiscardMenu, kDensityItem);
  ASSERT_EQ(mapSlotCount, 0);
  OpenMap();
  EXPECT_FLOAT_EQ(mapSlots[0].level1, 1.2f) << "after Discard the map starts elsewhere";

  // Quit with a map of level 2.5 loaded: the preference file keeps 1.2.
  AnswerMapDialog("2.5");
  ChooseAfresh(kPrefsMenu, kMapPrefsItem);
  CloseAllLayers();  // as File > Quit does before the clean-up
  QuitCleanup();
  InitDefaults();
  ASSERT_FLOAT_EQ(mapLevel1Default, 1.0f);
  MakeDataPath("usrstuff", nullptr, "Default.prf");
  ASSERT_EQ(ReadPreferences(pathBuffer), 0);
  EXPECT_FLOAT_EQ(mapLevel1Default, 1.2f);
  EXPECT_FLOAT_EQ(mapPreferences.level1, 1.2f);
  EXPECT_EQ(HeadlessUnansweredCount(), 0);
}

// A second map is drawn in colours of its own.  Discarding the first moves
// the maps down a slot; the second slot's preferred colours stay what they
// were, for the next map there and in the preference file.
TEST_F(MapPreferences, TheSecondMapsColoursSurviveADiscardAndAQuit) {
  const RGBColor first = mapSlots[0].colour1, second = mapSlots[1].colour1;
  ASSERT_FALSE(SameColour(first, second));
  OpenMap(1);
  OpenMap(2);
  EXPECT_TRUE(SameColour(mapSlots[1].colour1, second));
  currentMapSlot = 0;
  ChooseAfresh(kDiscardMenu, kDensityItem);
  ASSERT_EQ(mapSlotCount, 1);
  OpenMap(2);
  EXPECT_TRUE(SameColour(mapSlots[1].colour1, second)) << "the next second map looks like the first";
  CloseAllLayers();
  QuitCleanup();
  InitDefaults();
  RGBColor other;
  SetRGBFraction(&other, 0, 1, 0);
  mapSlots[1].colour1 = secondMapColours[0] = other;
  MakeDataPath("usrstuff", nullptr, "Default.prf");
  ASSERT_EQ(ReadPreferences(pathBuffer), 0);
  EXPECT_TRUE(SameColour(secondMapColours[0], second)) << "the preference file lost the second map's colour";
  EXPECT_EQ(HeadlessUnansweredCount(), 0);
}

}  // namespace
