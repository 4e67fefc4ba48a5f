// Every seed and every input that once found a fault in a reader, fed again
// through the same target function the fuzzers run, so the ordinary test run
// (and its sanitizer build) keeps the mended readers mended.
#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/stat.h>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "forcefield/energydriver.h"
#include "forcefield/forcefield.h"
#include "fuzz/harness.h"
#include "fuzz/peptide.h"
#include "model/layers.h"
#include "support/loading.h"

namespace {

std::string TargetFolder(const char *name) { return std::string(CELVANE_SOURCE_DIR) + "/tests/fuzz/" + name; }

std::vector<std::string> FilesIn(const std::string &dir) {
  std::vector<std::string> out;
  DIR *d = opendir(dir.c_str());
  if (!d) return out;
  while (dirent *e = readdir(d)) {
    std::string p = dir + "/" + e->d_name;
    struct stat st;
    if (e->d_name[0] != '.' && stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode)) out.push_back(p);
  }
  closedir(d);
  return out;
}

std::string ReadBytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class Replay : public testing::TestWithParam<FuzzTarget> {};

TEST_P(Replay, SeedsAndRegressionsReadWithoutFault) {
  FuzzSetUp();
  const FuzzTarget &t = GetParam();
  std::vector<std::string> seeds = FilesIn(TargetFolder(t.name) + "/seeds");
  EXPECT_FALSE(seeds.empty()) << "no seeds for " << t.name;
  std::vector<std::string> all = seeds, regressions = FilesIn(TargetFolder(t.name) + "/regressions");
  all.insert(all.end(), regressions.begin(), regressions.end());
  for (const std::string &path : all) {
    SCOPED_TRACE(path);
    std::string data = ReadBytes(path);
    EXPECT_EQ(0, t.run(reinterpret_cast<const uint8_t *>(data.data()), data.size()));
  }
  // Nothing of an input stays behind in the private folder.
  EXPECT_TRUE(FilesIn(FuzzFolder() + "/in").empty());
  EXPECT_TRUE(FilesIn(FuzzFolder() + "/usr").empty());
}

std::string TargetName(const testing::TestParamInfo<FuzzTarget> &info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Readers, Replay, testing::ValuesIn(fuzzTargets, fuzzTargets + fuzzTargetCount),
                         TargetName);

// Each target folder has a target and each target a folder: the fuzz script
// and CI find the targets by their folders.
TEST(FuzzTargets, EveryFolderHasItsTarget) {
  DIR *d = opendir(TargetFolder("").c_str());
  ASSERT_NE(d, nullptr);
  int folders = 0;
  while (dirent *e = readdir(d)) {
    struct stat st;
    std::string p = TargetFolder(e->d_name) + "/seeds";
    if (e->d_name[0] == '.' || stat(p.c_str(), &st) != 0) continue;
    folders++;
    EXPECT_NE(FindFuzzTarget(e->d_name), nullptr) << e->d_name;
  }
  closedir(d);
  EXPECT_EQ(folders, fuzzTargetCount);
}

// With the shipped files every structure of the force-field targets is one
// chain that sets up without an error line, so a replaced file is read in
// each place the target means it to be.
TEST(ForceFieldTargets, StructuresSetUpCleanlyWithTheShippedFiles) {
  FuzzSetUp();
  std::string text;
  for (int n = 0; !(text = FuzzForceFieldStructure(n)).empty(); n++) {
    SCOPED_TRACE("structure " + std::to_string(n));
    FuzzBegin();
    std::string path = FuzzWriteInput("structure.pdb", reinterpret_cast<const uint8_t *>(text.data()), text.size());
    ASSERT_GE(LoadAllModels(path.c_str()), 1);
    EXPECT_EQ(0, PrepareEnergy(0));
    EXPECT_EQ(0, errorListHasErrors);
    const Layer &L = layerTable[0];
    int ends = 0, residues = 0;
    for (int g = 0; g < L.groupCount; g++) {
      const char *name = L.groups[g]->name;
      if (strcmp(name, "HHT") == 0 || strcmp(name, "OXT") == 0) ends++;
      else if (L.groups[g]->code != kHeteroCode) residues++;
    }
    EXPECT_EQ(2, ends);
    EXPECT_GE(residues, 2);
    RestoreAfterEnergy(0);
    FuzzEnd();
  }
}

}  // namespace
