// A raw sequence threaded onto ubiquitin: its own sequence reproduces the
// file's coordinates and a point mutant differs only in the mutated side
// chain, checked by thread_peer.py with gemmi.
#include <gtest/gtest.h>
#include <cstdio>
#include <string>

#include "support/fixtures.h"
#include "support/run_command.h"

TEST(ThreadingAgainstGemmi, TheOwnSequenceReproducesTheTemplateAndAMutantOnlyItsSideChain) {
  const std::string folder = ScratchFolder("thread_peer");
  std::string command = "QORTA_BASE=" + std::string(CELVANE_SOURCE_DIR) + " QORTA_USRSTUFF=" + folder +
                        " /usr/bin/python3 " + std::string(CELVANE_SOURCE_DIR) + "/tests/building/thread_peer.py " +
                        std::string(CELVANE_BINARY_DIR) + "/tests/tools/probe/celvane-probe " +
                        FixtureWithoutHetatms("1ubq.pdb", folder) + " 2>&1";
  std::string out;
  int status = RunCommand(command, &out);
  std::printf("%s", out.c_str());
  EXPECT_EQ(0, status) << out;
  EXPECT_NE(std::string::npos, out.find("\n0 faults")) << out;
}
