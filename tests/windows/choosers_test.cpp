// The file choosers on the headless host: the type lists and default names of
// each kind, the chosen path and size, and what a cancel or an unreadable
// file leaves.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <cstring>
#include <fstream>
#include <string>

#include "HeadlessTest.h"
#include "model/session.h"
#include "model/textutil.h"
#include "support/dialogs.h"
#include "support/fixtures.h"
#include "windows/choosers.h"
#include "windows/messages.h"

namespace {

// The function returns how many types it wrote, or kEveryFileType in place of a count. Kind 3, for
// example, returns 2 with PREF before TEXT, while kinds 1 and 7 return 0.
TEST(ChooserKinds, TypeLists) {
  struct {
    short kind;
    short count;
    OSType first, second;
  } cases[] = {{0, 1, 'TEXT', 0}, {9, 1, 'TEXT', 0},  {11, 1, 'TEXT', 0}, {13, 1, 'TEXT', 0},
               {3, 2, 'PREF', 'TEXT'}, {8, kEveryFileType, 0, 0}, {12, kEveryFileType, 0, 0},
               {15, kEveryFileType, 0, 0}, {1, 0, 0, 0}, {7, 0, 0, 0}};
  for (auto &c : cases) {
    OSType types[4] = {};
    EXPECT_EQ(ChooserTypeList(c.kind, types), c.count) << c.kind;
    if (c.count >= 1) EXPECT_EQ(types[0], c.first) << c.kind;
    // The second entry is compared only when exactly two types are expected, so what a one-type
    // kind leaves there is not checked.
    if (c.count == 2) EXPECT_EQ(types[1], c.second) << c.kind;
  }
}

// Kinds 0 and 4 build the name from currentFileName: 1ubq.ent becomes 1ubq.pdb for kind 0, and
// mine, which has no extension, gains one. Kinds 3 and 5 give fixed names whatever is loaded. The
// byte C9 ending each prompt is the ellipsis in Mac Roman.
TEST(ChooserKinds, SavePromptsAndDefaultNames) {
  struct {
    short kind;
    const char *current;
    const char *prompt;
    const char *name;
  } cases[] = {
      {0, "1ubq.ent", "Save PDB file as\xC9", "1ubq.pdb"},
      {0, "mine", "Save PDB file as\xC9", "mine.pdb"},
      {3, "1ubq.pdb", "Save Current Prefs as\xC9", "YourName.prf"},
      {4, "1ubq.pdb", "Save Phi/Psi Values as\xC9", "1ubq.txt"},
      {5, "1ubq.pdb", "Save Alignment as\xC9", "Alignment.txt"},
  };
  for (auto &c : cases) {
    snprintf(currentFileName, sizeof currentFileName, "%s", c.current);
    char name[64];
    DefaultSaveName(c.kind, name, sizeof name);
    EXPECT_STREQ(name, c.name) << c.kind;
    EXPECT_STREQ(SavePrompt(c.kind), c.prompt) << c.kind;
  }
  // A current name longer than the destination is cut, never overrun.
  memset(currentFileName, 'n', sizeof currentFileName - 1);
  // memset leaves the last byte alone, so the terminator is set here to make the longest name the
  // buffer can hold.
  currentFileName[sizeof currentFileName - 1] = 0;
  char small[16];
  DefaultSaveName(0, small, sizeof small);
  // Of the 16 bytes, 15 hold characters and one the terminator.
  EXPECT_EQ(strlen(small), sizeof small - 1);
}

// Each test starts with a real file to choose and a made-up path in pathBuffer, so a test can tell
// a path that was replaced from one left alone.
class Choosers : public ::testing::Test {
 protected:
  void SetUp() override {
    UseProgramDialogs();
    ResetHeadlessDialogs();
    folder = ScratchFolder("choosers");
    file = folder + "/chosen.pdb";
    // The two lines are 15 and 4 bytes, newlines included, which gives the 19 the size checks
    // expect.
    std::ofstream(file) << "HEADER    TEST\nEND\n";
    snprintf(pathBuffer, sizeof pathBuffer, "/previous/path.pdb");
  }
  std::string folder, file;
};

TEST_F(Choosers, OpenGivesThePathSizeAndFolder) {
  HeadlessAnswerFile(file.c_str());
  long size = -1;
  // Cleared first, so a nonzero value afterwards must come from this choice.
  lastChosenDirectory = 0;
  EXPECT_EQ(ChooseFileToOpen(true, 0, &size), 0);
  EXPECT_EQ(std::string(pathBuffer), file);
  EXPECT_EQ(size, 19);
  EXPECT_NE(lastChosenDirectory, 0);
  char back[kPathSize];
  ASSERT_EQ(FSSpecToUnixPath(&chosenFileSpec, back, sizeof back), noErr);
  EXPECT_EQ(std::string(back), file);
}

TEST_F(Choosers, CancelLeavesThePathAsItWas) {
  HeadlessAnswerFile(nullptr);
  long size = 5;
  EXPECT_EQ(ChooseFileToOpen(true, 0, &size), 1);
  EXPECT_STREQ(pathBuffer, "/previous/path.pdb");
  EXPECT_EQ(size, 5);
  // The save chooser gets a cancel of its own, queued just before it is called.
  HeadlessAnswerFile(nullptr);
  EXPECT_EQ(ChooseFileToSave(0), 1);
  EXPECT_STREQ(pathBuffer, "/previous/path.pdb");
}

// With false as first argument the path already in pathBuffer is used, so no chooser answer is
// queued.
TEST_F(Choosers, WithoutAskingTheSizeOfTheNamedFile) {
  snprintf(pathBuffer, sizeof pathBuffer, "%s", file.c_str());
  long size = 0;
  EXPECT_EQ(ChooseFileToOpen(false, 0, &size), 0);
  EXPECT_EQ(size, 19);
}

// A file that cannot be opened is a failure with a message, and the old path
// is not left standing as the chosen one.
TEST_F(Choosers, AnUnreadableFileIsRefused) {
  if (geteuid() == 0) GTEST_SKIP() << "root opens files whatever their mode";
  chmod(file.c_str(), 0);
  HeadlessAnswerFile(file.c_str());
  // Answers the alert that reports the failure.
  HeadlessAnswerAlert(1);
  long size = 7;
  EXPECT_EQ(ChooseFileToOpen(true, 0, &size), 1);
  EXPECT_EQ(size, 7);
  EXPECT_STREQ(pathBuffer, "/previous/path.pdb");
  ASSERT_EQ(shownMessages.size(), 1u);
  chmod(file.c_str(), 0644);
}

TEST_F(Choosers, SaveGivesThePathOfANewFile) {
  std::string target = folder + "/new.pdb";
  // A file left by an earlier run would make this a save over an existing one.
  unlink(target.c_str());
  HeadlessAnswerFile(target.c_str());
  EXPECT_EQ(ChooseFileToSave(0), 0);
  EXPECT_EQ(std::string(pathBuffer), target);
}

}  // namespace
