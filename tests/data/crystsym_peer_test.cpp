// The operators of crystsym.txt, read the way the text window reads them,
// equal gemmi's tables for a sample of space groups from every crystal system.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "data/data_reading.h"

using Op = std::array<int, 12>;  // rotation rows and translations in 24ths of the cell

// Translations wrap into 0 to 23, so operators that differ by whole cells compare equal: a shift
// of -1/4 rounds to -6, and adding 24 after the first remainder makes it 18. Rounding also absorbs
// the error in fractions such as 1/3, which becomes 8.
static Op ToOp(const std::array<std::array<double, 4>, 3> &rows) {
  Op op;
  for (int k = 0; k < 3; ++k) {
    for (int j = 0; j < 3; ++j) op[4 * k + j] = int(std::lround(rows[k][j]));
    op[4 * k + 3] = int(((std::lround(rows[k][3] * 24) % 24) + 24) % 24);
  }
  return op;
}

TEST(SymmetryTables, SampleGroupsMatchGemmi) {
  const std::set<int> sample = {1, 2, 4, 5, 14, 19, 20, 23, 62, 70, 88, 92, 96, 122, 142,
                                144, 146, 152, 155, 167, 169, 178, 182, 194, 198, 199, 206, 214, 227, 230};
  std::map<int, std::set<Op>> ours;
  int current = 0;
  bool skipNext = false;
  for (const std::string &l : ReadDataLines("_stuff_/crystsym.txt")) {
    if (!l.empty() && l[0] == '/') {
      current = std::atoi(l.c_str() + 1);
      skipNext = true;
      // The identity is put in by hand because gemmi's operations include it. A listed identity
      // would then fail the duplicate check below.
      if (sample.count(current)) ours[current].insert(ToOp({{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}}));
      continue;
    }
    // The line after a group's header is passed over unread, so it can't be taken for an operator.
    if (skipNext) {
      skipNext = false;
      continue;
    }
    std::array<std::array<double, 4>, 3> rows;
    if (sample.count(current) && ParseSymOperator(l, rows)) {
      EXPECT_TRUE(ours[current].insert(ToOp(rows)).second) << l;
    }
  }

  std::string list;
  for (int n : sample) list += (list.empty() ? "" : ",") + std::to_string(n);
  // gemmi holds rotations and translations as integers scaled by DEN, so dividing here gives the
  // same rotation entries and 24ths that ToOp makes.
  std::string cmd = "/usr/bin/python3 -c \"import gemmi\nfor n in [" + list +
                    "]:\n for op in gemmi.find_spacegroup_by_number(n).operations():\n"
                    "  print(n, *[v // op.DEN for r in op.rot for v in r], *[t * 24 // op.DEN % 24 for t in op.tran])\"";
  FILE *p = popen(cmd.c_str(), "r");
  ASSERT_NE(nullptr, p);
  std::map<int, std::set<Op>> theirs;
  int n, r[9], t[3];
  while (std::fscanf(p, "%d %d %d %d %d %d %d %d %d %d %d %d %d", &n, &r[0], &r[1], &r[2], &r[3], &r[4], &r[5],
                     &r[6], &r[7], &r[8], &t[0], &t[1], &t[2]) == 13) {
    Op op;
    for (int k = 0; k < 3; ++k) {
      for (int j = 0; j < 3; ++j) op[4 * k + j] = r[3 * k + j];
      op[4 * k + 3] = t[k];
    }
    theirs[n].insert(op);
  }
  // A Python that fails, for instance because gemmi isn't installed, shows here as a nonzero exit
  // status.
  ASSERT_EQ(0, pclose(p));
  ASSERT_EQ(sample.size(), theirs.size());
  for (int g : sample) EXPECT_EQ(theirs[g], ours[g]) << "space group " << g;
}
