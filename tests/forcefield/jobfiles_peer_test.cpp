// The GROMOS minimisation job against GROMACS: every chain's POSITION block
// read by `gmx editconf` as a .g96 file, and the job's building blocks,
// bridges and coordinates turned into a topology GROMACS builds and grompp
// accepts (tests/forcefield/gromos_job_peer.py).
#include <gtest/gtest.h>
#include <cstdio>
#include <string>

#include "forcefield/jobfiles.h"
#include "model/layers.h"
#include "model/load.h"
#include "model/settings.h"
#include "support/fixtures.h"
#include "support/layer_state.h"
#include "support/pdb_text.h"

namespace {

int RunCommand(const std::string &command, std::string *out) {
  FILE *p = popen((command + " 2>&1").c_str(), "r");
  if (!p) return -1;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out->append(buf, n);
  return pclose(p);
}

class GromosJobPeer : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = ResetLayerState("gromosjob-peer");
    saveInOriginalOrientation = 0;
    loadIgnoreSolvent = 0;
  }
  // Loads path, selects every third group and saves its GROMOS job.
  std::string JobOf(const std::string &path) {
    EXPECT_EQ(LoadForTest(path), 1);
    Layer &L = layerTable[0];
    for (uint16_t i = 0; i < L.groupCount; i += 3) L.groups[i]->flags |= kGroupSelected;
    std::string job = folder + "/job.pdb";
    EXPECT_EQ(SaveMinimizeJob(kGromosJob, 0, job.c_str()), 0);
    return job;
  }
  // Ubiquitin without its waters: they share chain A, and a chain that ends
  // in hetero groups is written as one of hetero groups.
  std::string Ubiquitin() {
    std::string text;
    for (const std::string &l : TextLines(ReadWholeFile(FixturePath("1ubq.pdb"))))
      if (l.compare(0, 6, "HETATM") != 0) text += l + "\n";
    std::string pdb = folder + "/1ubq.pdb";
    WriteWholeFile(pdb, text);
    return pdb;
  }
  void Check(const std::string &job, const char *mode, const char *chains) {
    std::string out;
    int status = RunCommand("/usr/bin/python3 " + std::string(CELVANE_SOURCE_DIR) +
                                "/tests/forcefield/gromos_job_peer.py '" + job + "' " + mode,
                            &out);
    EXPECT_EQ(0, status) << out;
    EXPECT_NE(std::string::npos, out.find(std::string("chains: ") + chains + "\n0 faults")) << out;
  }
  std::string folder;
};

TEST_F(GromosJobPeer, EditconfReadsEveryChainsPositionBlock) {
  Check(JobOf(FixturePath("jobs/twochain.pdb")), "editconf", "3");
  CloseAllLayers();
  Check(JobOf(FixturePath("1ubq.pdb")), "editconf", "1");
}

TEST_F(GromosJobPeer, GromppAcceptsUbiquitinsTopologyAndCoordinates) {
  Check(JobOf(Ubiquitin()), "grompp", "1");
}

TEST_F(GromosJobPeer, GromacsBuildsTheBridgesOfTheJob) {
  Check(JobOf(FixturePath("jobs/twochain.pdb")), "grompp", "3");
}

}  // namespace
