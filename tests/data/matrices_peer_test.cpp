// The BLOSUM and PAM files of the user-folder template, read as the matrix
// loader reads them, hold the scores Biopython ships for the same matrices.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "data/data_reading.h"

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
  std::map<std::string, MatrixScores> theirs;
  char name[32];
  while (std::fscanf(p, "%31s", name) == 1) {
    MatrixScores &s = theirs[name];
    for (int k = 0; k < 400; ++k) ASSERT_EQ(1, std::fscanf(p, "%d", &s[k / 20][k % 20])) << name;
  }
  ASSERT_EQ(0, pclose(p));
  ASSERT_EQ(7u, theirs.size());
  for (const char *n : names) {
    MatrixScores ours;
    std::string header;
    ASSERT_TRUE(ReadMatrixFile(std::string("usrstuff/matrix/") + n + ".txt", header, ours)) << n;
    EXPECT_EQ(theirs[n], ours) << n;
  }
}
