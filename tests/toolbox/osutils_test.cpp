// Operating-system utilities: the machine description and ending the program.
#include "OSUtils.h"
#include "Processes.h"
#include "Desk.h"
#include "HeadlessTest.h"
#include "PortingKit.h"
#include "Windows.h"

#include <gtest/gtest.h>

// Checks the machine record for an accepted version and the error codes for two refused ones,
// which leave its version field at 2. It also checks the mount result and that the program exits
// with status 0 while a window is open.
TEST(SysEnvirons, DescribesAColourMachine) {
  SysEnvRec env = {};
  EXPECT_EQ(SysEnvirons(2, &env), noErr);
  EXPECT_EQ(env.environsVersion, 2);
  EXPECT_TRUE(env.hasColorQD);
  EXPECT_EQ(SysEnvirons(0, &env), envBadVers);
  EXPECT_EQ(SysEnvirons(5, &env), envVersTooBig);
  EXPECT_EQ(env.environsVersion, 2);
}

TEST(DIBadMount, HandsTheMountResultBack) {
  // The high 16 bits come back as a signed short, so 0xFFCA reads as -54.
  EXPECT_EQ(DIBadMount(Point{0, 0}, 0xFFCA0001u), short(0xFFCA));
  EXPECT_EQ(DIBadMount(Point{0, 0}, 0x00000001u), 0);
}

namespace {
void OpenAWindowAndExit() {
  HeadlessReset();
  Rect r = {100, 100, 200, 200};
  NewCWindow(nullptr, &r, PSTR("x"), true, documentProc, WindowPtr(-1), true, 0);
  ExitToShell();
}
}  // namespace

TEST(ExitToShellDeathTest, EndsWithStatusZero) {
  EXPECT_EXIT(OpenAWindowAndExit(), ::testing::ExitedWithCode(0), "");
}
