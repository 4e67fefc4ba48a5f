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
#include "support/run_command.h"

namespace {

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
  // Without its waters: they share chain A, and a chain that ends in hetero
  // groups is written as one of hetero groups.
  Check(JobOf(FixtureWithoutHetatms("1ubq.pdb", folder)), "grompp", "1");
}

TEST_F(GromosJobPeer, GromacsBuildsTheBridgesOfTheJob) {
  Check(JobOf(FixturePath("jobs/twochain.pdb")), "grompp", "3");
}

}  // namespace
