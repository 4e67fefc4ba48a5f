// The PDB reader against gemmi and Biopython, through celvane-probe: atoms,
// hydrogens, bonds and links of real entries; the backbone and side chains
// built for a raw sequence.
#include <gtest/gtest.h>
#include <cstdio>
#include <fstream>
#include <string>

#include "support/run_command.h"
#include "support/fixtures.h"

namespace {

std::string ProbeProgram() { return std::string(CELVANE_BINARY_DIR) + "/tests/tools/probe/celvane-probe"; }
std::string Script(const char *name) { return std::string(CELVANE_SOURCE_DIR) + "/tests/model/" + name; }

struct GemmiCase {
  const char *fixture;
  const char *options;
};

class ReaderAgainstGemmi : public testing::TestWithParam<GemmiCase> {};

TEST_P(ReaderAgainstGemmi, AtomsHydrogensBondsAndLinksAgree) {
  const GemmiCase &c = GetParam();
  std::string out;
  int status = RunCommand("/usr/bin/python3 " + Script("compare_gemmi.py") + " " + ProbeProgram() + " " +
                       FixturePath(c.fixture) + " " + c.options,
                   &out);
  EXPECT_EQ(0, status) << out;
  EXPECT_NE(std::string::npos, out.find(" 0 faults")) << out;
}

// 1ubq and 1a0q (a Fab with zinc) are X-ray entries with waters; 3al1 has
// alternate locations, ACE caps and hetero groups with hydrogens; 1d3z is an
// NMR ensemble with hydrogens in every model.
INSTANTIATE_TEST_SUITE_P(Entries, ReaderAgainstGemmi,
                         testing::Values(GemmiCase{"1ubq.pdb", ""}, GemmiCase{"1ubq.pdb", "--keep-solvent"},
                                         GemmiCase{"3al1.pdb", ""}, GemmiCase{"3al1.pdb", "--keep-solvent"},
                                         GemmiCase{"1a0q.pdb", "--keep-solvent"}, GemmiCase{"1d3z.pdb", ""},
                                         GemmiCase{"1d3z.pdb", "--models 10"},
                                         GemmiCase{"1d3z.pdb", "--models 1"}));

TEST(SequencePeer, BackboneTorsionsAndSideChainBondsAreIdeal) {
  std::string dir = ScratchFolder("sequence-peer");
  std::string fasta = dir + "/all.fa";
  std::ofstream(fasta) << ">every residue type\nACDEFGHIKLMNPQRSTVWY\nMKVLHW\n";
  std::string out;
  int status = RunCommand("/usr/bin/python3 " + Script("check_sequence.py") + " " + ProbeProgram() + " " + CELVANE_SOURCE_DIR +
                       "/_stuff_/Rotolib.aa " + fasta,
                   &out);
  EXPECT_EQ(0, status) << out;
  EXPECT_NE(std::string::npos, out.find(" 0 faults")) << out;
}

}  // namespace
