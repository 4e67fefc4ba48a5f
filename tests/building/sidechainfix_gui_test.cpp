// Tools > Fix Selected Sidechains > Quick and Dirty in the real program on
// the X display: 1ubq loaded from the command line, Select > All, the quick
// fix, then Save > Layer…; the saved side chains keep the crystal's chi1 for
// most buried residues (sidechainfix_peer.py, Biopython).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "shell/menubar.h"
#include "support/celvanerun.h"
#include "support/chooserclicks.h"
#include "support/fixtures.h"
#include "support/run_command.h"

namespace {

constexpr short kAllItem = 2, kFixItem = 8, kQuickItem = 1, kSaveItem = 16, kSaveLayerItem = 1;

TEST(FixSidechainsOnX, QuickFixOfEverySideChainThenSaveLayer) {
  const std::string folder = ScratchFolder("fixsidechains_gui");
  const std::string user = ScratchFolder("fixsidechains_gui_user");
  const std::string crystal = FixtureWithoutHetatms("1ubq.pdb", folder);
  ProgramRun run = StartCelvane(user, {crystal}, folder);
  ASSERT_NE(FindWindowNamed("Celvane"), "") << "the tool window did not appear";
  WaitForProgramIdle();
  ASSERT_TRUE(DismissSplash());
  CloseLoadLogWindow();
  ASSERT_NE(GraphicWindow(), "") << "the 3D view did not appear";

  ChooseMenuItem(kSelectMenu, kAllItem);
  WaitForProgramIdle();
  ChooseSubMenuItem(kToolsMenu, kFixItem, kFixSidechainsMenu, kQuickItem);
  WaitForProgramIdle();
  ChooseSubMenuItem(kFileMenu, kSaveItem, kSaveMenu, kSaveLayerItem);
  ASSERT_NE(FindWindowNamed("Save"), "") << "no chooser";
  ASSERT_TRUE(SaveFromChooser("fixed.pdb")) << "no Save chooser";
  WaitForProgramIdle();
  EXPECT_EQ(QuitFromFileMenu(run), 0);

  std::string out;
  ASSERT_EQ(0, RunCommand("/usr/bin/python3 " + std::string(CELVANE_SOURCE_DIR) +
                              "/tests/building/sidechainfix_peer.py " + crystal + " " + folder + "/fixed.pdb",
                          &out))
      << out;
  std::printf("%s", out.c_str());
  size_t at = out.find("fraction: ");
  ASSERT_NE(std::string::npos, at);
  EXPECT_GE(atof(out.c_str() + at + 10), 0.60) << out;
}

}  // namespace
