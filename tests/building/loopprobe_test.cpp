// celvane-probe loops and dbloops on loops of interleukin-2 (il2.pdb of
// pymol-data, a structure the loop database is not made of): each search runs
// as the menu command, the anchor picks and the list window run it, and
// every line of the list, built as a click builds it, closes onto the second
// anchor by a bond the search accepts, with a peptide's junction angles.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "support/fixtures.h"
#include "support/run_command.h"

namespace {

struct Lines {
  int listed = -1, rows = 0, open = 0;
  double bestRmsd = 1e9;
};

Lines RunProbe(const std::string &command, int first, int last) {
  std::string out;
  EXPECT_EQ(0, RunCommand("QORTA_BASE='" + std::string(CELVANE_SOURCE_DIR) + "' QORTA_USRSTUFF='" +
                              ScratchFolder("loopprobe_" + command) + "' " + std::string(CELVANE_BINARY_DIR) +
                              "/tests/tools/probe/celvane-probe " + command + " '" + FixturePath("il2.pdb") + "' _ " +
                              std::to_string(first) + " " + std::to_string(last) + " 2>/dev/null",
                          &out));
  Lines l;
  std::istringstream in(out);
  for (std::string tag; in >> tag;) {
    if (tag == "lines") {
      in >> l.listed;
    } else if (tag == "line") {
      int number;
      double cn, cacn, cnca, rmsd;
      in >> number >> cn >> cacn >> cnca >> rmsd;
      l.rows++;
      // The probe prints 3 decimals and 1 for the angles: a bond the search
      // took at its limit may print as the limit.
      if (!(cn > 0.8345 && cn < 1.8355 && std::abs(cacn - 116.6) <= 20.05 && std::abs(cnca - 121.9) <= 20.05)) {
        l.open++;
        ADD_FAILURE() << command << " line " << number << ": C-N " << cn << " A, CA-C-N " << cacn << ", C-N-CA "
                      << cnca;
      }
      if (rmsd < l.bestRmsd) l.bestRmsd = rmsd;
    }
  }
  return l;
}

TEST(LoopProbe, EveryLineOfBothSearchesClosesOnALoopTheDatabaseHasNotSeen) {
  struct Case {
    const char *command;
    int first, last;
    double bestWithin;  // A, backbone RMSD of the best line to the native loop
  } cases[] = {
      {"loops", 44, 50, 2.0},    // Build Loop, 7 residues
      {"dbloops", 92, 98, 1.5},  // Scan Loop Database, 7 residues
  };
  for (const Case &c : cases) {
    const Lines l = RunProbe(c.command, c.first, c.last);
    std::printf("%s %d-%d: %d lines, best backbone RMSD %.2f A\n", c.command, c.first, c.last, l.listed, l.bestRmsd);
    EXPECT_GT(l.listed, 0) << c.command;
    EXPECT_EQ(l.listed, l.rows) << c.command << ": every listed line is built";
    EXPECT_EQ(0, l.open) << c.command;
    EXPECT_LT(l.bestRmsd, c.bestWithin) << c.command;
  }
}

}  // namespace
