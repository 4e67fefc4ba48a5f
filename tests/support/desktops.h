// The desktop tests' runs: a test run again for each desktop window manager
// on a large and a small screen, each on an X server of its own.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "support/windowwatch.h"

struct DesktopCase {
  WindowManagerKind manager;
  int width, height;  // the screen's
};

// Every desktop window manager (xfwm4 with the Xfce panel among them) on a
// 1280 x 1024 and a 1024 x 768 screen.
std::vector<DesktopCase> EveryDesktop();

// In the test's own run: runs the test named self again for each of count
// cases, in order, each on an X server of its own started with server(i),
// its case passed by number in the environment variable caseVariable, and
// fails for each run that fails, saying name(i).  Once a case has failed,
// the later cases of its window manager (manager(i)) are left out: a fault
// fails each manager once, and fast.  False there; true in the inner run
// (ownDisplay set in its environment), whose case goes into *index.
bool RunEachCase(const char *ownDisplay, const char *caseVariable, const char *self, size_t count,
                 const std::function<std::string(size_t)> &server, const std::function<std::string(size_t)> &name,
                 const std::function<WindowManagerKind(size_t)> &manager, size_t *index);

// The same for the cases of a table of desktops, each on a screen of its
// size: check runs in the inner run with its case.
void RunOnEachDesktop(const char *ownDisplay, const char *deskCase, const char *self,
                      const std::vector<DesktopCase> &cases, const std::function<void(const DesktopCase &)> &check);

// RunOnEachDesktop for the test that runs (a test of its own for each
// window manager, as a TEST_P over kDesktopWindowManagers, so that each has
// a limit of its own): the cases of the table under that manager only.
void RunOnEachDesktopUnder(WindowManagerKind manager, const char *ownDisplay, const char *deskCase,
                           const std::vector<DesktopCase> &cases,
                           const std::function<void(const DesktopCase &)> &check);
