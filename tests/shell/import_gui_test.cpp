// File > Import… in the real program on the X display: an entry kept in the
// local PDB folder under the archive's own naming (ub/PDB1ubq.GZ for 1ubq)
// is found and loaded; saved back with Save > Layer…, gemmi reads the same
// C-alpha atoms as in the original entry.  Under twm with title bars the
// File title is unlit again once Import… was cancelled or ended in an
// alert, and once the chooser its key equivalent (Open PDB File…) opened
// was cancelled.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "Dialogs.h"
#include "model/settings.h"
#include "prefs/preffile.h"
#include "shell/menus.h"
#include "support/celvanerun.h"
#include "support/chooserclicks.h"
#include "support/dialogs.h"
#include "support/fixtures.h"
#include "support/run_command.h"
#include "support/windowwatch.h"

namespace {

constexpr short kFileImport = 5, kFileSave = 16, kSaveLayer = 1;
// The Import dialog and its Cancel button.
constexpr short kImportDialog = 168, kImportCancel = 2;

// "chain number x y z" of every C-alpha gemmi reads, one per line.
std::string CAlphas(const std::string &path) {
  std::string out;
  EXPECT_EQ(RunCommand("/usr/bin/python3 -c \"import gemmi, sys\n"
                       "st = gemmi.read_structure(sys.argv[1])\n"
                       "for ch in st[0]:\n"
                       "  for r in ch:\n"
                       "    for a in r:\n"
                       "      if a.name == 'CA' and r.het_flag == 'A':\n"
                       "        print(ch.name, r.seqid.num, '%.3f %.3f %.3f' % (a.pos.x, a.pos.y, a.pos.z))\n\" '" +
                           path + "'",
                       &out),
            0)
      << out;
  return out;
}

TEST(ImportOnX, AnEntryOfTheLocalPdbFolderIsFoundAndLoaded) {
  const std::string folder = ScratchFolder("import_gui");
  const std::string user = ScratchFolder("import_gui_user");
  const std::string pdb = folder + "/pdb";
  std::string out;
  ASSERT_EQ(RunCommand("mkdir -p '" + pdb + "/ub' && gzip -c '" + FixturePath("1ubq.pdb") + "' > '" + pdb +
                           "/ub/PDB1ubq.GZ'",
                       &out),
            0)
      << out;
  InitDefaults();
  loadLogFlags &= ~1u;  // no log window after the load
  ASSERT_EQ(WritePreferences((user + "/Default.prf").c_str()), 0);
  setenv("QORTA_PDB_PATH", pdb.c_str(), 1);
  ProgramRun run = StartCelvane(user, {}, folder);
  unsetenv("QORTA_PDB_PATH");
  ASSERT_NE(FindWindowNamed("Celvane"), "") << "no tool window";
  DismissSplash();

  ChooseMenuItem(kFileMenu, kFileImport);
  const std::string dialog = FindWindowNamed("Import");
  ASSERT_NE(dialog, "") << "File > Import… showed no dialog";
  // The name field is selected as the dialog opens; Return is "Local PDB file".
  KeysIn(dialog, 200, 20, "type --delay 30 1ubq");
  KeysIn(dialog, 200, 20, "key Return");
  ASSERT_NE(GraphicWindow(), "") << "nothing was loaded";
  WaitForProgramIdle();
  EXPECT_FALSE(MenuTitleLit(kFileMenu)) << "the File title stayed lit after the import";

  ChooseSubMenuItem(kFileMenu, kFileSave, kSaveMenu, kSaveLayer);
  ASSERT_NE(FindWindowNamed("Save"), "") << "no chooser";
  ASSERT_TRUE(SaveFromChooser("imported.pdb")) << "no Save chooser";
  WaitForProgramIdle();
  EXPECT_EQ(QuitFromFileMenu(run), 0);

  // The chooser opens beside the file the layer was read from.
  const std::string savedPath = pdb + "/ub/imported.pdb";
  std::ifstream saved(savedPath);
  ASSERT_TRUE(saved.good()) << "the imported layer was not saved";
  const std::string want = CAlphas(FixturePath("1ubq.pdb"));
  ASSERT_GT(want.size(), 1000u);
  EXPECT_EQ(CAlphas(savedPath), want);
}

// Where (inside the dialog's window) a user clicks item of dialogId.
std::string InDialogItem(short dialogId, short item) {
  UseProgramDialogs();
  DialogPtr probe = GetNewDialog(dialogId, nullptr, reinterpret_cast<WindowPtr>(-1));
  if (!probe) return "0 0";
  short type;
  Handle h;
  Rect r;
  GetDialogItem(probe, item, &type, &h, &r);
  DisposeDialog(probe);
  return std::to_string((r.left + r.right) / 2) + " " + std::to_string((r.top + r.bottom) / 2);
}

// A modal dialog opened from the File menu (a menu choice or its key
// equivalent) and left by each way out: the File title, lit while the
// dialog is up, is unlit once the program is idle again.
TEST(ImportOnX, TheFileTitleIsUnlitAfterEachWayOutOfAModalDialogUnderTwm) {
  const std::string folder = ScratchFolder("import_title_gui");
  const std::string user = ScratchFolder("import_title_gui_user");
  const TwmRun wm(folder);
  ASSERT_GT(wm.pid, 0) << "twm did not start";
  InitDefaultsForThisDisplay();
  ProgramRun run = StartWithSettings(user, {}, folder);
  ASSERT_GT(run.pid, 0) << "no tool window, or the splash stayed";
  const std::string tools = FindWindowNamed("Celvane");

  struct WayOut {
    const char *what;
    std::function<void()> open;  // the dialog comes up, the File title lit
    std::string window;          // the dialog's title
    std::function<void(const std::string &)> leave;
  };
  const auto importChosen = [] { ChooseMenuItem(kFileMenu, kFileImport); };
  const WayOut ways[] = {
      {"Import… cancelled", importChosen, "Import",
       [](const std::string &dialog) {
         std::istringstream at(InDialogItem(kImportDialog, kImportCancel));
         int h = 0, v = 0;
         at >> h >> v;
         ClickIn(dialog, h, v);
       }},
      {"Import… of a name with a blank, its alert answered", importChosen, "Import",
       [](const std::string &dialog) {
         KeysIn(dialog, 200, 20, "type --delay 30 '1u bq'");
         KeysIn(dialog, 200, 20, "key Return");
         EXPECT_TRUE(WaitUntil([] { return AnswerAlert(); }, 30)) << "no alert came";
       }},
      {"the chooser of Open PDB File…'s key equivalent cancelled",
       [&] { KeysIn(tools, 300, 40, "keydown alt key o keyup alt"); },
       "Open",
       [](const std::string &chooser) {
         KeysIn(chooser, 200, 20, "key Escape");
       }},
  };
  for (const WayOut &w : ways) {
    SCOPED_TRACE(w.what);
    WaitForProgramIdle();
    w.open();
    const std::string dialog = FindWindowNamed(w.window);
    ASSERT_NE(dialog, "") << "no dialog came";
    EXPECT_TRUE(MenuTitleLit(kFileMenu)) << "the File title was not lit while the dialog was up";
    w.leave(dialog);
    ASSERT_TRUE(WaitUntil([&] { return !WindowShown(w.window); }, 30)) << "the dialog stayed";
    WaitForProgramIdle();
    EXPECT_FALSE(MenuTitleLit(kFileMenu)) << "the File title stayed lit";
  }
  EXPECT_EQ(QuitFromFileMenu(run), 0);
}

}  // namespace
