// Fix Selected Sidechains > Quick and Dirty on ubiquitin whose every side
// chain was turned to a random rotamer: the chi1 of the buried residues is
// checked against the crystal by sidechainfix_peer.py (Biopython).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "building/rotamers.h"
#include "model/layers.h"
#include "model/pdbwrite.h"
#include "model/session.h"
#include "shell/menus.h"
#include "support/dialogs.h"
#include "support/fixtures.h"
#include "support/layer_state.h"
#include "support/run_command.h"

TEST(QuickFixAgainstCrystal, BuriedChi1ComeBackFromRandomRotamers) {
  UseProgramDialogs();
  std::string folder = ResetLayerState("sidechainfixpeer");
  std::string crystal = FixtureWithoutHetatms("1ubq.pdb", folder);
  ASSERT_GT(LoadForTest(crystal), 0);
  controlLayer = 0;
  Layer &L = layerTable[0];
  srand(1138);
  for (uint16_t g = 0; g < L.groupCount; g++) {
    Group *G = L.groups[g];
    if (G->code > 'Y') continue;
    G->flags |= kGroupSelected;
    uint16_t n = rotamerIndex[G->code - 'A'].count;
    if (G->code != 'G' && n > 0) PlaceRotamer(G, char(G->code), rand() % n);
  }
  HandleFixSidechainsMenu(1);
  std::string fixed = folder + "/fixed.pdb";
  ASSERT_EQ(0, SaveLayerToFile(0, fixed.c_str(), true));
  std::string out;
  int status = RunCommand("/usr/bin/python3 " + std::string(CELVANE_SOURCE_DIR) +
                              "/tests/building/sidechainfix_peer.py " + crystal + " " + fixed,
                          &out);
  std::printf("%s", out.c_str());
  ASSERT_EQ(0, status) << out;
  size_t at = out.find("fraction: ");
  ASSERT_NE(std::string::npos, at);
  EXPECT_GE(atof(out.c_str() + at + 10), 0.60) << out;
}
