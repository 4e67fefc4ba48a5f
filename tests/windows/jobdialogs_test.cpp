// The remote minimisation job dialogs from scripted answers: what the CHARMM
// and AMBER parameter dialogs store, their pop-ups on OK and Cancel, and the
// job name and path the job dialog gives.
#include <gtest/gtest.h>
#include <cstring>
#include <string>

#include "Events.h"
#include "HeadlessTest.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "shell/startup.h"
#include "support/dialogs.h"
#include "support/loading.h"
#include "windows/jobdialogs.h"

namespace {

class JobDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetForLoading();
    UseProgramDialogs();
    snprintf(minimizeJobPath, sizeof minimizeJobPath, "/jobs");
  }
  void TearDown() override { EXPECT_EQ(HeadlessUnansweredCount(), 0) << "every dialog was answered"; }
};

// A press in a pop-up item and its release `rows` rows below its top,
// queued together as a quick hand makes them: each pop-up's press and
// release come before the next one's.
void ChooseRow(short dialog, short item, short rows) {
  const Point down = PointInPlacedDialogItem(dialog, item);
  HeadlessMouseDown(down);
  HeadlessMouseUp(Point{short(down.v + 12 * rows), down.h});
}

TEST_F(JobDialogs, CharmmParametersAreStoredOnOk) {
  HeadlessAnswerDialog(8);                    // step 4 on
  HeadlessAnswerDialogText(17, "50");         // its steps
  HeadlessAnswerDialogText(31, "0");          // no constraint force: the atoms are locked
  ChooseRow(151, 26, 1);                      // step 4 by conjugate gradients
  ChooseRow(151, 32, 2);                      // restrained atoms: backbone
  HeadlessAnswerDialog(4);                    // step 0 off
  HeadlessAnswerDialog(1);
  EXPECT_EQ(EditCharmmParams(), 0);
  EXPECT_EQ(charmmSchedule[4].enabled, 1);
  EXPECT_EQ(charmmSchedule[4].steps, 50);
  EXPECT_EQ(charmmSchedule[4].method, 1);
  EXPECT_EQ(charmmSchedule[0].enabled, 0);
  EXPECT_EQ(charmmSchedule[0].method, 0);
  EXPECT_EQ(charmmForce, 0);
  EXPECT_EQ(fixedAtomSet, 2);
}

TEST_F(JobDialogs, CancelKeepsEveryParameter) {
  ChooseRow(151, 32, 2);  // "Backbone"
  ChooseRow(151, 22, 2);
  HeadlessAnswerDialogText(13, "7");
  HeadlessAnswerDialog(2);
  EXPECT_EQ(EditCharmmParams(), 1);
  EXPECT_EQ(fixedAtomSet, 1);
  EXPECT_EQ(charmmSchedule[0].method, 0);
  EXPECT_EQ(charmmSchedule[0].steps, 100);
  ChooseRow(153, 6, 1);
  HeadlessAnswerDialog(2);
  EXPECT_EQ(EditAmberParams(), 1);
  EXPECT_EQ(amberOption, 0);
}

TEST_F(JobDialogs, AmberParametersAreStoredOnOk) {
  HeadlessAnswerDialogText(4, "500");
  ChooseRow(153, 6, 1);  // "CA": side chains plus N and C move
  HeadlessAnswerDialog(1);
  EXPECT_EQ(EditAmberParams(), 0);
  EXPECT_EQ(amberMaxCycles, 500);
  EXPECT_EQ(amberOption, 1);
}

TEST_F(JobDialogs, JobNameAndPath) {
  struct {
    short button;
    const char *typed, *name;
  } cases[] = {{1, "model.pdb", "model.pdb"}, {4, "model", "model.pdb"}, {4, "../up/x.inp", ".._up_x.pdb"},
               {1, "-rf job.gro", "-rf job.pdb"}};
  for (auto &c : cases) {
    SCOPED_TRACE(c.typed);
    HeadlessAnswerDialogText(5, c.typed);
    HeadlessAnswerDialog(c.button);
    EXPECT_EQ(AskMinimizeJob("layer.pdb"), c.button);
    EXPECT_STREQ(minimizeJobFileName, c.name);
    EXPECT_EQ(std::string(pathBuffer), std::string("/jobs/") + c.name);
  }
  snprintf(pathBuffer, sizeof pathBuffer, "kept");
  HeadlessAnswerDialogText(5, "other");
  HeadlessAnswerDialog(2);
  EXPECT_EQ(AskMinimizeJob("layer.pdb"), 2);
  EXPECT_STREQ(pathBuffer, "kept");
  EXPECT_STREQ(minimizeJobFileName, "-rf job.pdb");
}

}  // namespace
