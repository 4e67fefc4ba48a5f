// The program's GROMOS96 topology of 1ubq against the one GROMACS builds on
// its own from the heavy atoms (`gmx pdb2gmx -ff gromos43a1`): every bond,
// angle, improper and proper dihedral with its parameters, every 1-4 pair
// with its C6 and C12, and the charges of the groups both keep in 43A1's
// model, to 4 decimals.  Unlike the energy peer, GROMACS gets nothing of the
// program's but the structure.  (One chain: pdb2gmx splits chains into
// molecules of their own.)  The program's data give the 1-4 pairs of two
// types, OA (hydroxyl oxygen) and NR (aromatic nitrogen), C12 values of their
// own in place of 43A1's; those 21 pairs of ubiquitin must have the data's
// values, every other pair GROMACS's.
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
  EXPECT_NE(std::string::npos, out.find("pair terms: GROMACS 1304, here 1304")) << out;
  EXPECT_NE(std::string::npos, out.find("types whose written 1-4 values are not 43A1's: NR OA\n")) << out;
  EXPECT_NE(std::string::npos, out.find("1-4 pairs the written values change: 21 (C-OA 10, CH1-NR 1, N-OA 10)"))
      << out;
  EXPECT_NE(std::string::npos, out.find("\n0 faults")) << out;
}
