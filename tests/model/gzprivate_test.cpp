// Compressed files are unpacked into a file of this process alone: a full or
// unusable user folder does not stop the load, another program's file in the
// shared user folder is never overwritten or removed, and nothing is left in
// the temporary folder afterwards.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "model/layers.h"
#include "model/textutil.h"
#include "support/dialogs.h"
#include "support/fixtures.h"
#include "support/fullwrites.h"
#include "support/layer_state.h"
#include "windows/messages.h"

namespace {

void Gzip(const std::string &from, const std::string &to) {
  std::string data = ReadWholeFile(from);
  gzFile out = gzopen(to.c_str(), "wb");
  gzwrite(out, data.data(), unsigned(data.size()));
  gzclose(out);
}

class PrivateUnpack : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = ResetLayerState("gzprivate");
    savedUser = userFolder;
    const char *tmp = getenv("TMPDIR");
    savedTmp = tmp ? tmp : "";
    hadTmp = tmp != nullptr;
    temporary = folder + "/tmp";
    mkdir(temporary.c_str(), 0700);
    setenv("TMPDIR", temporary.c_str(), 1);
    packed = folder + "/1ubq.pdb.gz";
    Gzip(FixturePath("1ubq.pdb"), packed);
    ResetHeadlessDialogs();
  }
  void TearDown() override {
    snprintf(userFolder, sizeof userFolder, "%s", savedUser.c_str());
    if (hadTmp) setenv("TMPDIR", savedTmp.c_str(), 1);
    else unsetenv("TMPDIR");
  }
  std::string folder, savedUser, savedTmp, temporary, packed;
  bool hadTmp = false;
};

// The user folder is a file here: nothing can be made in it (as when it is
// full or read-only).
TEST_F(PrivateUnpack, AnUnusableUserFolderDoesNotStopTheLoad) {
  const std::string notAFolder = folder + "/usr-is-a-file";
  WriteWholeFile(notAFolder, "x");
  snprintf(userFolder, sizeof userFolder, "%s", notAFolder.c_str());
  ASSERT_EQ(LoadForTest(packed), 1);
  EXPECT_GE(layerTable[0].groupCount, 76);
  EXPECT_STREQ(layerTable[0].name, "1ubq");
  EXPECT_TRUE(FolderListing(temporary).empty());
}

// Another program sharing the user folder unpacks into the name ours once
// used: its file stays as it was.
TEST_F(PrivateUnpack, AnotherProgramsFileInTheUserFolderIsLeftAlone) {
  const std::string theirs = std::string(userFolder) + "/tmpunzip.pdb";
  WriteWholeFile(theirs, "another program's file\n");
  ASSERT_EQ(LoadForTest(packed), 1);
  EXPECT_EQ(ReadWholeFile(theirs), "another program's file\n");
  EXPECT_TRUE(FolderListing(temporary).empty());
}

// With the temporary folder unusable too, the user folder takes the file,
// under a name of its own.
TEST_F(PrivateUnpack, TheUserFolderTakesItWhenTheTemporaryFolderCannot) {
  setenv("TMPDIR", (folder + "/no-such-folder").c_str(), 1);
  ASSERT_EQ(LoadForTest(packed), 1);
  EXPECT_GE(layerTable[0].groupCount, 76);
  for (const std::string &name : FolderListing(userFolder)) EXPECT_EQ(name.find("unpacked"), std::string::npos) << name;
}

}  // namespace
