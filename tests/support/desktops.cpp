#include "support/desktops.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>

#include "support/ownserver.h"

std::vector<DesktopCase> EveryDesktop() {
  std::vector<DesktopCase> cases;
  for (WindowManagerKind manager : kDesktopWindowManagers)
    for (const auto &size : {std::make_pair(1280, 1024), std::make_pair(1024, 768)})
      cases.push_back(DesktopCase{manager, size.first, size.second});
  return cases;
}

void RunOnEachDesktop(const char *ownDisplay, const char *deskCase, const char *self,
                      const std::vector<DesktopCase> &cases, const std::function<void(const DesktopCase &)> &check) {
  if (getenv(ownDisplay)) {
    const char *which = getenv(deskCase);
    ASSERT_NE(which, nullptr);
    check(cases.at(size_t(atoi(which))));
    return;
  }
  for (size_t i = 0; i < cases.size(); i++) {
    const DesktopCase &c = cases[i];
    setenv(deskCase, std::to_string(i).c_str(), 1);
    const std::string server =
        "-screen 0 " + std::to_string(c.width) + "x" + std::to_string(c.height) + "x24 +extension GLX";
    EXPECT_EQ(RunOnOwnDisplay(ownDisplay, self, server.c_str()), 0)
        << "under " << WindowManagerName(c.manager) << " on " << c.width << "x" << c.height;
  }
  unsetenv(deskCase);
}
