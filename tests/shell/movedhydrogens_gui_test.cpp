// The hydrogens the energy set-up placed follow a torsion change and the
// nomenclature fix in the real program on the X display, as a user meets
// them: 1ubq opened, Tools > Compute Energy (Force Field), Select > All,
// Tools > Set Omega/Phi/Psi > Helix (or Tools > Fix Atoms Nomenclature on a
// file with Arg 42 and Phe 45 named the other way round), Compute Energy
// again and File > Save > Layer…: the bonds' energy stays that of bonds, and
// the saved file has every hydrogen on its atom.
#include <gtest/gtest.h>
#include <unistd.h>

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
#include "support/swappednames.h"

namespace {

constexpr short kComputeEnergyItem = 6, kFixNomenclatureItem = 22, kSetPhiPsiItem = 25, kHelixItem = 1,
                kSelectAllItem = 2, kSaveItem = 16, kSaveLayerItem = 1;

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

// The program started on pdb, saved into folder as 1ubq.pdb, with a user
// folder of its own.
ProgramRun StartOnFile(const std::string &pdb, const std::string &folder, const std::string &user) {
  WriteWholeFile(folder + "/1ubq.pdb", pdb);
  InitDefaults();
  loadLogFlags &= ~1u;
  if (WritePreferences((user + "/Default.prf").c_str()) != 0) return ProgramRun();
  ProgramRun run = StartCelvane(user, {folder + "/1ubq.pdb"}, folder);
  if (FindWindowNamed("Celvane").empty()) return ProgramRun();
  WaitForProgramIdle();
  DismissSplash();
  return run;
}

// File > Save > Layer… as name: the saved text ("" when none came).
std::string SaveLayerFromTheMenu(const std::string &folder, const std::string &name) {
  ChooseSubMenuItem(kFileMenu, kSaveItem, kSaveMenu, kSaveLayerItem);
  if (!SaveFromChooser(name)) return "";
  const std::string saved = folder + "/" + name;
  if (!WaitUntil([&] { return access(saved.c_str(), F_OK) == 0; }, 120)) return "";
  WaitForProgramIdle();
  return ReadWholeFile(saved);
}

// File > Save > Layer… as name: every hydrogen of the file on its atom, the
// one its name names; then File > Quit.
void SaveAndQuit(ProgramRun &run, const std::string &folder, const std::string &name) {
  const std::string saved = SaveLayerFromTheMenu(folder, name);
  EXPECT_NE(saved, "") << "not saved";
  int hydrogens = 0;
  EXPECT_EQ(StrayAddedAtoms(saved, &hydrogens), std::vector<std::string>{});
  EXPECT_EQ(HydrogensOffTheirNamedAtoms(saved), std::vector<std::string>{});
  EXPECT_GT(hydrogens, 100);
  EXPECT_EQ(QuitFromFileMenu(run), 0);
}

TEST(MovedHydrogensOnX, HelixOnEveryResidueKeepsTheHydrogensOnTheirAtoms) {
  const std::string folder = ScratchFolder("movedhydrogens_gui"), user = ScratchFolder("movedhydrogens_gui_user");
  ProgramRun run = StartOnFile(ReadWholeFile(FixturePath("1ubq.pdb")), folder, user);
  ASSERT_NE(run.pid, -1) << "the program did not start";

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

  SaveAndQuit(run, folder, "helix.pdb");
}

TEST(MovedHydrogensOnX, FixAtomsNomenclatureKeepsTheHydrogensOnTheirAtoms) {
  const std::string folder = ScratchFolder("nomenclature_gui"), user = ScratchFolder("nomenclature_gui_user");
  const std::string swapped = WithSwappedNames(ReadWholeFile(FixturePath("1ubq.pdb")), UbiquitinTwinsSwapped());
  ProgramRun run = StartOnFile(swapped, folder, user);
  ASSERT_NE(run.pid, -1) << "the program did not start";

  const std::string before = ComputeEnergyFromTheMenu(user + "/1ubq.E1");
  ASSERT_NE(before, "") << "no first report";
  ChooseMenuItem(kToolsMenu, kFixNomenclatureItem);
  ASSERT_TRUE(AnswerMessageWhenShown()) << "no count of the problems fixed";
  WaitForProgramIdle();
  const std::string after = ComputeEnergyFromTheMenu(user + "/1ubq.E2");
  ASSERT_NE(after, "") << "no report after the fix";
  // The same atoms under their right names: the bonds' energy as it was, not
  // 10^6 kJ/mol of hydrogens left on the twins' sites, and the total that of
  // a folded protein (the charges' terms follow the names).
  EXPECT_NEAR(BondsOf(after), BondsOf(before), 1) << before << "\n" << after;
  EXPECT_LT(TotalOf(after), 0) << before << "\n" << after;

  SaveAndQuit(run, folder, "fixed.pdb");
}

}  // namespace
