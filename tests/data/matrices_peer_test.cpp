// The BLOSUM and PAM files of the user-folder template, read as the matrix
// loader reads them, hold the scores Biopython ships for the same matrices.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "data/data_reading.h"

using Scores = std::array<std::array<int, 20>, 20>;

// The 20 x 20 scores after the comment lines and the header, the first
// character of each row skipped.
static bool ReadMatrixFile(const std::string &relative, Scores &s) {
  std::vector<std::string> lines = ReadDataLines(relative);
  size_t i = 0;
  while (i < lines.size() && !lines[i].empty() && lines[i][0] == '#') ++i;
  if (i + 21 > lines.size()) return false;
  for (int r = 0; r < 20; ++r) {
    std::istringstream row(lines[i + 1 + r].substr(1));
    for (int c = 0; c < 20; ++c)
      if (!(row >> s[r][c])) return false;
  }
  return true;
}

TEST(SubstitutionMatrixFiles, NcbiMatricesEqualBiopythons) {
  // BLOSUM80 is left out: NCBI ships it in half-bit units, Biopython in
  // third-bit units (Henikoff's original), so their scores differ by design.
  const char *names[] = {"BLOSUM45", "BLOSUM50", "BLOSUM62", "BLOSUM90", "PAM30", "PAM70", "PAM250"};
  std::string list;
  for (const char *n : names) list += std::string(list.empty() ? "" : ",") + "'" + n + "'";
  std::string cmd = "/usr/bin/python3 -c \"from Bio.Align import substitution_matrices as s\n"
                    "for n in [" + list + "]:\n m = s.load(n)\n"
                    " print(n, *[int(m[a, b]) for a in 'ARNDCQEGHILKMFPSTWYV' for b in 'ARNDCQEGHILKMFPSTWYV'])\"";
  FILE *p = popen(cmd.c_str(), "r");
  ASSERT_NE(nullptr, p);
  std::map<std::string, Scores> theirs;
  char name[32];
  while (std::fscanf(p, "%31s", name) == 1) {
    Scores &s = theirs[name];
    for (int k = 0; k < 400; ++k) ASSERT_EQ(1, std::fscanf(p, "%d", &s[k / 20][k % 20])) << name;
  }
  ASSERT_EQ(0, pclose(p));
  ASSERT_EQ(7u, theirs.size());
  for (const char *n : names) {
    Scores ours;
    ASSERT_TRUE(ReadMatrixFile(std::string("usrstuff/matrix/") + n + ".txt", ours)) << n;
    EXPECT_EQ(theirs[n], ours) << n;
  }
}
