// The desktop tests' runner: a case that fails ends its window manager's
// cases there (a fault planted in the program fails each manager once, and
// fast), while the other managers' cases still run.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "support/desktops.h"
#include "support/fixtures.h"

namespace {

constexpr char kOwnDisplay[] = "CELVANE_DESKTOP_RUNNER_DISPLAY";
constexpr char kCase[] = "CELVANE_DESKTOP_RUNNER_CASE";
constexpr char kRanLog[] = "CELVANE_DESKTOP_RUNNER_RAN";  // the file each inner run notes its case in

const std::vector<DesktopCase> kCases = {{WindowManagerKind::kTwm, 1280, 1024},
                                         {WindowManagerKind::kTwm, 1024, 768},
                                         {WindowManagerKind::kOpenbox, 1280, 1024},
                                         {WindowManagerKind::kOpenbox, 1024, 768}};

// The table, its first case failing.  A free function: the failure it
// records is what the outer run expects.
void RunTable() {
  RunOnEachDesktop(kOwnDisplay, kCase, "DesktopRunner.*", kCases, [](const DesktopCase &c) {
    std::ofstream(getenv(kRanLog), std::ios::app)
        << WindowManagerName(c.manager) << " " << c.width << "x" << c.height << "\n";
    if (c.manager == WindowManagerKind::kTwm && c.width == 1280) ADD_FAILURE() << "planted";
  });
}

TEST(DesktopRunner, AFailedCaseEndsItsManagersCasesOnly) {
  if (getenv(kOwnDisplay)) {
    RunTable();
    return;
  }
  const std::string ran = ScratchFolder("desktoprunner") + "/ran";
  setenv(kRanLog, ran.c_str(), 1);
  EXPECT_NONFATAL_FAILURE(RunTable(), "under twm on 1280x1024");
  unsetenv(kRanLog);
  std::vector<std::string> cases;
  std::ifstream in(ran);
  for (std::string line; std::getline(in, line);) cases.push_back(line);
  EXPECT_EQ(cases, (std::vector<std::string>{"twm 1280x1024", "openbox 1280x1024", "openbox 1024x768"}));
}

}  // namespace
