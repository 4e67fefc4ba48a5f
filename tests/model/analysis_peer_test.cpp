// The analysis commands of celvane-probe against outside programs: phi, psi
// and omega against gemmi; symmetry operators against gemmi's cell and Op;
// accessibility ranks against FreeSASA; secondary structure and backbone
// H-bonds against DSSP.  The comparisons print what they found.
#include <gtest/gtest.h>
#include <cstdio>
#include <string>

#include "support/run_command.h"
#include "support/fixtures.h"

namespace {

std::string ProbePath() { return std::string(CELVANE_BINARY_DIR) + "/tests/tools/probe/celvane-probe"; }

int RunCheck(const std::string &check, const std::string &fixture, const std::string &arg, std::string *out) {
  std::string command = "/usr/bin/python3 " + std::string(CELVANE_SOURCE_DIR) + "/tests/model/analysis_peer.py " +
                        ProbePath() + " " + check + " " + FixturePath(fixture);
  if (!arg.empty()) command += " '" + arg + "'";
  return RunCommand(command, out);
}

struct PeerCase {
  const char *check;
  const char *fixture;
  const char *arg;
};

class AnalysisAgainstPeers : public testing::TestWithParam<PeerCase> {};

TEST_P(AnalysisAgainstPeers, Agrees) {
  const PeerCase &c = GetParam();
  std::string out;
  int status = RunCheck(c.check, c.fixture, c.arg, &out);
  std::printf("%s %s %s\n%s", c.check, c.fixture, c.arg, out.c_str());
  EXPECT_EQ(0, status) << out;
  EXPECT_NE(std::string::npos, out.find("\n0 faults")) << out;
}

// 1ubq is P 21 21 21, 3al1 triclinic (P -1), 1tii trigonal with a 120 degree gamma.
INSTANTIATE_TEST_SUITE_P(
    Entries, AnalysisAgainstPeers,
    testing::Values(PeerCase{"phipsi", "1ubq.pdb", ""}, PeerCase{"phipsi", "1tii.pdb", ""},
                    PeerCase{"symop", "1ubq.pdb", "-x+1/2,-y,z+1/2"}, PeerCase{"symop", "1ubq.pdb", "x+1,y-1,-z"},
                    PeerCase{"symop", "3al1.pdb", "-x,-y,-z"}, PeerCase{"symop", "3al1.pdb", "-x+1/2,y+1,z-1/3"},
                    PeerCase{"symop", "1tii.pdb", "y-x,-x,z+1/3"}, PeerCase{"access", "1ubq.pdb", ""},
                    PeerCase{"access", "1hpv.pdb", ""}, PeerCase{"access", "1tii.pdb", ""},
                    PeerCase{"ss", "1ubq.pdb", ""}, PeerCase{"ss", "1hpv.pdb", ""}, PeerCase{"ss", "1tii.pdb", ""},
                    PeerCase{"hbonds", "1ubq.pdb", ""}, PeerCase{"hbonds", "1hpv.pdb", ""},
                    PeerCase{"hbonds", "1tii.pdb", ""}),
    [](const testing::TestParamInfo<PeerCase> &info) {
      std::string name = std::string(info.param.check) + "_" + info.param.fixture + "_" + std::to_string(info.index);
      for (char &ch : name)
        if (!isalnum((unsigned char)ch)) ch = '_';
      return name;
    });

}  // namespace
