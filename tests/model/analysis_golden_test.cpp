// Two real entries analysed line by line against their recorded analysis
// (tests/model/golden/): the secondary structure letter of every residue, the
// disulfides, every H-bond with its distance, and every residue's relative
// accessibility.  The records were checked against DSSP and FreeSASA when
// made (their headers give the agreement); the peer tests only ask for a
// floor, so a small change of a limit (a contact distance, a phi bound, one
// residue type's reference area) passes there and is caught here.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/fixtures.h"
#include "support/run_command.h"

namespace {

bool IsRecordLine(const std::string &line) {
  for (const char *kind : {"residue\t", "ss\t", "disulfide\t", "hbond\t", "access\t"})
    if (line.rfind(kind, 0) == 0) return true;
  return false;
}

std::vector<std::string> RecordLines(std::istream &in) {
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    if (IsRecordLine(line)) lines.push_back(line);
  return lines;
}

std::vector<std::string> Analyse(const std::string &entry) {
  std::string out;
  for (const char *command : {"ss", "hbonds", "access"}) {
    std::string text;
    // Standard error (the load's notes) is left out.
    RunCommand("(" + std::string(CELVANE_BINARY_DIR) + "/tests/tools/probe/celvane-probe " + command + " " +
                   FixturePath(entry + ".pdb") + " 2>/dev/null)",
               &text);
    out += text;
  }
  std::istringstream in(out);
  return RecordLines(in);
}

class RecordedAnalysis : public testing::TestWithParam<const char *> {};

TEST_P(RecordedAnalysis, EveryResidueAsRecorded) {
  const std::string entry = GetParam();
  std::ifstream golden(std::string(CELVANE_SOURCE_DIR) + "/tests/model/golden/" + entry + "_analysis.txt");
  const std::vector<std::string> expected = RecordLines(golden), got = Analyse(entry);
  ASSERT_GT(expected.size(), 200u) << "the record of " << entry;
  int shown = 0;
  for (size_t i = 0; i < std::max(expected.size(), got.size()) && shown < 20; i++) {
    const std::string e = i < expected.size() ? expected[i] : "(none)", g = i < got.size() ? got[i] : "(none)";
    if (e != g) {
      ADD_FAILURE() << entry << " line " << i + 1 << "\n  recorded: " << e << "\n  now:      " << g;
      shown++;
    }
  }
  EXPECT_EQ(got.size(), expected.size());
}

INSTANTIATE_TEST_SUITE_P(Entries, RecordedAnalysis, testing::Values("1ubq", "1tii"));

}  // namespace
