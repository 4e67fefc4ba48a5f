// The program's resource texts compile, and hold the cursors start-up loads.
#include "Resources.h"
#include "Quickdraw.h"
#include "support/fixtures.h"

#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Every resources/*.r compiled together, as the build does, and opened.
short OpenProgramResources() {
  // Both are static so that a successful open is reused by later tests and the image bytes outlive
  // this call; while ref is still kResFileNotOpened, the next call compiles again.
  static std::vector<unsigned char> image;
  static short ref = kResFileNotOpened;
  if (ref != kResFileNotOpened) return ref;
  std::string dir = std::string(CELVANE_SOURCE_DIR) + "/resources";
  std::string files;
  if (DIR *d = opendir(dir.c_str())) {
    while (dirent *e = readdir(d)) {
      std::string n = e->d_name;
      // The size test comes first because for a name such as "." the unsigned n.size() - 2 would
      // wrap and compare would throw.
      if (n.size() > 2 && n.compare(n.size() - 2, 2, ".r") == 0) files += " " + dir + "/" + n;
    }
    closedir(d);
  }
  std::string out = ScratchFolder("program-resources") + "/qorta.bin";
  std::string cmd = std::string(CELVANE_BINARY_DIR) + "/tools/rescomp/rescomp -b " + out + files;
  // An ASSERT cannot stand here, since it returns void from a function that returns short.
  EXPECT_EQ(system(cmd.c_str()), 0) << cmd;
  std::ifstream in(out, std::ios::binary);
  image.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  ref = OpenResourceImage("qorta", FOUR_CHAR("APPL"), image.data(), long(image.size()));
  return ref;
}

}  // namespace

TEST(ProgramResources, BusyAndToolCursorsExist) {
  ASSERT_NE(OpenProgramResources(), kResFileNotOpened);
  for (short id = 330; id <= 337; id++) {
    CursHandle c = GetCursor(id);
    ASSERT_NE(c, nullptr) << id;
    int ink = 0;
    // Counts mask rows with at least one bit set, so 9 of the 16 must be non-empty to pass.
    for (short row : (*c)->mask) ink += row != 0;
    EXPECT_GT(ink, 8) << id;
  }
  for (short id : {128, 129, 130, 131, 133, 134, 135, 136, 137}) {
    CCrsrHandle c = GetCCursor(id);
    ASSERT_NE(c, nullptr) << id;
    EXPECT_GE((*c)->crsrHotSpot.v, 0);
    EXPECT_LT((*c)->crsrHotSpot.v, 16);
    // GetCCursor allocates a new record on each call, unlike GetCursor, whose handle belongs to
    // the resource.
    DisposeCCursor(c);
  }
  // The watch comes from the kit's System file.
  EXPECT_NE(GetCursor(4), nullptr);
}

// The eight busy frames differ, so the animation moves.
TEST(ProgramResources, BusyFramesAreDistinct) {
  ASSERT_NE(OpenProgramResources(), kResFileNotOpened);
  for (short a = 330; a <= 337; a++) {
    // Starting at a + 1 compares each pair once, 28 in all, and never a frame with itself.
    for (short b = short(a + 1); b <= 337; b++) {
      CursHandle ca = GetCursor(a), cb = GetCursor(b);
      bool same = true;
      for (int r = 0; r < 16; r++) same = same && (*ca)->data[r] == (*cb)->data[r];
      EXPECT_FALSE(same) << a << " and " << b;
    }
  }
}
