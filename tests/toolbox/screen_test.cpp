// What the program learns of the screen and the machine after StartLatitude
// on the headless host: the main device, the depth it cannot change, the
// start colour table, the standard cursors, 'oapp' at the first wait, and
// the desk calls that do nothing.
#include "AppleEvents.h"
#include "Desk.h"
#include "Events.h"
#include "HeadlessTest.h"
#include "PortingKit.h"
#include "Quickdraw.h"
#include "QuickdrawResources.h"
#include "toolbox/host/host.h"

#include <cstdlib>
#include <gtest/gtest.h>

TEST(Screen, AfterStartLatitude) {
  // A start as from fresh: no handler or event left by a test before.
  HeadlessReset();
  setenv("CELVANE_HEADLESS", "1", 1);
  LatitudeResourceFile files[] = {
      {"System", FOUR_CHAR("SYSM"), latitudeSystemFork, latitudeSystemForkSize},
      {"System Font", FOUR_CHAR("FONT"), latitudeFontFork, latitudeFontForkSize},
  };
  const char *const fallbacks[] = {nullptr};
  LatitudeStartupRecord rec = {kLatitudeAllFlags, FOUR_CHAR("Kw7m"), "Latitude", fallbacks, files, 2};
  char a0[] = "celvane";
  char *argv[] = {a0, nullptr};
  int argc = 1;
  // The start keeps this command line, which lives on the test's stack.
  struct ForgetTheStart {
    ~ForgetTheStart() { tbhost::SetStartupParams(tbhost::StartupParams{}); }
  } const forget;
  ASSERT_EQ(StartLatitude(&argc, argv, &rec), 0);
  InitGraf(&qd.thePort);
  FlushEvents(everyEvent, 0);

  GDHandle main = GetMainDevice();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ((**main).gdRect.right - (**main).gdRect.left, 1280);
  EXPECT_EQ((**main).gdRect.bottom - (**main).gdRect.top, 1024);
  short depth = (**(**main).gdPMap).pixelSize;
  EXPECT_EQ(depth, 32);
  EXPECT_EQ(HasDepth(main, 8, 0, 0), 0);  // no switch to 8 bits on a direct screen
  EXPECT_NE(SetDepth(main, 8, 1, 1), noErr);
  EXPECT_EQ(HasDepth(main, depth, 0, 0), 1);
  EXPECT_EQ(SetDepth(main, depth, 1, 1), noErr);
  RestoreDeviceClut(main);
  CTabHandle clut = GetCTable(8);
  ASSERT_NE(clut, nullptr);
  EXPECT_EQ((**clut).ctSize, 255);
  DisposeCTable(clut);

  // The watch, then the arrow, reach the host.
  CursHandle watch = GetCursor(4);
  ASSERT_NE(watch, nullptr);
  SetCursor(*watch);
  Point hot;
  UInt16 rows[16];
  ASSERT_TRUE(HeadlessCursor(&hot, rows));
  EXPECT_EQ(rows[3], (**watch).data[3]);
  InitCursor();
  ASSERT_TRUE(HeadlessCursor(&hot, rows));
  EXPECT_EQ(rows[3], qd.arrow.data[3]);

  // The program's first wait gets 'oapp', even after its FlushEvents.
  EventRecord e;
  ASSERT_TRUE(WaitNextEvent(everyEvent, &e, 0, nullptr));
  EXPECT_EQ(e.what, kHighLevelEvent);
  EXPECT_EQ(e.message, kCoreEventClass);
  EXPECT_EQ(AEProcessAppleEvent(&e), errAEEventNotHandled);  // nobody installed a handler

  EXPECT_EQ(OpenDeskAcc(PLstrIntern("Calculator")), 0);
  CloseDeskAcc(0);
  SystemClick(&e, nullptr);
  EXPECT_EQ(DIBadMount(Point{100, 100}, 0x00050000), 5);
  unsetenv("CELVANE_HEADLESS");
}
