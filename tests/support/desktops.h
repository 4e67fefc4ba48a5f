// The desktop tests' runs: a test run again for each desktop window manager
// on a large and a small screen, each on an X server of its own.
#pragma once
#include <functional>
#include <vector>

#include "support/windowwatch.h"

struct DesktopCase {
  WindowManagerKind manager;
  int width, height;  // the screen's
};

// Every desktop window manager (xfwm4 with the Xfce panel among them) on a
// 1280 x 1024 and a 1024 x 768 screen.
std::vector<DesktopCase> EveryDesktop();

// In the test's own run: runs the test named self again for each case, on
// an X server of the case's size, and fails for each run that fails.  In
// that inner run (ownDisplay set in its environment): check with its case,
// passed by number in the environment variable deskCase.
void RunOnEachDesktop(const char *ownDisplay, const char *deskCase, const char *self,
                      const std::vector<DesktopCase> &cases, const std::function<void(const DesktopCase &)> &check);
