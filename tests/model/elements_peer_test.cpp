// Every atom a save writes states its element (columns 77-78) and the charge
// the file gave (79-80), as current readers expect: checked with gemmi
// against the file that was read, atom by atom.
#include <gtest/gtest.h>
#include <string>
#include "model/layers.h"
#include "model/pdbwrite.h"
#include "shell/commands/hydrogens.h"
#include "support/dialogs.h"
#include "support/fixtures.h"
#include "support/layer_state.h"
#include "support/run_command.h"

namespace {

// Calcium and sodium ions (one calcium's name shifted a column, where only
// the element tells it from a C-alpha), a charge, and a hetero amino acid
// with its own C-alpha and a selenium.
const char kIons[] =
    "ATOM      1  N   ALA A   1      10.000  10.000  10.000  1.00 10.00           N  \n"
    "ATOM      2  CA  ALA A   1      11.458  10.000  10.000  1.00 10.00           C  \n"
    "ATOM      3  C   ALA A   1      12.009  11.420  10.000  1.00 10.00           C  \n"
    "ATOM      4  O   ALA A   1      11.251  12.390  10.000  1.00 10.00           O  \n"
    "ATOM      5  CB  ALA A   1      11.990   9.230  11.200  1.00 10.00           C  \n"
    "ATOM      6  N   GLY A   2      13.330  11.540  10.000  1.00 10.00           N  \n"
    "ATOM      7  CA  GLY A   2      13.990  12.840  10.000  1.00 10.00           C  \n"
    "ATOM      8  C   GLY A   2      15.500  12.700  10.000  1.00 10.00           C  \n"
    "ATOM      9  O   GLY A   2      16.050  11.600  10.000  1.00 10.00           O  \n"
    "HETATM   10  N   MSE A   3      20.000  20.000  20.000  1.00 10.00           N  \n"
    "HETATM   11  CA  MSE A   3      21.458  20.000  20.000  1.00 10.00           C  \n"
    "HETATM   12  C   MSE A   3      22.009  21.420  20.000  1.00 10.00           C  \n"
    "HETATM   13  O   MSE A   3      21.251  22.390  20.000  1.00 10.00           O  \n"
    "HETATM   14  CB  MSE A   3      21.990  19.230  21.200  1.00 10.00           C  \n"
    "HETATM   15  CG  MSE A   3      23.500  19.100  21.300  1.00 10.00           C  \n"
    "HETATM   16 SE   MSE A   3      24.100  18.000  22.800  1.00 10.00          SE  \n"
    "HETATM   17  CE  MSE A   3      25.900  18.200  22.400  1.00 10.00           C  \n"
    "HETATM   18 CA    CA A 101      30.000  10.000  10.000  1.00 20.00          CA2+\n"
    "HETATM   19  CA   CA A 102      30.000  16.000  10.000  1.00 20.00          CA  \n"
    "HETATM   20 NA    NA A 103      30.000  22.000  10.000  1.00 20.00          NA1+\n"
    "END\n";

std::string CheckElements(const std::string &read, const std::string &saved) {
  std::string out;
  int status = RunCommand("/usr/bin/python3 " + std::string(CELVANE_SOURCE_DIR) + "/tests/model/check_elements.py " +
                              read + " " + saved,
                          &out);
  return (status == 0 ? "" : "FAILED\n") + out;
}

struct ElementCase {
  const char *name;
  const char *fixture;  // a file of tests/fixtures, or nullptr for kIons
  bool addHydrogens;    // Build > Add Hydrogens before the save
};

class SavedElements : public testing::TestWithParam<ElementCase> {};

TEST_P(SavedElements, EveryAtomKeepsItsElementAndCharge) {
  const ElementCase &c = GetParam();
  std::string folder = ResetLayerState(std::string("elements-") + c.name);
  std::string read = c.fixture ? FixturePath(c.fixture) : folder + "/ions.pdb";
  if (!c.fixture) WriteWholeFile(read, kIons);
  ScriptModelCount(true, 1);
  ASSERT_GE(LoadForTest(read), 1);
  controlLayer = 0;
  if (c.addHydrogens) {
    AddHydrogensCommand(false);
    ASSERT_GT(layerTable[0].hydrogenCount, 100);
  }
  std::string saved = folder + "/saved.pdb";
  ASSERT_EQ(0, SaveLayerToFile(0, saved.c_str(), true));
  std::string report = CheckElements(read, saved);
  EXPECT_EQ(report.find("FAILED"), std::string::npos) << report;
  // A saved file read again is saved as it was.
  ASSERT_GE(LoadForTest(saved), 1);
  std::string again = folder + "/again.pdb";
  ASSERT_EQ(0, SaveLayerToFile(short(lastLayerIndex), again.c_str(), true));
  report = CheckElements(saved, again);
  EXPECT_EQ(report.find("FAILED"), std::string::npos) << report;
}

INSTANTIATE_TEST_SUITE_P(Files, SavedElements,
                         testing::Values(ElementCase{"ubiquitin", "1ubq.pdb", false},
                                         ElementCase{"ions", nullptr, false},
                                         ElementCase{"nmr", "1d3z.pdb", false},
                                         ElementCase{"oldColumns", "1hpv.pdb", false},
                                         ElementCase{"placedHydrogens", "1ubq.pdb", true}),
                         [](const testing::TestParamInfo<ElementCase> &i) { return std::string(i.param.name); });

}  // namespace
