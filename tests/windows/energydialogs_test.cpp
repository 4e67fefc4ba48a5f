// The force-field terms and minimisation preference dialogs from scripted
// answers: what each item stores, the limits, and Cancel.
#include <gtest/gtest.h>

#include "Dialogs.h"
#include "Events.h"
#include "HeadlessTest.h"
#include "Menus.h"
#include "Quickdraw.h"
#include "model/settings.h"
#include "support/dialogs.h"
#include "support/loading.h"
#include "windows/dialogkit.h"
#include "windows/energydialogs.h"

namespace {

class EnergyDialogs : public ::testing::Test {
 protected:
  void SetUp() override { ResetForLoading(); }
  void TearDown() override { EXPECT_EQ(HeadlessUnansweredCount(), 0) << "every dialog was answered"; }
};

TEST_F(EnergyDialogs, ForceFieldTerms) {
  struct Case {
    std::vector<short> hits;  // ending with 1 (OK) or 2 (Cancel)
    uint16_t before, after;
  } cases[] = {
      {{10, 1}, 0xEF, 0xEF},                       // "H-Bond" stores nothing
      {{4, 5, 6, 7, 8, 9, 1}, 0xEF, 0x80},         // no term, the report as chosen
      {{4, 5, 6, 7, 8, 9, 11, 1}, 0x1EF, 0x100},   // other bits are kept
      {{11, 6, 1}, 0x00, 0x88},
      {{4, 11, 2}, 0xEF, 0xEF},
  };
  for (const Case &c : cases) {
    forceFieldTerms = c.before;
    for (short h : c.hits) HeadlessAnswerDialog(h);
    EXPECT_EQ(EditForceFieldTerms(), c.hits.back() == 1 ? 0 : 1);
    EXPECT_EQ(forceFieldTerms, c.after) << "first hit " << c.hits[0];
  }
}

TEST_F(EnergyDialogs, MinimisationPreferences) {
  HeadlessAnswerDialogText(20, "2");
  HeadlessAnswerDialogText(27, "2000000");
  HeadlessAnswerDialogText(28, "-5");
  HeadlessAnswerDialogText(8, "7");
  HeadlessAnswerDialogText(23, "0.5");
  HeadlessAnswerDialog(5);
  HeadlessAnswerDialog(26);
  HeadlessAnswerDialog(29);
  HeadlessAnswerDialog(19);
  HeadlessAnswerDialog(15);
  HeadlessAnswerDialog(21);
  HeadlessAnswerDialog(1);
  EXPECT_EQ(EditMinimizePrefs(), 0);
  EXPECT_EQ(neighbourCutoff, 3);
  EXPECT_EQ(harmonicForceSelected, 1000000u);
  EXPECT_EQ(harmonicForceOther, 1000000u);
  EXPECT_EQ(emSchedule[1].steps, 7);
  EXPECT_EQ(emSchedule[1].enabled, 1);
  EXPECT_EQ(emSchedule[1].method, 1);
  EXPECT_EQ(emDeltaEThreshold, 0.5);
  EXPECT_EQ(emStopOnDeltaE, 1);
  EXPECT_EQ(harmonicLockMode, 1);
  EXPECT_EQ(emReportFlags, 0x8);
  EXPECT_EQ(emTerms, 0xEF & ~0x80 & ~0x8);

  HeadlessAnswerDialogText(20, "0");
  HeadlessAnswerDialog(25);
  HeadlessAnswerDialog(1);
  EXPECT_EQ(EditMinimizePrefs(), 0);
  EXPECT_EQ(neighbourCutoff, 0);
  EXPECT_EQ(harmonicLockMode, 0);

  HeadlessAnswerDialogText(20, "12");
  HeadlessAnswerDialog(4);
  HeadlessAnswerDialog(2);
  EXPECT_EQ(EditMinimizePrefs(), 1);
  EXPECT_EQ(neighbourCutoff, 0);
  EXPECT_EQ(emSchedule[0].enabled, 1);
}

// The method pop-up of the second pass: the row under the release point is
// the pass's method on OK; Cancel keeps the setting.
TEST_F(EnergyDialogs, MethodPopups) {
  for (short ending : {2, 1}) {
    Point down = PointInPlacedDialogItem(165, 11);
    HeadlessMouseDown(down);
    HeadlessSchedule(TickCount() + 20, HeadlessInput{HeadlessInput::kMouseUp, Point{short(down.v + 12), down.h}, 0, 0, 0});
    HeadlessAnswerDialog(ending);
    EXPECT_EQ(EditMinimizePrefs(), ending == 1 ? 0 : 1);
    EXPECT_EQ(emSchedule[1].method, ending == 1 ? 2 : 1);
    EXPECT_EQ(emSchedule[0].method, 1);
  }
}

}  // namespace
