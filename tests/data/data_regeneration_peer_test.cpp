// The committed data files match a fresh generation from the Debian packages,
// and the generator's validations (geometry of every rotamer against the
// monomer dictionary and the Dunbrack tables, operators against gemmi) pass.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>

static int RunCapture(const std::string &command, std::string &output) {
  output.clear();
  FILE *p = popen(command.c_str(), "r");
  if (!p) return -1;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) output.append(buf, n);
  int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(DataFiles, CommittedFilesMatchAFreshGenerationAndPassTheirChecks) {
  std::string out;
  int rc = RunCapture(std::string("/usr/bin/python3 ") + CELVANE_SOURCE_DIR +
                          "/tools/data/regenerate.py --check 2>&1",
                      out);
  EXPECT_EQ(0, rc) << out;
  EXPECT_NE(std::string::npos, out.find(", 0 problems")) << out;
}
