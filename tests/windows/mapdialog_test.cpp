// The map dialog on the current slot: what it shows, what OK stores (the
// section range clamped into the map), and that Cancel stores nothing.
#include <gtest/gtest.h>
#include <cstring>
#include "HeadlessTest.h"
#include "model/records.h"
#include "support/dialogs.h"
#include "windows/mapdialog.h"
#include "windows/messages.h"

namespace {

// Runs the map parameter dialog headlessly against map slot 3. Each test starts from the same
// freshly built slot, queues its answers or passes a range directly, then compares the slot's
// fields with what was entered. The queue must be filled before EditMapParams runs, since that
// call consumes it.
class MapDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseProgramDialogs();
    ResetHeadlessDialogs();
    currentMapSlot = 3;
    MapSlot &m = mapSlots[3];
    m = MapSlot{};
    // The axes get different bounds, one of them negative, so a mixed-up axis or a range assumed
    // to start at 0 shows. Both ends count: -5 to 20 is 26 sections.
    const int first[3] = {-5, 0, 10}, last[3] = {20, 30, 40};
    for (int i = 0; i < 3; i++) {
      m.firstIndex[i] = first[i];
      m.lastIndex[i] = last[i];
      m.size[i] = last[i] - first[i] + 1;
      m.shownFirst[i] = first[i];
      m.shownLast[i] = last[i];
      m.intervals[i] = 64;
      m.cell[i] = 50;
      m.cell[i + 3] = 90;
      m.displayHalfBox[i] = 5;
    }
    m.level1 = 1, m.level2 = 2;
    m.level1Shown = 1;
  }
  void TearDown() override { currentMapSlot = 0; }
};

TEST_F(MapDialogTest, OkStoresAndClampsTheSections) {
  HeadlessAnswerDialogText(19, "-100");  // min x below the map
  HeadlessAnswerDialogText(21, "12");
  HeadlessAnswerDialogText(23, "99");    // max y beyond it
  // Item 23 is the upper y bound, so 99 comes back as 30, the map's last y section.
  HeadlessAnswerDialogText(25, "-3.5");  // a negative half-box
  HeadlessAnswerDialogText(29, "2.25");
  HeadlessAnswerDialog(28);  // contour 1 off
  HeadlessAnswerDialog(35);  // contour 2 dotted
  HeadlessAnswerDialog(37);  // around the CA
  HeadlessAnswerDialog(56);  // coarse along y
  HeadlessAnswerDialog(58);  // the unit cell
  RGBColor red = {0xFFFF, 0, 0};
  // The colour is queued ahead of the press on item 30, which asks for it.
  HeadlessAnswerColor(&red);
  HeadlessAnswerDialog(30);
  HeadlessAnswerDialog(1);
  ASSERT_EQ(EditMapParams(), 0);
  const MapSlot &m = mapSlots[3];
  EXPECT_EQ(m.shownFirst[0], -5);
  EXPECT_EQ(m.shownFirst[2], 12);
  EXPECT_EQ(m.shownLast[1], 30);
  EXPECT_DOUBLE_EQ(m.displayHalfBox[0], 3.5);
  EXPECT_FLOAT_EQ(m.level1, 2.25f);
  EXPECT_EQ(m.level1Shown, 0);
  EXPECT_EQ(m.level2Dotted, 1);
  EXPECT_EQ(m.displayMode, 1);
  EXPECT_EQ(m.coarseY, 1);
  EXPECT_EQ(m.coarseX, 0);
  EXPECT_EQ(m.drawUnitCell, 1);
  EXPECT_EQ(m.colour1.red, 0xFFFF);
  EXPECT_EQ(HeadlessUnansweredCount(), 0);
}

TEST_F(MapDialogTest, CancelStoresNothing) {
  const MapSlot before = mapSlots[3];
  RGBColor red = {0xFFFF, 0, 0};
  HeadlessAnswerColor(&red);
  HeadlessAnswerDialog(30);
  HeadlessAnswerDialogText(19, "7");
  HeadlessAnswerDialog(38);
  HeadlessAnswerDialog(2);
  EXPECT_EQ(EditMapParams(), 1);
  // Comparing the whole slot also covers the colour, which was picked before Cancel.
  EXPECT_EQ(0, std::memcmp(&before, &mapSlots[3], sizeof before));
}

TEST_F(MapDialogTest, SectionRangeIsClampedIntoTheMap) {
  // Each bound is clamped on its own and the pair is not put in order: y 3 to -4 becomes 3 to 0,
  // and z 50 to 11 becomes 40 to 11.
  SetMapSectionRange(-999999, 3, 50, 999999, -4, 11);
  const MapSlot &m = mapSlots[3];
  EXPECT_EQ(m.shownFirst[0], -5);
  EXPECT_EQ(m.shownFirst[1], 3);
  EXPECT_EQ(m.shownFirst[2], 40);
  EXPECT_EQ(m.shownLast[0], 20);
  EXPECT_EQ(m.shownLast[1], 0);
  EXPECT_EQ(m.shownLast[2], 11);
}

}  // namespace
