// The program's GROMOS96 topology of 1ubq against the one GROMACS builds on
// its own from the heavy atoms (`gmx pdb2gmx -ff gromos43a1`): every bond,
// angle, improper and proper dihedral with its parameters, and the charges
// of the groups both keep in 43A1's model, to 4 decimals.  Unlike the energy
// peer, GROMACS gets nothing of the program's but the structure.  (One chain:
// pdb2gmx splits chains into molecules of their own.)
#include <gtest/gtest.h>

#include <iostream>
#include <string>

#include "support/fixtures.h"
#include "support/run_command.h"

TEST(Pdb2gmxTopologyPeer, UbiquitinTermsAndChargesAreGromacss) {
  std::string out;
  const int status = RunCommand("/usr/bin/python3 " + std::string(CELVANE_SOURCE_DIR) +
                                    "/tests/forcefield/pdb2gmx_topology.py " + CELVANE_BINARY_DIR +
                                    "/tests/tools/probe/celvane-probe " + FixturePath("1ubq.pdb"),
                                &out);
  std::cout << out;
  EXPECT_EQ(0, status) << out;
  EXPECT_NE(std::string::npos, out.find("bond terms: GROMACS 765, here 765")) << out;
  EXPECT_NE(std::string::npos, out.find("\n0 faults")) << out;
}
