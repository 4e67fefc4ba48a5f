// The host in force and the start-up parameters handed to hosts.
#include "toolbox/host/host.h"

namespace tbhost {

namespace {
Host *currentHost = nullptr;
StartupParams startupParams = {nullptr, nullptr, nullptr, nullptr};
}  // namespace

Host *CurrentHost() {
  if (!currentHost) currentHost = HeadlessHost();
  return currentHost;
}

void UseHost(Host *h) { currentHost = h; }

const StartupParams &GetStartupParams() { return startupParams; }

void SetStartupParams(const StartupParams &p) { startupParams = p; }

}  // namespace tbhost
