// The signals that end the program: at once, with status 1, no clean-up.
#include "toolbox/host/host.h"

#include <csignal>
#include <unistd.h>

namespace tbhost {

namespace {
void ExitAtOnce(int) { _exit(1); }
}  // namespace

void InstallExitSignals() {
  struct sigaction sa = {};
  sa.sa_handler = ExitAtOnce;
  sigemptyset(&sa.sa_mask);
  const int signals[] = {SIGINT, SIGHUP, SIGTERM, SIGQUIT};
  for (int sig : signals) sigaction(sig, &sa, nullptr);
}

}  // namespace tbhost
