// The build itself: fixtures are where the tests expect them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/fixtures.h"

TEST(Build, FixturesArePresent) {
  struct stat st;
  ASSERT_EQ(0, stat(FixturePath("1ubq.pdb").c_str(), &st));
  EXPECT_GT(st.st_size, 10000);
}
