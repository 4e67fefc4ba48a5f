// Message alerts, the yes/no questions, the confirmations, the message table
// and the progress window, on the headless host.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Events.h"
#include "HeadlessTest.h"
#include "building/mutation.h"
#include "model/layers.h"
#include "model/session.h"
#include "model/settings.h"
#include "support/dialogs.h"
#include "support/layer_state.h"
#include "support/pdb_text.h"
#include "windows/messages.h"
#include "support/windowcalls.h"
#include "windows/graphicwindow.h"

namespace {

class Messages : public ::testing::Test {
 protected:
  void SetUp() override {
    UseProgramDialogs();
    ResetHeadlessDialogs();
    ResetWindowCalls();
    stereoOn = 0;
  }
  void TearDown() override {
    DisposeProgressWindow();
    stereoOn = 0;
  }
};

TEST_F(Messages, TheTableGivesItsTextsAndCompletionOtherwise) {
  struct {
    short n;
    const char *text;
  } cases[] = {{0, "Completion"},   {37, "Completion"}, {-3, "Completion"}, {99, "Assigning Parent Groups"},
               {5, "Reading PDB file..."}, {18, "Saving PDB file..."}, {36, "Equilibrating"},
               {1, "Cannot move anything because no layer is marked as 'can move' in the control Panel"}};
  char buf[kLongestMessage + 1];
  for (auto &c : cases) {
    GetMessageText(buf, c.n);
    EXPECT_STREQ(buf, c.text) << c.n;
  }
  size_t longest = 0;
  for (short n = 0; n < 100; n++) {
    GetMessageText(buf, n);
    longest = std::max(longest, strlen(buf));
  }
  EXPECT_EQ(longest, size_t(kLongestMessage));
}

TEST_F(Messages, ShowMessageNumberShowsTheNumberInParenthesesWithOneBeep) {
  int beeps = HeadlessBeepCount();
  HeadlessAnswerAlert(1);
  ShowMessageNumber("Models loaded:", 5, false);
  ASSERT_EQ(shownMessages.size(), 1u);
  EXPECT_EQ(shownMessages[0], "Models loaded:  (5)");
  EXPECT_EQ(HeadlessBeepCount(), beeps + 1);
  HeadlessAnswerAlert(1);
  EXPECT_EQ(ShowMessage("again", false), 1);
  EXPECT_EQ(HeadlessBeepCount(), beeps + 2) << "every stage beeps once";
  EXPECT_EQ(HeadlessUnansweredCount(), 0);
}

// One alert parameter holds 255 characters; the message alert shows four one
// after the other, so a longer message (a folder's name and the system's
// reason) runs on into the next rather than losing its end.
TEST_F(Messages, AMessageOverOneParametersLimitRunsOnWhole) {
  std::string text(300, 'x');
  text += std::string(300, 'y');
  HeadlessAnswerAlert(1);
  ShowMessage(text.c_str(), false);
  EXPECT_EQ(shownMessages[0], text);
}

TEST_F(Messages, AFatalMessageEndsTheProgram) {
  EXPECT_EXIT(
      {
        HeadlessAnswerAlert(1);
        ShowMessage("Sorry, this cannot go on.", true);
      },
      testing::ExitedWithCode(0), "");
}

TEST_F(Messages, TheLogKeepsTheLatestMessages) {
  for (size_t i = 0; i < kMessageLogSize + 3; i++) {
    HeadlessAnswerAlert(1);
    ShowMessageNumber("message", long(i), false);
  }
  ASSERT_EQ(shownMessages.size(), kMessageLogSize);
  EXPECT_EQ(shownMessages.back(), "message  (" + std::to_string(kMessageLogSize + 2) + ")");
}

// Dark pixels in the text area of the front window, counted while an alert
// waits (the hook runs inside its event pump).
int textPixels = -1;
void CountTextPixels() {
  WindowPtr w = FrontWindow();
  if (!w) return;
  int n = 0;
  for (short v = 12; v < 150; v++)
    for (short h = 62; h < 380; h++)
      if ((HeadlessPixel(w, h, v) & 0xFFFFFF) == 0) n++;
  if (n > textPixels) textPixels = n;
}

TEST_F(Messages, TheAlertShowsTheText) {
  for (const char *text : {"", "A message the alert shows"}) {
    textPixels = -1;
    HeadlessSetPumpHook(CountTextPixels);
    HeadlessKeyDown(13, 0x24);
    HeadlessKeyUp(13, 0x24);
    ShowMessage(text, false);
    HeadlessSetPumpHook(nullptr);
    if (*text) EXPECT_GT(textPixels, 50) << "the text is drawn";
    else EXPECT_EQ(textPixels, 0) << "nothing but the text draws there";
  }
}

TEST_F(Messages, ReturnInTheAlertPressesOK) {
  HeadlessKeyDown(13, 0x24);
  HeadlessKeyUp(13, 0x24);
  EXPECT_EQ(ShowMessage("note", false), 1);
  EXPECT_EQ(HeadlessUnansweredCount(), 0);
}

// A question longer than one alert parameter (a save's list of what a file
// would lose) is shown whole, its question at the end included.
TEST_F(Messages, AQuestionLongerThanAParameterIsShownWhole) {
  std::string text = "a-rather-long-file-name-of-sixty-three-characters-for-the-test.pdb holds";
  for (int i = 0; i < 9; i++) text += " 1,234 records of kind " + std::to_string(i) + ",";
  text += " and more that this layer left out: replace it anyway?";
  ASSERT_GT(text.size(), 255u);
  HeadlessAnswerAlert(1);
  EXPECT_FALSE(AskNoYes(text.c_str()));
  ASSERT_FALSE(shownMessages.empty());
  EXPECT_EQ(shownMessages.back(), text);
}

// The keys the two questions take, typed before the alert comes up.
TEST_F(Messages, QuestionsAnswerKeysAndClicks) {
  struct {
    bool noYes;
    char key;      // 0: a click on the item below
    short click;
    bool answer;
  } cases[] = {
      {false, 13, 0, true}, {false, 3, 0, true}, {false, 27, 0, false}, {false, 0, 1, true}, {false, 0, 2, false},
      // No is the default of AskNoYes, and Esc answers No there too.
      {true, 13, 0, false}, {true, 3, 0, false}, {true, 27, 0, false}, {true, 0, 2, true}, {true, 0, 1, false},
  };
  for (auto &c : cases) {
    SCOPED_TRACE(testing::Message() << (c.noYes ? "AskNoYes" : "AskYesNo") << " key " << int(c.key) << " click "
                                    << c.click);
    if (c.key) {
      HeadlessKeyDown(UInt8(c.key), 0);
      HeadlessKeyUp(UInt8(c.key), 0);
    } else {
      HeadlessAnswerAlert(c.click);
    }
    EXPECT_EQ(c.noYes ? AskNoYes("Leave stereo?") : AskYesNo("Sure?"), c.answer);
  }
  EXPECT_EQ(HeadlessUnansweredCount(), 0);
}

TEST_F(Messages, AboveBelowStereoClearsTheViewExceptForPlainMessages) {
  stereoOn = 1;
  stereoMode = 1;
  HeadlessAnswerAlert(1);
  ShowMessage("plain", false);
  EXPECT_TRUE(windowCalls.empty());
  HeadlessAnswerAlert(1);
  ShowMessageNumber("numbered", 2, false);
  EXPECT_EQ(windowCalls, (std::vector<std::string>{"ClearGraphicWindow", "RedrawGraphicWindow"}));
  windowCalls.clear();
  HeadlessAnswerAlert(1);
  AskYesNo("q");
  EXPECT_EQ(windowCalls, std::vector<std::string>{"ClearGraphicWindow"}) << "questions leave the redraw to callers";
  stereoMode = 0;
  windowCalls.clear();
  HeadlessAnswerAlert(1);
  ShowMessageNumber("side by side", 2, false);
  EXPECT_TRUE(windowCalls.empty());
}

// A note left for later waits until the event loop shows the waiting
// notes, oldest first; at most eight wait.
TEST_F(Messages, NotesForLaterWaitForTheEventLoop) {
  for (int i = 0; i < 10; i++) ShowMessageWhenIdle(("note " + std::to_string(i)).c_str());
  EXPECT_TRUE(shownMessages.empty());
  for (int i = 0; i < 8; i++) HeadlessAnswerAlert(1);
  ShowWaitingMessages();
  std::vector<std::string> expected;
  for (int i = 0; i < 8; i++) expected.push_back("note " + std::to_string(i));
  EXPECT_EQ(shownMessages, expected);
  ShowWaitingMessages();
  EXPECT_EQ(shownMessages.size(), 8u);
}

// Notes of one series that wait together (the logs of a load of many files
// with no window left for them) become one naming the first and the last;
// other notes keep their places, and once shown a series starts afresh.
TEST_F(Messages, NotesOfASeriesWaitAsOneNamingTheFirstAndTheLast) {
  ShowSeriesNoteWhenIdle("in the file: ", "in the files: ", "/logs/a.txt");
  ShowMessageWhenIdle("other");
  for (const char *name : {"/logs/b.txt", "/logs/a.txt", "/elsewhere/c.txt"})
    ShowSeriesNoteWhenIdle("in the file: ", "in the files: ", name);
  ShowSeriesNoteWhenIdle("not written: ", "not written: ", "/logs/d.txt");
  for (int i = 0; i < 3; i++) HeadlessAnswerAlert(1);
  ShowWaitingMessages();
  EXPECT_EQ(shownMessages, (std::vector<std::string>{"in the files: /logs/a.txt to /elsewhere/c.txt", "other",
                                                     "not written: /logs/d.txt"}));
  ResetHeadlessDialogs();
  ShowSeriesNoteWhenIdle("in the file: ", "in the files: ", "/logs/e.txt");
  ShowSeriesNoteWhenIdle("in the file: ", "in the files: ", "/logs/e.txt");
  HeadlessAnswerAlert(1);
  ShowWaitingMessages();
  EXPECT_EQ(shownMessages, std::vector<std::string>{"in the file: /logs/e.txt"});
}

TEST_F(Messages, ConfirmationsNameTheGroup) {
  std::string folder = ResetLayerState("confirm");
  UseProgramDialogs();
  std::string pdb;
  int serial = 1;
  for (int number : {12, 45}) {
    const char *residue = number == 12 ? "GLU" : "ALA";
    double x = number == 12 ? 0 : 3.8;
    pdb += PdbAtom(false, serial++, " N  ", residue, 'A', number, x, 0, 0);
    pdb += PdbAtom(false, serial++, " CA ", residue, 'A', number, x + 1.46, 0, 0);
    pdb += PdbAtom(false, serial++, " C  ", residue, 'A', number, x + 2.0, 1.4, 0);
    pdb += PdbAtom(false, serial++, " O  ", residue, 'A', number, x + 1.4, 2.4, 0);
  }
  pdb += "END\n";
  WriteWholeFile(folder + "/two.pdb", pdb);
  ASSERT_EQ(LoadForTest(folder + "/two.pdb"), 1) << (shownMessages.empty() ? "" : shownMessages[0]);
  ResetHeadlessDialogs();
  mutationLayer = 0;
  mutationGroup = 1;
  strcpy(mutationFormerName, "LYS");
  HeadlessAnswerAlert(2);
  EXPECT_EQ(ConfirmMutation(), 2);
  torsionLayer = 0;
  torsionGroup = 0;
  HeadlessAnswerAlert(1);
  EXPECT_EQ(ConfirmTorsion(), 1);
  ASSERT_EQ(shownMessages.size(), 2u);
  EXPECT_EQ(shownMessages[0], "Mutation   LYS45" "ALA45");
  EXPECT_EQ(shownMessages[1], "Torsion of " "GLU12");
}

TEST_F(Messages, ProgressTexts) {
  char buf[200];
  ProgressText(0, 2048, 1024, buf, sizeof buf);
  EXPECT_STREQ(buf, "KBytes Downloaded: 1 of 2");
  ProgressText(0, 0, 1024, buf, sizeof buf);
  EXPECT_STREQ(buf, "KBytes Downloaded: 1");
  ProgressText(0, 3000, 1023.9, buf, sizeof buf);
  EXPECT_STREQ(buf, "KBytes Downloaded: 0 of 2");
  ProgressText(18, 1, 1, buf, sizeof buf);
  EXPECT_STREQ(buf, "Saving PDB file...");
}

bool Black(WindowPtr w, short h, short v) { return (HeadlessPixel(w, h, v) & 0xFFFFFF) == 0; }

TEST_F(Messages, TheBarGrowsBySlices) {
  drawingBusy = 0;
  EXPECT_EQ(ShowProgress(18, 200, 50), 0);
  ASSERT_NE(progressWindow, nullptr);
  HeadlessWindowState st;
  ASSERT_TRUE(HeadlessGetWindow(progressWindow, &st));
  EXPECT_STREQ(st.title, "Completion");
  EXPECT_EQ(st.content.right - st.content.left, 350);
  EXPECT_EQ(st.content.bottom - st.content.top, 50);
  EXPECT_TRUE(ViewActionsBlocked()) << "the 3D view's actions wait while the window is up";
  EXPECT_EQ(progressFillRect.left, 16);
  EXPECT_EQ(progressFillRect.right, 92);
  EXPECT_TRUE(Black(progressWindow, 91, 33));
  EXPECT_FALSE(Black(progressWindow, 93, 33));
  EXPECT_EQ(ShowProgress(18, 200, 100), 0);
  EXPECT_EQ(progressFillRect.left, 92);
  EXPECT_EQ(progressFillRect.right, 168);
  EXPECT_TRUE(Black(progressWindow, 167, 33));
  // Going back fills nothing: the bar only grows.
  EXPECT_EQ(ShowProgress(18, 200, 10), 0);
  EXPECT_TRUE(Black(progressWindow, 167, 33));
  // Past the total the bar stays inside its frame.
  ShowProgress(18, 200, 900);
  EXPECT_EQ(progressFillRect.right, 320);
  DisposeProgressWindow();
  EXPECT_EQ(progressWindow, nullptr);
  EXPECT_FALSE(ViewActionsBlocked());
}

TEST_F(Messages, AZeroTotalDrawsNoBar) {
  EXPECT_EQ(ShowProgress(32, 0, 10), 0);
  EXPECT_EQ(progressFillRect.right, 16);
}

TEST_F(Messages, HoldingTheButtonCancelsWithoutDrawing) {
  EXPECT_EQ(ShowProgress(5, 100, 10), 0);
  Rect before = progressFillRect;
  HeadlessMouseDown(Point{120, 200});
  EXPECT_EQ(ShowProgress(5, 100, 50), 1);
  EXPECT_EQ(progressFillRect.right, before.right);
  HeadlessMouseUp(Point{120, 200});
  // A click released between two calls is no cancel.
  EXPECT_EQ(ShowProgress(5, 100, 60), 0);
}

TEST_F(Messages, AnotherKindSetsTheWindowUpAgain) {
  ShowProgress(5, 100, 50);
  WindowPtr w = progressWindow;
  ShowProgress(24, 10, 1);
  EXPECT_EQ(progressWindow, w) << "the window is reused";
  EXPECT_EQ(progressKind, 24);
  EXPECT_EQ(progressFillRect.left, 16);
}

}  // namespace
