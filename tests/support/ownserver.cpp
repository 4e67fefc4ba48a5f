#include "support/ownserver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

int RunOnOwnDisplay(const char *env, const char *filter, const char *serverArgs) {
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    setenv(env, "1", 1);
    // The one test runs whatever share of the tests this process was given.
    unsetenv("GTEST_TOTAL_SHARDS");
    unsetenv("GTEST_SHARD_INDEX");
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) _exit(3);
    self[n] = 0;
    const std::string only = std::string("--gtest_filter=") + filter;
    if (serverArgs) {
      // The server picks its display number itself (-displayfd), as ctest's
      // servers do.  xvfb-run -a chooses from lock files, which those servers
      // do not write, and two runs started together can choose the same one.
      setenv("OWN_DISPLAY_SERVER", serverArgs, 1);
      const char *script = CELVANE_SOURCE_DIR "/tests/support/own_display.sh";
      execl(script, script, self, only.c_str(), (char *)nullptr);
    } else {
      execl(self, self, only.c_str(), (char *)nullptr);
    }
    _exit(4);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool InOwnDisplayProcess(const char *env, const char *serverArgs) {
  if (getenv(env)) return true;
  const testing::TestInfo *t = testing::UnitTest::GetInstance()->current_test_info();
  const std::string filter = std::string(t->test_suite_name()) + "." + t->name();
  EXPECT_EQ(RunOnOwnDisplay(env, filter.c_str(), serverArgs), 0);
  return false;
}
