// Residues, the chain-end oxygen, hydrogens and a water added to 1ubq, saved
// through the program's writer and measured by gemmi.
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include "building/bondedit.h"
#include "building/residueadd.h"
#include "building/termini.h"
#include "model/layers.h"
#include "model/pdbwrite.h"
#include "shell/commands/hydrogens.h"
#include "support/fixtures.h"
#include "support/layer_state.h"
#include "support/run_command.h"
#include "support/twochain.h"

namespace {

TEST(BuiltStructure, GemmiReadsIdealPeptidesAndTheWaterDistance) {
  std::string folder = ResetLayerState("building-peer");
  ASSERT_EQ(1, LoadForTest(FixturePath("1ubq.pdb")));
  const Layer &L = layerTable[0];
  // Gly 76 ends the chain; two alanines after it.
  int gly = -1;
  for (int i = 0; i < L.groupCount; i++)
    if (Named(L.groups[i], "GLY") && std::string(L.groups[i]->number) == "76") gly = i;
  ASSERT_GE(gly, 0);
  ASSERT_EQ(gly + 1, AddResidueAt(0, uint16_t(gly), 2));
  ASSERT_EQ(gly + 2, AddResidueAt(0, uint16_t(gly + 1), 2));
  ASSERT_EQ(0, AddCTerminalOxygens(0));
  // A water beside the carbonyl O of Gly 10.
  int partner = -1;
  for (int i = 0; i < L.groupCount; i++)
    if (std::string(L.groups[i]->number) == "10" && L.groups[i]->code != kHeteroCode) partner = i;
  ASSERT_GE(partner, 0);
  ASSERT_GE(AddWaterNear(0, GroupAtoms(L.groups[partner])[3], nullptr), 0);
  // The hydrogens last: a new group makes the layer's hydrogen table stale.
  AddHydrogensCommand(false);
  ASSERT_GT(L.hydrogenCount, 0);

  std::string path = folder + "/built.pdb";
  ASSERT_EQ(0, SaveLayerToFile(0, path.c_str(), true));
  std::string out;
  ASSERT_EQ(0, RunCommand("/usr/bin/python3 " + std::string(CELVANE_SOURCE_DIR) +
                              "/tests/building/built_geometry.py " + path + " 76 10 O",
                          &out))
      << out;
  std::multimap<std::string, double> values;
  std::istringstream in(out);
  std::string key;
  double value;
  while (in >> key >> value) values.emplace(key, value);
  ASSERT_EQ(1u, values.count("added"));
  EXPECT_EQ(2, values.find("added")->second);
  const std::map<std::string, double> ideal = {{"peptide-C-N", 1.335}, {"N-CA", 1.449}, {"CA-C", 1.522},
                                               {"C=O", 1.229},         {"oxt", 1.229},  {"water", kWaterDistance}};
  for (const auto &[name, length] : ideal) {
    auto range = values.equal_range(name);
    ASSERT_NE(range.first, range.second) << name << "\n" << out;
    for (auto it = range.first; it != range.second; ++it) EXPECT_NEAR(length, it->second, 0.02) << name;
  }
  ASSERT_EQ(1u, values.count("amide-H")) << out;
  EXPECT_NEAR(1.0, values.find("amide-H")->second, 0.05);
}

}  // namespace
