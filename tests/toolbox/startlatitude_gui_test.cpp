// StartLatitude on a real display: the X11 host is chosen, X toolkit options
// leave the argument list, and the program's structure files stay in it.
// StartLatitude is what a process calls first, and the X host opens once per
// process, so each test runs again in a process of its own (on this display).
#include "PortingKit.h"
#include "Events.h"
#include "Windows.h"
#include "support/ownserver.h"
#include "toolbox/host/host.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

TEST(StartLatitudeGui, ChoosesTheX11HostWhenADisplayOpens) {
  if (!getenv("CELVANE_START_X11")) {
    EXPECT_EQ(RunOnOwnDisplay("CELVANE_START_X11", "StartLatitudeGui.ChoosesTheX11HostWhenADisplayOpens", nullptr),
              0);
    return;
  }
  unsetenv("CELVANE_HEADLESS");
  ASSERT_NE(getenv("DISPLAY"), nullptr);
  LatitudeResourceFile files[] = {
      {"System", FOUR_CHAR("SYSM"), latitudeSystemFork, latitudeSystemForkSize},
      {"System Font", FOUR_CHAR("FONT"), latitudeFontFork, latitudeFontForkSize},
  };
  const char *const fallbacks[] = {"*foreground: black", nullptr};
  LatitudeStartupRecord rec = {kLatitudeAllFlags, FOUR_CHAR("Kw7m"), "Latitude", fallbacks, files, 2};
  char a0[] = "celvane", a1[] = "-xrm", a2[] = "*background: grey", a3[] = "1ubq.pdb";
  char *argv[] = {a0, a1, a2, a3, nullptr};
  int argc = 4;
  ASSERT_EQ(StartLatitude(&argc, argv, &rec), 0);
  EXPECT_NE(tbhost::CurrentHost(), tbhost::HeadlessHost());
  EXPECT_EQ(tbhost::CurrentHost(), tbhost::X11Host());
  ASSERT_EQ(argc, 2);
  EXPECT_STREQ(argv[1], "1ubq.pdb");

  // A window appears, takes drawing, and the pump runs without events.
  Rect r = {100, 100, 160, 300};
  WindowPtr w = NewCWindow(nullptr, &r, PLstrIntern("Celvane"), true, noGrowDocProc, WindowPtr(-1), true, 0);
  ASSERT_NE(w, nullptr);
  PaintRect(&w->portRect);
  EventRecord e;
  for (int i = 0; i < 5; i++) WaitNextEvent(everyEvent, &e, 1, nullptr);
  EXPECT_EQ(FrontWindow(), w);
  DisposeWindow(w);
}

TEST(StartLatitudeGui, HeadlessWhenAsked) {
  // The headless host it leaves current would take the windows of the tests
  // that follow.
  if (!getenv("CELVANE_START_HEADLESS")) {
    EXPECT_EQ(RunOnOwnDisplay("CELVANE_START_HEADLESS", "StartLatitudeGui.HeadlessWhenAsked", nullptr), 0);
    return;
  }
  setenv("CELVANE_HEADLESS", "1", 1);
  LatitudeStartupRecord rec = {kLatitudeAllFlags, FOUR_CHAR("Kw7m"), "Latitude", nullptr, nullptr, 0};
  int argc = 1;
  char a0[] = "celvane";
  char *argv[] = {a0, nullptr};
  ASSERT_EQ(StartLatitude(&argc, argv, &rec), 0);
  EXPECT_EQ(tbhost::CurrentHost(), tbhost::HeadlessHost());
  unsetenv("CELVANE_HEADLESS");
}
