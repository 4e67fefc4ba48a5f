/*
 * Builds paths from the source and build folders fixed at compile time, and prepares scratch
 * folders and trimmed fixture copies there.
 */
#include "support/fixtures.h"

#include <ftw.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

std::string FixturePath(const std::string &name) {
  return std::string(CELVANE_SOURCE_DIR) + "/tests/fixtures/" + name;
}

static int RemoveEntry(const char *path, const struct stat *, int, struct FTW *) {
  remove(path);
  // A nonzero result would stop the walk, so a failed removal is passed over. FTW_DEPTH hands over
  // a folder after its contents, when remove can take it.
  return 0;
}

std::string ScratchFolder(const std::string &tag) {
  std::string base = std::string(CELVANE_BINARY_DIR) + "/scratch";
  mkdir(base.c_str(), 0755);
  std::string dir = base + "/" + tag + "-" + std::to_string(getpid());
  // A leftover of an earlier run with the same pid goes first.
  nftw(dir.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
  mkdir(dir.c_str(), 0755);
  return dir;
}

std::string FixtureWithoutHetatms(const std::string &name, const std::string &folder) {
  std::ifstream in(FixturePath(name));
  std::string copy = folder + "/" + name.substr(name.rfind('/') + 1), line;
  std::ofstream out(copy);
  while (std::getline(in, line))
    if (line.compare(0, 6, "HETATM") != 0) out << line << "\n";
  return copy;
}
