// The Build menu in the real program on the X display: Build > Add
// Hydrogens on 1ubq loaded from the command line, then Save > Layer…; gemmi
// reads the saved file and finds the polar hydrogens at bond length from
// their nitrogen or oxygen.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "shell/menubar.h"
#include "support/celvanerun.h"
#include "support/chooserclicks.h"
#include "support/fixtures.h"
#include "support/run_command.h"

namespace {

constexpr short kAddHydrogensItem = 13, kSaveItem = 16, kSaveLayerItem = 1;

// What gemmi finds: hydrogens, those within 1.1 A of an N or O, amide
// hydrogens (named H), and hydrogens farther than 1.2 A from every heavy atom.
std::map<std::string, int> HydrogenCounts(const std::string &path) {
  const std::string script =
      "import gemmi, sys\n"
      "st = gemmi.read_pdb(sys.argv[1])\n"
      "ns = gemmi.NeighborSearch(st[0], st.cell, 3).populate()\n"
      "c = dict(hydrogens=0, polar=0, amide=0, loose=0)\n"
      "for ch in st[0]:\n"
      "  for r in ch:\n"
      "    for a in r:\n"
      "      if a.element.name != 'H': continue\n"
      "      c['hydrogens'] += 1\n"
      "      c['amide'] += a.name == 'H'\n"
      "      near = [m.to_cra(st[0]).atom for m in ns.find_atoms(a.pos, '\\\\0', radius=1.2)]\n"
      "      heavy = [b for b in near if b.element.name != 'H']\n"
      "      if not heavy: c['loose'] += 1\n"
      "      if any(b.element.name in ('N', 'O') and b.pos.dist(a.pos) < 1.1 for b in heavy): c['polar'] += 1\n"
      "for k, v in c.items(): print(k, v)\n";
  std::string out;
  EXPECT_EQ(RunCommand("/usr/bin/python3 -c \"" + script + "\" '" + path + "'", &out), 0) << out;
  std::map<std::string, int> counts;
  std::istringstream in(out);
  std::string key;
  int value;
  while (in >> key >> value) counts[key] = value;
  return counts;
}

TEST(BuildMenuOnX, AddHydrogensThenSaveLayerGivesTheLayerItsPolarHydrogens) {
  const std::string folder = ScratchFolder("buildmenu_gui");
  const std::string user = ScratchFolder("buildmenu_gui_user");
  {
    std::ifstream in(FixturePath("1ubq.pdb"));
    std::ofstream(folder + "/1ubq.pdb") << in.rdbuf();
  }
  ProgramRun run = StartCelvane(user, {folder + "/1ubq.pdb"}, folder);
  ASSERT_NE(FindWindowNamed("Celvane"), "") << "the tool window did not appear";
  WaitForProgramIdle();  // the command-line file loads before the event loop takes the mouse
  ASSERT_TRUE(DismissSplash());
  CloseLoadLogWindow();
  ASSERT_NE(GraphicWindow(), "") << "the 3D view did not appear";

  ChooseMenuItem(kBuildMenu, kAddHydrogensItem);
  WaitForProgramIdle();
  ChooseSubMenuItem(kFileMenu, kSaveItem, kSaveMenu, kSaveLayerItem);
  ASSERT_NE(FindWindowNamed("Save"), "") << "no chooser";
  ASSERT_TRUE(SaveFromChooser("withh.pdb")) << "no Save chooser";
  WaitForProgramIdle();
  EXPECT_EQ(QuitFromFileMenu(run), 0);

  const std::map<std::string, int> before = HydrogenCounts(folder + "/1ubq.pdb");
  const std::map<std::string, int> after = HydrogenCounts(folder + "/withh.pdb");
  EXPECT_EQ(0, before.at("hydrogens"));
  // 1ubq has 76 residues, three of them prolines, and Met 1 carries its
  // charged terminus instead: 72 amide hydrogens.
  EXPECT_EQ(72, after.at("amide"));
  EXPECT_GT(after.at("polar"), after.at("amide")) << "side-chain N-H and O-H too";
  EXPECT_EQ(0, after.at("loose")) << "every hydrogen sits on a heavy atom";
}

}  // namespace
