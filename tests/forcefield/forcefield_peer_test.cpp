// The GROMOS96 force field against GROMACS (gromos43a1): the non-bonded
// pair values the parameter files give, the exclusion and 1-4 lists of a
// set-up layer, and the placed hydrogens.
#include <gtest/gtest.h>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "forcefield/forcefield.h"
#include "model/textutil.h"
#include "support/fixtures.h"
#include "support/run_command.h"

namespace {

std::string ProbePath() { return std::string(CELVANE_BINARY_DIR) + "/tests/tools/probe/celvane-probe"; }

void CompareWithGromacs(const char *fixture, const char *mode) {
  std::string out;
  int status = RunCommand("/usr/bin/python3 " + std::string(CELVANE_SOURCE_DIR) +
                              "/tests/forcefield/compare_gromacs.py " + ProbePath() + " " +
                              FixturePath(fixture) + " " + mode,
                          &out);
  EXPECT_EQ(0, status) << out;
  EXPECT_NE(std::string::npos, out.find("\n0 faults")) << out;
}

}  // namespace

TEST(GromacsPeer, ExclusionsAndPairsOfUbiquitinMatchGrompp) { CompareWithGromacs("1ubq.pdb", "pairs"); }

// Amide, aromatic, NH2 (each hydrogen under its own name), hydroxyl and
// ammonium hydrogens.
TEST(GromacsPeer, PlacedHydrogensWithinTenthOfAngstrom) {
  CompareWithGromacs("1ubq.pdb", "hydrogens");
}

// Every C6 and C12 pair value of the 43 GROMOS types, as the program's own
// loaders read the shipped files, against the source's ffnonbonded.itp.
TEST(GromacsPeer, NonBondedFilesReproduceEveryPairValue) {
  snprintf(baseFolder, sizeof baseFolder, "%s", CELVANE_SOURCE_DIR);
  FreeForceField();
  LoadNonBondParams();
  LoadNonBondSelection();
  ASSERT_EQ(43u, nonBondParamCount);
  ASSERT_NE(nullptr, nonBondSelection);
  std::string out;
  ASSERT_EQ(0, RunCommand("/usr/bin/python3 -c \"import sys; sys.path.insert(0, '" + std::string(CELVANE_SOURCE_DIR) +
                              "/tools/data'); import gromos\n_, c6, c12 = gromos.SourceNonBonded()\n"
                              "print(*[repr(v) for r in c6 for v in r]); print(*[repr(v) for r in c12 for v in r])\"",
                          &out))
      << out;
  std::vector<double> values;
  const char *p = out.c_str();
  char *end;
  for (double v = strtod(p, &end); end != p; v = strtod(p, &end)) {
    values.push_back(v);
    p = end;
  }
  ASSERT_EQ(2u * 43 * 43, values.size());
  // Intramolecular pairs of the chloroform and DMSO solvent types: their C6
  // is not a product of per-type values and the file layout cannot hold it.
  const std::set<std::pair<int, int>> solventC6 = {{35, 36}, {35, 37}, {36, 37}, {38, 39}, {38, 40}, {39, 40}};
  int checked = 0;
  for (int i = 0; i < 43; i++) {
    for (int j = 0; j < 43; j++) {
      double c6 = nonBondParams[i].sqrtC6 * nonBondParams[j].sqrtC6;
      double c12 = nonBondParams[i].sqrtC12[nonBondSelection[i * 43 + j] - 1] *
                   nonBondParams[j].sqrtC12[nonBondSelection[j * 43 + i] - 1];
      double want6 = values[size_t(i * 43 + j)], want12 = values[size_t(43 * 43 + i * 43 + j)];
      EXPECT_NEAR(want12, c12, 1e-5 * want12) << "C12 of types " << i + 1 << " and " << j + 1;
      if (!solventC6.count({std::min(i, j), std::max(i, j)})) {
        EXPECT_NEAR(want6, c6, 1e-5 * want6) << "C6 of types " << i + 1 << " and " << j + 1;
      }
      checked++;
    }
  }
  EXPECT_EQ(43 * 43, checked);
  FreeForceField();
}
