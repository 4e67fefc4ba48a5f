// celvane-probe write saves as the program does: a name that is no regular
// file (a named pipe, a link to one) is refused with what it is, and stays.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include "support/fixtures.h"
#include "support/run_command.h"

namespace {

const std::string kWriteProbe = std::string(CELVANE_BINARY_DIR) + "/tests/tools/probe/celvane-probe";

TEST(ProbeWrite, ANameThatIsNoRegularFileIsRefusedWithWhatItIs) {
  const std::string folder = ScratchFolder("probewrite");
  ASSERT_EQ(mkfifo((folder + "/pipe").c_str(), 0644), 0);
  ASSERT_EQ(symlink("pipe", (folder + "/to-pipe").c_str()), 0);
  for (const char *name : {"pipe", "to-pipe"}) {
    SCOPED_TRACE(name);
    const std::string out = folder + "/" + name;
    std::string said;
    EXPECT_NE(RunCommand("QORTA_USRSTUFF='" + folder + "' " + kWriteProbe + " write '" + FixturePath("1ubq.pdb") +
                             "' '" + out + "' 2>/dev/null",
                         &said),
              0);
    EXPECT_NE(said.find("message\tNot a regular file (a named pipe): " + out), std::string::npos) << said;
    struct stat st;
    EXPECT_TRUE(stat(out.c_str(), &st) == 0 && S_ISFIFO(st.st_mode)) << "the pipe was replaced";
  }
}

}  // namespace
