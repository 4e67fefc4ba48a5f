// The force field's data files as a session meets them: read once and kept
// while they stay the same version (Tools > Compute Energy on a second layer
// takes them from what was kept); a parameter file edited in place since
// (its size and modification time as they were) is read again by the next
// set-up, and the energy follows it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "forcefield/energydriver.h"
#include "model/layers.h"
#include "model/load.h"
#include "model/records.h"
#include "model/session.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "support/fixtures.h"
#include "support/keptfiles.h"
#include "support/layer_state.h"
#include "support/menucommands.h"

namespace {

class KeptDataFiles : public testing::Test {
 protected:
  std::string folder, savedBase;
  std::unique_ptr<KeepWorkingFolder> workingFolder;
  void SetUp() override {
    workingFolder = std::make_unique<KeepWorkingFolder>();
    folder = StartMenuSession("keptdatafiles");
    savedBase = baseFolder;
  }
  void TearDown() override {
    CloseAllLayers();
    snprintf(baseFolder, sizeof baseFolder, "%s", savedBase.c_str());
    workingFolder.reset();
  }
};

float ForceFieldTotal(short layer) {
  const EnergyRecord *e = layerTable[layer].energy;
  return e ? e->energyTotals[kEnergyForceField] : 0.0f;
}

TEST_F(KeptDataFiles, AParameterFileEditedInPlaceIsReadByTheNextComputeEnergy) {
  // A data folder of the session's own, settled as the shipped one is.
  namespace fs = std::filesystem;
  const std::string base = folder + "/base";
  fs::create_directories(base);
  fs::copy(std::string(CELVANE_SOURCE_DIR) + "/_stuff_", base + "/_stuff_", fs::copy_options::recursive);
  snprintf(baseFolder, sizeof baseFolder, "%s", base.c_str());
  std::vector<std::string> dataFiles;
  for (const char *sub : {"/_stuff_/grmparam", "/_stuff_/grmtopol"})
    for (const fs::directory_entry &e : fs::directory_iterator(base + sub)) dataFiles.push_back(e.path().string());
  ASSERT_TRUE(WaitUntilSettled(dataFiles));
  const std::string bonds = base + "/_stuff_/grmparam/bonds.prm";

  const std::string copy = FixtureWithoutHetatms("1ubq.pdb", folder);
  ASSERT_EQ(LoadForTest(copy), 1);
  ASSERT_EQ(LoadForTest(copy), 1);
  ComputeEnergyFromMenu(0);
  const float first = ForceFieldTotal(0);
  ASSERT_NE(first, 0.0f);
  // The second layer's set-up takes every data file from what was kept.
  ComputeEnergyFromMenu(1);
  EXPECT_EQ(ForceFieldTotal(1), first);

  // The C-C bond (code 26) made 0.1 A longer, the file written over in place
  // with its size and modification time as they were.
  std::string text = ReadWholeFile(bonds);
  const std::string from = "X     X     7.1500e+06 0.1530 26", to = "X     X     7.1500e+06 0.1630 26";
  const size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos);
  struct stat was;
  ASSERT_EQ(stat(bonds.c_str(), &was), 0);
  WriteWholeFile(bonds, text.replace(at, from.size(), to));
  const struct timespec times[2] = {was.st_atim, was.st_mtim};
  ASSERT_EQ(utimensat(AT_FDCWD, bonds.c_str(), times, 0), 0);
  struct stat now;
  ASSERT_EQ(stat(bonds.c_str(), &now), 0);
  ASSERT_EQ(now.st_ino, was.st_ino);
  ASSERT_EQ(now.st_size, was.st_size);

  // The first layer, set up again (the second's set-up made it stale):
  // every stretched bond costs, far above what rounding could.
  ComputeEnergyFromMenu(0);
  EXPECT_GT(ForceFieldTotal(0), first + 1000.0f) << "the energy still takes the bond as it was";
}

}  // namespace
