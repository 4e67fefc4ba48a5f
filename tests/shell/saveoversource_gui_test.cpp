// Save > Layer… over the file the layer came from, in the real program on
// the X display, by each name that reaches it (the file, a hard link, a
// symbolic link, a name relative to the chooser's folder): Replace in the
// chooser, then the question of what the file would lose, answered with
// Return, keeps the file byte for byte.  A new name is saved at once.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "shell/menubar.h"
#include "support/celvanerun.h"
#include "support/chooserclicks.h"
#include "support/fixtures.h"
#include "support/layer_state.h"
#include "support/lossypeptide.h"
#include "support/pdb_text.h"
#include "support/run_command.h"

namespace {

constexpr short kSaveItem = 16, kSaveLayerItem = 1;

// The program's windows shown now whose size is exactly geometry ("374x168").
std::vector<std::string> WindowsOfSize(const std::string &geometry) {
  std::vector<std::string> found;
  std::istringstream ids(Shell("xdotool search --onlyvisible --classname '^window$'"));
  for (std::string id; std::getline(ids, id);)
    if (Shell("xdotool getwindowgeometry " + id).find("Geometry: " + geometry) != std::string::npos)
      found.push_back(id);
  return found;
}

const char kQuestion[] = "374x168", kReplaceQuestion[] = "360x110";

std::string Md5(const std::string &path) { return Shell("md5sum < '" + path + "'"); }

// File > Save > Layer… with name typed over the name the chooser offers
// (selected), then Return.
void ChooseSaveLayerAs(const std::string &name) {
  ChooseSubMenuItem(kFileMenu, kSaveItem, kSaveMenu, kSaveLayerItem);
  ASSERT_NE(FindWindowNamed("Save"), "") << "no chooser";
  ASSERT_TRUE(SaveFromChooser(name)) << "no Save chooser";
}

// Replace clicked in the chooser's question whether to replace the file.
void ClickReplace() {
  std::vector<std::string> replace;
  ASSERT_TRUE(WaitUntil([&] { return !(replace = WindowsOfSize(kReplaceQuestion)).empty(); }, 120))
      << "the chooser did not ask to replace the file";
  ClickIn(replace[0], 218, 86);
}

// Return pressed in the question of what the file would lose; waits until
// the question is gone and the program has done with it.
void PressReturnInTheQuestion(const std::string &question) {
  KeysIn(question, 150, 60, "key Return");
  ASSERT_TRUE(WaitUntil([&] { return WindowsOfSize(kQuestion).empty(); }, 120)) << "Return left the question up";
  WaitForProgramIdle();
}

TEST(SaveOverSourceOnX, ReturnAtTheQuestionKeepsTheFileByEveryName) {
  const std::string user = ScratchFolder("saveoversource_gui_user");
  const std::string folder = ScratchFolder("saveoversource_gui_files");
  const std::string file = folder + "/peptide.pdb";
  // The layer leaves out the waters (the loading default ignores them), the
  // anisotropic factors, an acetyl cap, the lone N of a last residue and a
  // second location of a side chain.
  WriteWholeFile(file, LossyPeptide(kWaters | kAnisou | kCap | kIncomplete | kAlternates));
  ASSERT_EQ(link(file.c_str(), (folder + "/hard.pdb").c_str()), 0);
  ASSERT_EQ(symlink("peptide.pdb", (folder + "/symbolic.pdb").c_str()), 0);
  const std::string base = folder.substr(folder.rfind('/') + 1);
  const std::string md5 = Md5(file);
  struct stat before;
  ASSERT_EQ(stat(file.c_str(), &before), 0);

  ProgramRun run = StartCelvane(user, {file}, folder);
  ASSERT_NE(FindWindowNamed("Celvane"), "") << "the tool window did not appear";
  WaitForProgramIdle();
  ASSERT_TRUE(DismissSplash());
  ASSERT_TRUE(CloseLoadLogWindow());

  for (const std::string &name : {std::string("peptide.pdb"), std::string("hard.pdb"), std::string("symbolic.pdb"),
                                   "../" + base + "/peptide.pdb", std::string("new.pdb")}) {
    SCOPED_TRACE(name);
    const bool taken = name != "new.pdb";
    ASSERT_NO_FATAL_FAILURE(ChooseSaveLayerAs(name));
    if (!taken) {
      const std::string saved = folder + "/new.pdb";
      ASSERT_TRUE(WaitUntil([&] { return access(saved.c_str(), F_OK) == 0; }, 120)) << "not saved";
      WaitForProgramIdle();
      EXPECT_TRUE(WindowsOfSize(kQuestion).empty()) << "a question for a new file";
      EXPECT_NE(ReadWholeFile(saved).find("ATOM      1  N   MET A   1"), std::string::npos);
      continue;
    }
    ASSERT_NO_FATAL_FAILURE(ClickReplace());
    std::vector<std::string> question;
    ASSERT_TRUE(WaitUntil([&] { return !(question = WindowsOfSize(kQuestion)).empty(); }, 120))
        << "no question before the file is replaced";
    ASSERT_NO_FATAL_FAILURE(PressReturnInTheQuestion(question[0]));
    EXPECT_EQ(Md5(file), md5) << "Return replaced the file";
    struct stat after, symbolic;
    ASSERT_EQ(stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_TRUE(lstat((folder + "/symbolic.pdb").c_str(), &symbolic) == 0 && S_ISLNK(symbolic.st_mode));
  }
  WaitForExit(run, 0);
}

// A file whose lines end in CR, as old Mac files do, is read as one of LF:
// Replace in the chooser brings the question all the same (the file is not
// replaced unasked), and Return keeps it byte for byte.
TEST(SaveOverSourceOnX, AFileOfCRLineEndsAsksBeforeItIsReplaced) {
  const std::string user = ScratchFolder("saveoversource_gui_cr_user");
  const std::string folder = ScratchFolder("saveoversource_gui_cr_files");
  const std::string file = folder + "/peptide.pdb";
  WriteWholeFile(file, WithLineEnds(LossyPeptide(kWaters | kAnisou), "\r"));
  const std::string md5 = Md5(file);

  ProgramRun run = StartCelvane(user, {file}, folder);
  ASSERT_NE(FindWindowNamed("Celvane"), "") << "the tool window did not appear";
  WaitForProgramIdle();
  ASSERT_TRUE(DismissSplash());
  ASSERT_TRUE(CloseLoadLogWindow());
  ASSERT_NO_FATAL_FAILURE(ChooseSaveLayerAs("peptide.pdb"));
  ASSERT_NO_FATAL_FAILURE(ClickReplace());
  // Whichever comes first: the question, or the file replaced without one.
  std::vector<std::string> question;
  ASSERT_TRUE(WaitUntil([&] { return !(question = WindowsOfSize(kQuestion)).empty() || Md5(file) != md5; }, 120))
      << "neither a question nor a save";
  ASSERT_FALSE(question.empty()) << "the file was replaced with no question";
  ASSERT_NO_FATAL_FAILURE(PressReturnInTheQuestion(question[0]));
  EXPECT_EQ(Md5(file), md5) << "Return replaced the file";
  WaitForExit(run, 0);
}

}  // namespace
