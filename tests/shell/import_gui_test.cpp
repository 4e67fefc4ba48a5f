// File > Import… in the real program on the X display: an entry kept in the
// local PDB folder under the archive's own naming (ub/PDB1ubq.GZ for 1ubq)
// is found and loaded; saved back with Save > Layer…, gemmi reads the same
// C-alpha atoms as in the original entry.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "model/settings.h"
#include "prefs/preffile.h"
#include "shell/menus.h"
#include "support/celvanerun.h"
#include "support/fixtures.h"
#include "support/run_command.h"

namespace {

constexpr short kFileImport = 5, kFileSave = 16, kSaveLayer = 1;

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
  Shell("xdotool mousemove --window " + dialog + " 200 20 sleep 0.3 type --delay 30 1ubq");
  Shell("xdotool key Return sleep 2");
  ASSERT_NE(GraphicWindow(), "") << "nothing was loaded";
  WaitForProgramIdle();
  EXPECT_FALSE(MenuTitleLit(kFileMenu)) << "the File title stayed lit after the import";

  ChooseSubMenuItem(kFileMenu, kFileSave, kSaveMenu, kSaveLayer);
  ASSERT_NE(FindWindowNamed("Save"), "") << "no chooser";
  Shell("xdotool search --onlyvisible --name '^Save$' mousemove --window %1 200 270 sleep 0.3 "
        "type --delay 30 imported.pdb");
  Shell("xdotool key Return sleep 1");
  EXPECT_EQ(QuitFromFileMenu(run), 0);

  // The chooser opens beside the file the layer was read from.
  const std::string savedPath = pdb + "/ub/imported.pdb";
  std::ifstream saved(savedPath);
  ASSERT_TRUE(saved.good()) << "the imported layer was not saved";
  const std::string want = CAlphas(FixturePath("1ubq.pdb"));
  ASSERT_GT(want.size(), 1000u);
  EXPECT_EQ(CAlphas(savedPath), want);
}

}  // namespace
