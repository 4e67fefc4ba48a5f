// The idle tasks: the redraw-request word served in its fixed order, and the
// Control Panel type-ahead search on the test clock.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "HeadlessTest.h"
#include "model/layers.h"
#include "model/session.h"
#include "model/settings.h"
#include "shell/idle.h"
#include "shell/menus.h"
#include "support/fixtures.h"
#include "support/layer_state.h"
#include "windows/controlpanel.h"
#include "windows/windowslots.h"

namespace {

std::vector<uint32_t> served;
uint32_t extraRequest = 0;  // set by the 3D-view server to ask for more

template <uint32_t Bit>
void Record() {
  served.push_back(Bit);
  if (Bit == 0x1) redrawFlags |= extraRequest;
}

class Idle : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetLayerState("idle");
    memcpy(saved, redrawServers, sizeof saved);
    RedrawServer recorders[kRedrawServerCount] = {
        {0x400, Record<0x400>}, {0x100, Record<0x100>}, {0x200, Record<0x200>}, {0x800, Record<0x800>},
        {0x1, Record<0x1>},     {0x80, Record<0x80>},   {0x2, Record<0x2>},     {0x4, Record<0x4>},
        {0x8, Record<0x8>},     {0x10, Record<0x10>},   {0x20, Record<0x20>},   {0x40, Record<0x40>},
        {0x1000, Record<0x1000>}};
    // Only the routines are swapped: the bits and their order are the program's.
    for (int i = 0; i < kRedrawServerCount; i++) ASSERT_EQ(recorders[i].bit, redrawServers[i].bit) << i;
    memcpy(redrawServers, recorders, sizeof recorders);
    served.clear();
    extraRequest = 0;
    drawingBusy = 0;
  }
  void TearDown() override {
    memcpy(redrawServers, saved, sizeof saved);
    controlPanelSlot.window = nullptr;
    redrawFlags = 0;
  }
  RedrawServer saved[kRedrawServerCount];
};

TEST_F(Idle, EveryBitIsServedOnceInTheFixedOrderThenTheWordIsCleared) {
  redrawFlags = 0xFFFFFFFF;
  IdleTasks();
  EXPECT_EQ(served, (std::vector<uint32_t>{0x400, 0x100, 0x200, 0x800, 0x1, 0x80, 0x2, 0x4, 0x8, 0x10, 0x20,
                                           0x40, 0x1000}));
  EXPECT_EQ(redrawFlags, 0u);
}

TEST_F(Idle, ARequestMadeWhileServingIsServedWhenItComesLaterInTheOrder) {
  struct {
    uint32_t request, extra;
    std::vector<uint32_t> expected;
  } cases[] = {
      {0x1, 0x20, {0x1, 0x20}},    // Layers Infos comes after the 3D view: served
      {0x1, 0x400, {0x1}},         // the tool window came before: dropped with the word
      {0x21, 0x2, {0x1, 0x2, 0x20}},
  };
  for (auto &c : cases) {
    served.clear();
    extraRequest = c.extra;
    redrawFlags = c.request;
    IdleTasks();
    EXPECT_EQ(served, c.expected) << c.request << " + " << c.extra;
    EXPECT_EQ(redrawFlags, 0u);
  }
}

TEST_F(Idle, NothingIsDrawnWhileDrawingIsBusy) {
  drawingBusy = 1;
  redrawFlags = 0x21;
  IdleTasks();
  EXPECT_TRUE(served.empty());
  EXPECT_EQ(redrawFlags, 0x21u);
  drawingBusy = 0;
  IdleTasks();
  EXPECT_EQ(served, (std::vector<uint32_t>{0x1, 0x20}));
}

int SelectedGroup(const Layer &layer) {
  int found = -1;
  for (int g = 0; g < layer.groupCount; g++)
    if (layer.groups[g]->flags & kGroupSelected) {
      if (found >= 0) return -2;  // more than one
      found = g;
    }
  return found;
}

TEST_F(Idle, TypeAheadSearchesThirtyOneTicksAfterTheLastDigit) {
  ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
  static int marker;
  controlPanelSlot.window = reinterpret_cast<WindowPtr>(&marker);
  controlPanelLayer = 0;
  layerTable[0].groups[0]->flags |= kGroupSelected;
  HeadlessSetTicks(1000);
  typeAheadChain = 'A';
  strcpy(typeAheadText, "23");
  typeAheadLength = 2;
  lastTypeAheadTick = 1000 - 30;
  EXPECT_FALSE(RunTypeAheadSearch()) << "30 ticks are not enough";
  EXPECT_EQ(typeAheadLength, 2);
  HeadlessSetTicks(1001);
  redrawFlags = 0;
  EXPECT_TRUE(RunTypeAheadSearch());
  EXPECT_EQ(typeAheadLength, 0);
  const Layer &layer = layerTable[0];
  int hit = SelectedGroup(layer);
  ASSERT_GE(hit, 0) << "the earlier selection is cleared";
  EXPECT_STREQ(layer.groups[hit]->number, "23");
  EXPECT_EQ(redrawFlags & 0x2e, 0x2eu);

  // A chain "letter" that is no letter searches the blank chain: no hit in
  // 1UBQ, and the digits are forgotten all the same.
  typeAheadChain = '7';
  strcpy(typeAheadText, "5");
  typeAheadLength = 1;
  lastTypeAheadTick = 0;
  EXPECT_FALSE(RunTypeAheadSearch());
  EXPECT_EQ(typeAheadChain, ' ');
  EXPECT_EQ(typeAheadLength, 0);
  EXPECT_STREQ(layer.groups[SelectedGroup(layer)]->number, "23");
}

TEST_F(Idle, TypeAheadWaitsForTheControlPanel) {
  ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
  DisposeWindowRef(&controlPanelSlot);  // the load opened it again
  typeAheadChain = 'A';
  strcpy(typeAheadText, "5");
  typeAheadLength = 1;
  lastTypeAheadTick = 0;
  HeadlessSetTicks(500);
  EXPECT_FALSE(RunTypeAheadSearch());
  EXPECT_EQ(typeAheadLength, 1);
}

}  // namespace

namespace {

class RockAndRoll : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetLayerState("rock");
    ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
    rockAndRollOn = 1;
    rockAngle = 0;
    rockDirection = 1;
    rockAngleStep = 1;
    rockMaxAngle = 30;
    rockFrameDelay = 100;
    nextRockTick = 0;
    HeadlessSetTicks(100);
  }
  void TearDown() override { rockAndRollOn = 0; }
  // One due step; the clock then moves past the next one.
  void Step() {
    StepRockAndRoll();
    HeadlessAdvanceTicks(7);
  }
};

TEST_F(RockAndRoll, WithReverseTheTurnChangesDirectionInTheStepThatCrossesTheLimit) {
  rockReverse = 1;
  std::vector<int> flips;
  double last = rockDirection;
  for (int step = 1; step <= 130; step++) {
    Step();
    if (rockDirection != last) flips.push_back(step);
    last = rockDirection;
  }
  // Out to +31 (the step past +30 already turns back), down to -31, and so on.
  EXPECT_EQ(flips, (std::vector<int>{31, 93}));
  EXPECT_EQ(undoKind, 0);
}

TEST_F(RockAndRoll, WithoutReverseTheAngleGoesRoundAndTheStepsWaitForTheirTick) {
  rockReverse = 0;
  rockAngle = 359.5;
  StepRockAndRoll();
  EXPECT_NEAR(rockAngle, 0.5, 1e-12);
  const double angle = rockAngle;
  StepRockAndRoll();  // not due yet: 100 ms are 6 ticks
  EXPECT_EQ(rockAngle, angle);
  redrawFlags = 0;
  HeadlessAdvanceTicks(7);
  StepRockAndRoll();
  EXPECT_EQ(rockAngle, angle + 1);
  EXPECT_EQ(redrawFlags & 0x1, 0x1u);
}

TEST_F(RockAndRoll, TheTurnMovesTheCoordinatesAboutTheVerticalAxis) {
  rockReverse = 0;
  rotationCentreMode = 1;
  const Point3D before = GroupAtoms(layerTable[0].groups[0])[1];
  Step();
  const Point3D after = GroupAtoms(layerTable[0].groups[0])[1];
  EXPECT_EQ(after.y, before.y);
  EXPECT_NEAR(after.x * after.x + after.z * after.z, before.x * before.x + before.z * before.z, 1e-9);
  EXPECT_GT(std::fabs(after.x - before.x), 1e-6);
}

}  // namespace
