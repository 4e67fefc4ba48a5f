// The hydrogens the energy set-up placed follow a torsion change in the real
// program on the X display, as a user meets it: 1ubq opened, Tools > Compute
// Energy (Force Field), Select > All, Tools > Set Omega/Phi/Psi > Helix,
// Compute Energy again and File > Save > Layer…: the bonds' energy stays
// that of bonds, and the saved file has every hydrogen on its atom.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "model/settings.h"
#include "prefs/preffile.h"
#include "shell/menubar.h"
#include "support/celvanerun.h"
#include "support/chooserclicks.h"
#include "support/energyreport.h"
#include "support/fixtures.h"
#include "support/layer_state.h"
#include "support/pdbhydrogens.h"

namespace {

constexpr short kComputeEnergyItem = 6, kSetPhiPsiItem = 25, kHelixItem = 1, kSelectAllItem = 2, kSaveItem = 16,
                kSaveLayerItem = 1;

// Tools > Compute Energy (Force Field), the terms dialog accepted; the
// totals line of the report at path, its window closed ("" when none came).
std::string ComputeEnergyFromTheMenu(const std::string &report) {
  ChooseMenuItem(kToolsMenu, kComputeEnergyItem);
  const std::string terms = FindWindowNamed("Force Field Settings");
  if (terms.empty()) return "";
  ClickIn(terms, 150, 20);
  Shell("xdotool key Return");
  const std::string totals = WaitForTotalsLine(report, 120);
  if (!CloseReportWindow(report)) return "";
  WaitForProgramIdle();
  return totals;
}

TEST(MovedHydrogensOnX, HelixOnEveryResidueKeepsTheHydrogensOnTheirAtoms) {
  const std::string folder = ScratchFolder("movedhydrogens_gui"), user = ScratchFolder("movedhydrogens_gui_user");
  {
    std::ifstream in(FixturePath("1ubq.pdb"));
    std::ofstream(folder + "/1ubq.pdb") << in.rdbuf();
  }
  InitDefaults();
  loadLogFlags &= ~1u;
  ASSERT_EQ(WritePreferences((user + "/Default.prf").c_str()), 0);
  ProgramRun run = StartCelvane(user, {folder + "/1ubq.pdb"}, folder);
  ASSERT_NE(FindWindowNamed("Celvane"), "") << "no tool window";
  WaitForProgramIdle();
  DismissSplash();

  const std::string before = ComputeEnergyFromTheMenu(user + "/1ubq.E1");
  ASSERT_NE(before, "") << "no first report";
  ChooseMenuItem(kSelectMenu, kSelectAllItem);
  ChooseSubMenuItem(kToolsMenu, kSetPhiPsiItem, kSetPhiPsiMenu, kHelixItem);
  WaitForProgramIdle();
  const std::string after = ComputeEnergyFromTheMenu(user + "/1ubq.E2");
  ASSERT_NE(after, "") << "no report after the helix";
  // A helix of the whole chain packs atoms far closer than the fold did.
  ASSERT_GT(TotalOf(after), TotalOf(before) + 1e6) << "the helix was not set\n" << before << "\n" << after;
  // Hydrogens left where they were stretch their bonds to 99999904 kJ/mol.
  EXPECT_LE(BondsOf(after), 2 * BondsOf(before)) << before << "\n" << after;

  ChooseSubMenuItem(kFileMenu, kSaveItem, kSaveMenu, kSaveLayerItem);
  ASSERT_TRUE(SaveFromChooser("helix.pdb")) << "no save chooser";
  const std::string saved = folder + "/helix.pdb";
  ASSERT_TRUE(WaitUntil([&] { return access(saved.c_str(), F_OK) == 0; }, 120)) << "not saved";
  WaitForProgramIdle();
  int hydrogens = 0;
  EXPECT_EQ(StrayAddedAtoms(ReadWholeFile(saved), &hydrogens), std::vector<std::string>{});
  EXPECT_GT(hydrogens, 100);
  EXPECT_EQ(QuitFromFileMenu(run), 0);
}

}  // namespace
