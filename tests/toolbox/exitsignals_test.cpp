// The signals that end the program: status 1 at once, without clean-up.
#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "toolbox/host/host.h"

TEST(ExitSignals, EndTheProcessWithStatusOne) {
  const int signals[] = {SIGINT, SIGHUP, SIGTERM, SIGQUIT};
  for (int sig : signals) {
    int pipeFd[2];
    ASSERT_EQ(pipe(pipeFd), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(pipeFd[0]);
      tbhost::InstallExitSignals();
      raise(sig);
      // Reached only when the signal did not end the process.
      (void)!write(pipeFd[1], "x", 1);
      _exit(0);
    }
    close(pipeFd[1]);
    char c;
    EXPECT_EQ(read(pipeFd[0], &c, 1), 0) << "signal " << sig << " let the program go on";
    close(pipeFd[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << sig << " killed the process instead";
    EXPECT_EQ(WEXITSTATUS(status), 1) << "signal " << sig;
  }
}
