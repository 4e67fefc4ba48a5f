// The program's GROMOS96 energies against GROMACS on the structures as the
// program prepared them (its hydrogens, charges and types): bonds, angles,
// proper and improper dihedrals, Lennard-Jones and Coulomb within 1e-4.
// The script says which reference it used (gmx mdrun -rerun, or where this
// CPU refuses mdrun, grompp's processed topology evaluated with numpy).
#include <gtest/gtest.h>
#include <iostream>
#include <string>

#include "support/fixtures.h"
#include "support/run_command.h"

namespace {

void CompareEnergies(const char *fixture) {
  std::string out;
  int status = RunCommand("/usr/bin/python3 " + std::string(CELVANE_SOURCE_DIR) +
                              "/tests/forcefield/gromacs_energies.py " + CELVANE_BINARY_DIR +
                              "/tests/tools/probe/celvane-probe " + FixturePath(fixture),
                          &out);
  std::cout << fixture << ":\n" << out;
  EXPECT_EQ(0, status) << out;
  EXPECT_NE(std::string::npos, out.find("reference: ")) << out;
  EXPECT_NE(std::string::npos, out.find("\n0 faults")) << out;
}

}  // namespace

TEST(GromacsEnergyPeer, Ubiquitin) { CompareEnergies("1ubq.pdb"); }
TEST(GromacsEnergyPeer, HivProtease) { CompareEnergies("1hpv.pdb"); }
