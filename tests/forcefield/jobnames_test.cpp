// A file name with control characters in it (a newline, a carriage return, a
// tab) gives a layer name that shows them as '?': the GROMOS and AMBER
// job files, which name the layer, keep their lines.
#include <gtest/gtest.h>
#include <string>

#include "forcefield/jobfiles.h"
#include "model/layers.h"
#include "model/records.h"
#include "model/settings.h"
#include "support/dialogs.h"
#include "support/fixtures.h"
#include "support/layer_state.h"
#include "windows/messages.h"

namespace {

TEST(JobNames, ControlCharactersInAFileNameBecomeVisibleInTheJobs) {
  const std::string folder = ResetLayerState("jobnames");
  saveInOriginalOrientation = 0;
  loadIgnoreSolvent = 0;
  const std::string path = folder + "/two\nchain\r\tx.pdb";
  WriteWholeFile(path, ReadWholeFile(FixturePath("jobs/twochain.pdb")));
  ASSERT_EQ(LoadForTest(path), 1);
  EXPECT_STREQ(layerTable[0].name, "two?chain??x");
  Layer &L = layerTable[0];
  for (uint16_t g = 0; g < L.groupCount; g++)
    if (L.groups[g]->code != kHeteroCode) L.groups[g]->flags |= kGroupSelected;
  for (short kind : {kAmberJob, kGromosJob}) {
    SCOPED_TRACE(kind);
    const std::string job = folder + "/job" + std::to_string(kind);
    ResetHeadlessDialogs();
    ASSERT_EQ(SaveMinimizeJob(kind, 0, job.c_str()), 0) << (shownMessages.empty() ? "" : shownMessages.back());
    const std::string text = ReadWholeFile(job);
    EXPECT_NE(text.find("two?chain??x"), std::string::npos);
    EXPECT_EQ(text.find("two\n"), std::string::npos);
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_EQ(text.find("\nchain"), std::string::npos);
  }
}

}  // namespace
