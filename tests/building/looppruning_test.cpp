// Build Loop skips the partial loops whose free end can no longer reach the
// second anchor: the result files must be those of the whole search, line
// for line and in the same order.  The expected files were written by the
// search before it skipped anything (their FNV-1a hashes below).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "building/loopsearch.h"
#include "building/termini.h"
#include "model/layers.h"
#include "model/session.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "support/dialogs.h"
#include "support/fixtures.h"
#include "support/layer_state.h"

namespace {

uint64_t PruningFnv(const std::string &text) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
  return h;
}

struct PruningCase {
  const char *file;
  int anchor, span;
  unsigned long lines;
  uint64_t hash;
};

// Spans of 8 to 12 residues of ubiquitin and 1tii with the shipped tables
// (small and initial loops), where most of the search's branches cannot
// close; the 12-residue span of ubiquitin lists 90,936 loops.
const PruningCase kPruningCases[] = {
    {"1ubq.pdb", 51, 8, 267, 0x4c0aec064c293c96ull},
    {"1ubq.pdb", 46, 9, 264, 0x6f959f995db54c08ull},
    {"1ubq.pdb", 7, 10, 244, 0x77680448db49171full},
    {"1tii.pdb", 20, 9, 8, 0x7a1b9e1bc477972aull},
    {"1ubq.pdb", 46, 10, 570, 0xb104a6281bcca43aull},
    {"1ubq.pdb", 46, 11, 2054, 0xf05b20ba0d6050faull},
    {"1ubq.pdb", 30, 10, 7215, 0x3313ae509d180d80ull},
    {"1tii.pdb", 100, 11, 22540, 0x88faf2c107462012ull},
    {"1ubq.pdb", 46, 12, 90936, 0xdb059d6e4378ed0full},
};

TEST(LoopPruning, ResultFilesAreThoseOfTheWholeSearch) {
  for (const PruningCase &c : kPruningCases) {
    UseProgramDialogs();
    ResetLayerState("looppruning");
    snprintf(baseFolder, sizeof baseFolder, "%s", CELVANE_SOURCE_DIR);
    ASSERT_GT(LoadForTest(FixturePath(c.file)), 0) << c.file;
    controlLayer = 0;
    AddCTerminalOxygens(0);
    AddNTerminalHydrogens(0);
    const uint16_t first = AminoAcidNumbered(c.anchor);
    ASSERT_NE(first, 0xFFFF) << c.file << " " << c.anchor;
    ASSERT_EQ(0, BuildLoopByPhiPsi(0, first, uint16_t(c.span))) << c.file << " " << c.anchor;
    const std::string text = ReadWholeFile(pathBuffer);
    EXPECT_EQ(loopsFoundCount, c.lines) << c.file << " " << c.anchor << " span " << c.span;
    EXPECT_EQ(PruningFnv(text), c.hash) << c.file << " " << c.anchor << " span " << c.span;
  }
}

}  // namespace
