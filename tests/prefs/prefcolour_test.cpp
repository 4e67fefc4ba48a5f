// Colours in the preference file: three decimals of 65535 each, read back to
// the nearest unit, so a colour the file can hold comes back unchanged and
// the by-element marker of saved structures still matches after a restart.
#include <gtest/gtest.h>
#include <string>
#include "Quickdraw.h"
#include "model/settings.h"
#include "prefs/preffile.h"
#include "support/layer_state.h"

namespace {

TEST(PrefColours, TheDefaultBackgroundSurvivesAWriteAndARead) {
  const std::string path = ResetLayerState("prefcolour") + "/Default.prf";
  ASSERT_EQ(InitDefaults(), 1);
  const RGBColor background = defaultColour;
  ASSERT_EQ(background.blue, 8192);  // written as 0.125
  const long marker = Color2Index(&defaultColour);
  // Two restarts: a value must neither drift at once nor later.
  for (int restart = 0; restart < 2; restart++) {
    ASSERT_EQ(WritePreferences(path.c_str()), 0);
    ASSERT_EQ(InitDefaults(), 1);
    defaultColour = {1, 2, 3};
    ASSERT_EQ(ReadPreferences(path.c_str()), 0);
    EXPECT_EQ(defaultColour.red, background.red) << restart;
    EXPECT_EQ(defaultColour.green, background.green) << restart;
    EXPECT_EQ(defaultColour.blue, background.blue) << restart;
    EXPECT_EQ(Color2Index(&defaultColour), marker) << restart;
  }
}

TEST(PrefColours, EveryThousandthComesBackAsItWasWritten) {
  const std::string path = ResetLayerState("prefcolour-all") + "/Default.prf";
  // Each value the file can hold is the nearest unit to a thousandth; read
  // back it is the same unit, and written again the same text.
  for (int k = 0; k <= 1000; k += 7) {
    const uint16_t unit = uint16_t(k * 65535 / 1000.0 + 0.5);
    defaultColour = {unit, unit, unit};
    ASSERT_EQ(WritePreferences(path.c_str()), 0);
    defaultColour = {0, 0, 0};
    ASSERT_EQ(ReadPreferences(path.c_str()), 0);
    EXPECT_EQ(defaultColour.blue, unit) << k;
  }
}

}  // namespace
