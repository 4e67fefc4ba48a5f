// tools/start.sh, run in a scratch copy of the tree whose build, installer and
// program are recorders: the first picture must wait only for the program's
// own target, not for every test and benchmark of the tree.
#include <gtest/gtest.h>
#include <cstdlib>
#include <string>
#include "support/layer_state.h"
#include "support/run_command.h"

namespace {

TEST(StartScript, BuildsOnlyTheProgramAndStartsIt) {
  char dirTemplate[] = "/tmp/celvane-start-XXXXXX";
  ASSERT_NE(mkdtemp(dirTemplate), nullptr);
  const std::string top = dirTemplate;
  std::string out;
  const std::string recorder =
      "#!/usr/bin/env bash\necho \"$(basename \"$0\") target=${BUILD_TARGET:-ALL} args=$*\" >> \"$(dirname \"$0\")/../calls\"\n";
  ASSERT_EQ(RunCommand("mkdir -p '" + top + "/tools' && cp '" CELVANE_SOURCE_DIR "/tools/start.sh' '" + top + "/tools/' && "
                       "for n in install-deps.sh build.sh celvane; do printf '%s' '" + recorder + "' > '" + top +
                       "/tools/'$n && chmod +x '" + top + "/tools/'$n; done",
                       &out),
            0)
      << out;
  ASSERT_EQ(RunCommand("env -u BUILD_TARGET '" + top + "/tools/start.sh' one.pdb", &out), 0) << out;
  const std::string calls = ReadWholeFile(top + "/calls");
  EXPECT_EQ(calls,
            "install-deps.sh target=ALL args=\n"
            "build.sh target=celvane args=\n"
            "celvane target=ALL args=one.pdb\n");
  RunCommand("rm -rf '" + top + "'", &out);
}

}  // namespace
