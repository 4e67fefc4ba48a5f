// The Align window's energy plot on the headless host: the "E =" line
// stores what it computes, and the "smooth =" line asks for the smoothing
// and re-smooths the curve.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "HeadlessTest.h"
#include "Windows.h"
#include "forcefield/energydriver.h"
#include "forcefield/forcefield.h"
#include "model/layers.h"
#include "model/records.h"
#include "model/session.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "support/fixtures.h"
#include "support/layer_state.h"
#include "support/loading.h"
#include "windows/alignwindow.h"
#include "windows/messages.h"
#include "windows/windowslots.h"

namespace {

class AlignPlot : public ::testing::Test {
 protected:
  void SetUp() override {
    FreeForceField();
    const std::string folder = ResetLayerState("alignplot");
    snprintf(baseFolder, sizeof baseFolder, "%s", CELVANE_SOURCE_DIR);
    snprintf(userFolder, sizeof userFolder, "%s", folder.c_str());
    ASSERT_EQ(LoadAllModelsQuietly(FixturePath("1ubq.pdb").c_str()), 1);
    controlLayer = 0;
    modelServiceSettings->closeAlignFromMenu = 1;  // the plot shown
    energyPlotKind = 1;
    forceFieldTerms = 0xEF;
    OpenAlignWindow(0);
    ASSERT_NE(nullptr, alignWindowSlot.window);
    ASSERT_GT(AlignPlotHeight(), 0);
    ResetHeadlessDialogs();
  }
  void TearDown() override {
    DisposeWindowRef(&alignWindowSlot);
    CloseLoadedLayers();
    FreeForceField();
  }
};

// A click on "E =" computes the force-field energy and keeps it: the line
// and the curve show the new total.  No report is written.
TEST_F(AlignPlot, TheEnergyLineStoresTheTotalItComputes) {
  uint16_t group;
  redrawFlags = 0;
  EXPECT_EQ(-1, AlignWindowClick(10, 16, &group));
  const EnergyRecord *e = layerTable[0].energy;
  ASSERT_NE(e, nullptr);
  ASSERT_NE(e->residueEnergies[kEnergyForceField], nullptr);
  float total = ComputeEnergy(0, 0, layerTable[0].groupCount, 0x6F | kEnergyPrepare | kEnergyRestore);
  EXPECT_NEAR(e->energyTotals[kEnergyForceField], total, 1e-4 * std::fabs(total));
  EXPECT_LT(total, -1000);
  EXPECT_EQ(energyReportPath[0], 0);
  EXPECT_TRUE(redrawFlags & 0x4);
  EXPECT_TRUE(shownMessages.empty());
}

// A click on "smooth =" asks for the factor; OK keeps its integer part and
// smooths the curve again, Cancel changes nothing.
TEST_F(AlignPlot, TheSmoothingLineAsksAndSmoothsAgain) {
  uint16_t group;
  energySmoothing = 0;
  AlignWindowClick(10, 16, &group);
  const ResidueEnergy *r = layerTable[0].energy->residueEnergies[kEnergyForceField];
  ASSERT_NE(r, nullptr);
  const int g = 30;
  EXPECT_FLOAT_EQ(r[g].smoothed, r[g].energy);  // no smoothing yet
  HeadlessAnswerDialogText(4, "3.7");
  HeadlessAnswerDialog(1);
  redrawFlags = 0;
  EXPECT_EQ(-1, AlignWindowClick(10, 28, &group));
  EXPECT_EQ(energySmoothing, 3);
  r = layerTable[0].energy->residueEnergies[kEnergyForceField];
  double mean = 0;
  for (int k = g - 3; k <= g + 3; k++) mean += r[k].energy;
  EXPECT_NEAR(r[g].smoothed, mean / 7, 1e-3 * std::fabs(mean / 7));
  EXPECT_TRUE(redrawFlags & 0x4);
  HeadlessAnswerDialogText(4, "9");
  HeadlessAnswerDialog(2);
  AlignWindowClick(10, 28, &group);
  EXPECT_EQ(energySmoothing, 3);
}

}  // namespace
