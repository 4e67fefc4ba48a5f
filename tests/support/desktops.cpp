/*
 * Runs one test in two roles, told apart by an environment variable: the outer run loops over the
 * cases and starts the test again for each, and the inner run checks a single desktop. Only a case
 * number passes between the two, so both must build the same table in the same order.
 */
#include "support/desktops.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

#include "support/ownserver.h"

std::vector<DesktopCase> EveryDesktop() {
  std::vector<DesktopCase> cases;
  // The larger screen comes first for each manager, so when it fails the smaller one is left out.
  for (WindowManagerKind manager : kDesktopWindowManagers)
    for (const auto &size : {std::make_pair(1280, 1024), std::make_pair(1024, 768)})
      cases.push_back(DesktopCase{manager, size.first, size.second});
  return cases;
}

bool RunEachCase(const char *ownDisplay, const char *caseVariable, const char *self, size_t count,
                 const std::function<std::string(size_t)> &server, const std::function<std::string(size_t)> &name,
                 const std::function<WindowManagerKind(size_t)> &manager, size_t *index) {
  if (getenv(ownDisplay)) {
    // Without a case number the index becomes count, one past the last case, so the check below
    // fails the run instead of quietly taking case 0.
    const char *which = getenv(caseVariable);
    *index = which ? size_t(strtoul(which, nullptr, 10)) : count;
    EXPECT_LT(*index, count) << "no case " << (which ? which : "named") << " in the inner run";
    return *index < count;
  }
  std::vector<WindowManagerKind> failed;
  for (size_t i = 0; i < count; i++) {
    const WindowManagerKind kind = manager(i);
    // With the managers twm, twm, openbox, openbox, a failure of case 0 skips case 1 and goes on
    // with case 2.
    if (std::find(failed.begin(), failed.end(), kind) != failed.end()) continue;
    bool laterCases = false;
    for (size_t j = i + 1; j < count; j++) laterCases = laterCases || manager(j) == kind;
    setenv(caseVariable, std::to_string(i).c_str(), 1);
    const int status = RunOnOwnDisplay(ownDisplay, self, server(i).c_str());
    EXPECT_EQ(status, 0) << name(i) << (laterCases ? " (the later cases under this manager are left out)" : "");
    if (status != 0) failed.push_back(kind);
  }
  unsetenv(caseVariable);
  return false;
}

void RunOnEachDesktop(const char *ownDisplay, const char *deskCase, const char *self,
                      const std::vector<DesktopCase> &cases, const std::function<void(const DesktopCase &)> &check) {
  size_t index = 0;
  if (!RunEachCase(
          ownDisplay, deskCase, self, cases.size(),
          [&](size_t i) {
            return "-screen 0 " + std::to_string(cases[i].width) + "x" + std::to_string(cases[i].height) +
                   "x24 +extension GLX";
          },
          [&](size_t i) {
            return "under " + std::string(WindowManagerName(cases[i].manager)) + " on " +
                   std::to_string(cases[i].width) + "x" + std::to_string(cases[i].height);
          },
          [&](size_t i) { return cases[i].manager; }, &index))
    return;
  // The inner run gets here only with index below cases.size(), as RunEachCase returns false
  // otherwise.
  check(cases[index]);
}

void RunOnEachDesktopUnder(WindowManagerKind manager, const char *ownDisplay, const char *deskCase,
                           const std::vector<DesktopCase> &cases,
                           const std::function<void(const DesktopCase &)> &check) {
  // Case numbers count within this shortened table, so the inner run has to arrive here with the
  // same manager.
  std::vector<DesktopCase> under;
  for (const DesktopCase &d : cases)
    if (d.manager == manager) under.push_back(d);
  // This is null outside a running test, so the call must come from a test's body.
  const testing::TestInfo *self = testing::UnitTest::GetInstance()->current_test_info();
  const std::string filter = std::string(self->test_suite_name()) + "." + self->name();
  RunOnEachDesktop(ownDisplay, deskCase, filter.c_str(), under, check);
}
