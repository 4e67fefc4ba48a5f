// celvane-probe's select and rama commands on ubiquitin (5 Asp, 6 Glu).
#include <gtest/gtest.h>
#include <string>
#include "support/run_command.h"
#include "support/fixtures.h"

namespace {

// Runs the built celvane-probe through RunCommand and checks its exit status and tab-separated
// output; expected lines are searched for as substrings, so other output may surround them.
int Probe(const std::string &args, std::string *out) {
  return RunCommand(std::string(CELVANE_BINARY_DIR) + "/tests/tools/probe/celvane-probe " + args + " 2>/dev/null",
                    out);
}

TEST(ProbeAnalysis, SelectionStepsChain) {
  const std::string file = FixturePath("1ubq.pdb");
  // The motif has eight letters and ends at residue 76, so its first row is residue 69, whose
  // zero-based group index is 68.
  const struct { const char *expr; const char *want; } cases[] = {
      {"acidic", "count\t11\n"},
      {"acidic,invert", "count\t66\n"},  // 76 residues and the OXT group
      {"motif:LVLRLRGG", "selected\t68\tA\t69\tLEU\n"},
      {"none,kind:P", "count\t3\n"},
  };
  for (auto &c : cases) {
    std::string out;
    EXPECT_EQ(0, Probe("select " + file + " '" + c.expr + "'", &out)) << c.expr;
    EXPECT_NE(std::string::npos, out.find(c.want)) << c.expr << "\n" << out;
  }
  std::string out;
  // An unknown word must make the command fail; only the exit status is checked.
  EXPECT_NE(0, Probe("select " + file + " bogus", &out));
}

TEST(ProbeAnalysis, RamaListsOutliersAndCounts) {
  std::string out;
  EXPECT_EQ(0, Probe("rama " + FixturePath("1ubq.pdb"), &out));
  EXPECT_NE(std::string::npos, out.find("outlier\t1\tA\t75\tGLY\n")) << out;
  EXPECT_NE(std::string::npos, out.find("counts\t")) << out;
}

}  // namespace
