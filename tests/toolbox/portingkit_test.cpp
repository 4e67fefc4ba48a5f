// The porting kit: the start call with its start-up record, and Unix paths
// of FSSpecs.
#include "PortingKit.h"
#include "Files.h"
#include "HeadlessTest.h"
#include "Quickdraw.h"
#include "Resources.h"
#include "support/fixtures.h"
#include "toolbox/host/host.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

namespace {

const char *const kFallbacks[] = {"*menubarPlacement: document", "*menuManager.background: grey",
                                  "*foreground: black", nullptr};

LatitudeStartupRecord Record(const LatitudeResourceFile *files, short count) {
  return LatitudeStartupRecord{kLatitudeAllFlags, FOUR_CHAR("Kw7m"), "Latitude", kFallbacks, files, count};
}

// The start keeps the command line it was given, which here lives on the
// test's stack: forgotten when the test ends, so that no later test reads it.
struct ForgetTheStart {
  ~ForgetTheStart() { tbhost::SetStartupParams(tbhost::StartupParams{}); }
};

}  // namespace

TEST(StartLatitude, OpensTheFilesAndChoosesTheHeadlessHost) {
  setenv("CELVANE_HEADLESS", "1", 1);
  // The System image doubles as the application's file here; what matters is
  // that the application's file ends up current.
  static const unsigned char appImage[] = {'C', 'V', 'R', 'F', 1, 0, 0, 0, 0, 0, 0, 0};
  LatitudeResourceFile files[] = {
      {"qorta", FOUR_CHAR("APPL"), appImage, long(sizeof appImage)},
      {"System", FOUR_CHAR("SYSM"), latitudeSystemFork, latitudeSystemForkSize},
      {"System Font", FOUR_CHAR("FONT"), latitudeFontFork, latitudeFontForkSize},
  };
  LatitudeStartupRecord rec = Record(files, 3);
  char arg0[] = "celvane", arg1[] = "1ubq.pdb";
  char *argv[] = {arg0, arg1, nullptr};
  int argc = 2;
  const ForgetTheStart forget;
  ASSERT_EQ(StartLatitude(&argc, argv, &rec), 0);
  EXPECT_EQ(argc, 2);
  EXPECT_EQ(tbhost::CurrentHost(), tbhost::HeadlessHost());
  EXPECT_EQ(LatitudeCreator(), FOUR_CHAR("Kw7m"));
  EXPECT_STREQ(tbhost::GetStartupParams().applicationName, "Latitude");
  EXPECT_STREQ(tbhost::GetStartupParams().fallbackResources[2], "*foreground: black");
  EXPECT_EQ(Count1Resources(FOUR_CHAR("CURS")), 0);  // the application's file is current
  EXPECT_NE(GetResource(FOUR_CHAR("CURS"), 4), nullptr);
  EXPECT_EQ(qd.screenBits.bounds.right, 1280);
  unsetenv("CELVANE_HEADLESS");
}

TEST(StartLatitude, RefusesABadRecordOrFile) {
  int argc = 1;
  char arg0[] = "celvane";
  char *argv[] = {arg0, nullptr};
  const ForgetTheStart forget;
  EXPECT_NE(StartLatitude(&argc, argv, nullptr), 0);
  static const unsigned char damaged[] = {'C', 'V', 'R', 'F', 1, 0, 0, 0, 9, 0, 0, 0};
  LatitudeResourceFile files[] = {{"qorta", FOUR_CHAR("APPL"), damaged, long(sizeof damaged)}};
  LatitudeStartupRecord rec = Record(files, 1);
  EXPECT_NE(StartLatitude(&argc, argv, &rec), 0);
  rec = Record(nullptr, 2);
  EXPECT_NE(StartLatitude(&argc, argv, &rec), 0);
}

TEST(FSSpecToUnixPath, FoldersByStableIds) {
  std::string dir = ScratchFolder("fsspec");
  short vol = 0, vol2 = 0;
  long id = 0, id2 = 0;
  ASSERT_EQ(UnixFolderToIDs(dir.c_str(), &vol, &id), noErr);
  ASSERT_EQ(UnixFolderToIDs((dir + "/.").c_str(), &vol2, &id2), noErr);
  EXPECT_EQ(vol, vol2);
  EXPECT_EQ(id, id2);
  EXPECT_LT(vol, 0);
  EXPECT_GT(id, 2);
  FSSpec spec = {vol, SInt32(id), {0}};
  const char *name = "Default.prf";
  spec.name[0] = UInt8(strlen(name));
  memcpy(spec.name + 1, name, strlen(name));
  char path[1024];
  ASSERT_EQ(FSSpecToUnixPath(&spec, path, sizeof path), noErr);
  EXPECT_EQ(std::string(path), dir + "/Default.prf");
  char tiny[8];
  EXPECT_EQ(FSSpecToUnixPath(&spec, tiny, sizeof tiny), paramErr);
  EXPECT_EQ(UnixFolderToIDs((dir + "/missing").c_str(), &vol, &id), dirNFErr);
}

// Names from outside never climb out of their folder.
TEST(FSSpecToUnixPath, RefusesNamesThatLeaveTheFolder) {
  std::string dir = ScratchFolder("fsspec-names");
  FSSpec spec = {0, 0, {0}};
  long parID = 0;
  ASSERT_EQ(UnixFolderToIDs(dir.c_str(), &spec.vRefNum, &parID), noErr);
  spec.parID = SInt32(parID);
  char path[1024];
  for (const char *bad : {"..", ".", "a/b", "../etc"}) {
    spec.name[0] = UInt8(strlen(bad));
    memcpy(spec.name + 1, bad, strlen(bad));
    EXPECT_EQ(FSSpecToUnixPath(&spec, path, sizeof path), bdNamErr) << bad;
  }
  spec.parID = 1;  // never seen
  spec.name[0] = 1;
  spec.name[1] = 'x';
  EXPECT_EQ(FSSpecToUnixPath(&spec, path, sizeof path), dirNFErr);
}
