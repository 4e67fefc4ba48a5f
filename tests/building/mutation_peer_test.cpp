// Every residue of a fixture turned into each of the 20 types and put back,
// checked by mutation_peer.py against the refmac monomer library (gemmi).
#include <gtest/gtest.h>
#include <cstdio>
#include <string>

#include "support/fixtures.h"
#include "support/run_command.h"

TEST(MutationAgainstMonomerLibrary, PlacedSideChainsHaveIdealBondsAndComeBack) {
  std::string command = "/usr/bin/python3 " + std::string(CELVANE_SOURCE_DIR) + "/tests/building/mutation_peer.py " +
                        std::string(CELVANE_BINARY_DIR) + "/tests/tools/probe/celvane-probe " +
                        std::string(CELVANE_SOURCE_DIR) + " " + FixturePath("1ubq.pdb") + " 2>/dev/null";
  std::string out;
  int status = RunCommand(command, &out);
  std::printf("%s", out.c_str());
  EXPECT_EQ(0, status) << out;
  EXPECT_NE(std::string::npos, out.find("\n0 faults")) << out;
}
