// tools/celvane, the start script: the environment it hands the program.
#include <gtest/gtest.h>
#include <string>
#include "support/fixtures.h"
#include "support/layer_state.h"
#include "support/run_command.h"

namespace {

struct PovCase {
  const char *name;
  bool povrayOnPath;
  const char *given;     // QORTA_POV as the user set it; nullptr unset
  const char *expected;  // QORTA_POV the program sees
};

class StartScript : public testing::TestWithParam<PovCase> {};

// Render runs QORTA_POV: under the script's defaults it names the installed
// POV-Ray, and a command the user named stays.
TEST_P(StartScript, NamesThePovRayCommand) {
  const PovCase &c = GetParam();
  std::string folder = ScratchFolder(std::string("startscript-") + c.name);
  std::string bin = folder + "/bin";
  std::string program = folder + "/program";
  // In place of the program: what it was given.
  WriteWholeFile(program, "#!/bin/sh\nprintf 'QORTA_POV=[%s]\\n' \"${QORTA_POV-unset}\"\n");
  std::string setup = "mkdir -p " + bin + " && chmod +x " + program + " && ln -s /usr/bin/dirname " + bin + "/";
  if (c.povrayOnPath) setup += " && printf '#!/bin/sh\\n' > " + bin + "/povray && chmod +x " + bin + "/povray";
  std::string out;
  ASSERT_EQ(RunCommand(setup, &out), 0) << out;
  std::string command = "env -i PATH=" + bin + " HOME=" + folder + " QORTA_USRSTUFF=" + folder +
                        " CELVANE_BINARY=" + program + (c.given ? std::string(" QORTA_POV=") + c.given : "") +
                        " /bin/bash " + CELVANE_SOURCE_DIR + "/tools/celvane";
  out.clear();
  ASSERT_EQ(RunCommand(command, &out), 0) << out;
  EXPECT_EQ(out, std::string("QORTA_POV=[") + c.expected + "]\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, StartScript,
                         testing::Values(PovCase{"installed", true, nullptr, "povray"},
                                         PovCase{"named", true, "/opt/pov/bin/povray", "/opt/pov/bin/povray"},
                                         PovCase{"absent", false, nullptr, "unset"}),
                         [](const testing::TestParamInfo<PovCase> &i) { return std::string(i.param.name); });

}  // namespace
