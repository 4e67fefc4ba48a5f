// The search for a folder moved since its numbers were handed out stays near
// its old place: a few levels down and a bounded number of folders, so a
// look-up below a large shared folder answers "not found" at once.
#include "Files.h"
#include "support/fixtures.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// In a process of its own (this one remembers every folder it has seen), the
// folder of (vol, id) is looked up with the table naming oldPath: 0 when it
// is found at expected, 1 when "not found" came back.
int LookUpElsewhere(short vol, long id, const std::string &table, const std::string &oldPath,
                    const std::string &expected) {
  FILE *f = fopen(table.c_str(), "w");
  if (!f) return 2;
  fprintf(f, "%d %ld %s\n", vol, id, oldPath.c_str());
  fclose(f);
  pid_t pid = fork();
  if (pid == 0) {
    FSSpec spec = {vol, SInt32(id), {0}};
    char path[4096];
    OSErr err = FSSpecToUnixPath(&spec, path, sizeof path);
    _exit(err == noErr && expected == path ? 0 : err != noErr ? 1 : 3);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 4;
}

class FolderSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = ScratchFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    setenv("LATITUDE_FOLDER_IDS", (dir + "/folder-ids").c_str(), 1);
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    savedCwd = cwd;
    savedHome = getenv("HOME") ? getenv("HOME") : "";
    // Neither the working folder nor home leads anywhere large.
    mkdir((dir + "/home").c_str(), 0755);
    setenv("HOME", (dir + "/home").c_str(), 1);
    ASSERT_EQ(chdir((dir + "/home").c_str()), 0);
  }
  void TearDown() override {
    (void)!chdir(savedCwd.c_str());
    setenv("HOME", savedHome.c_str(), 1);
  }
  // A folder made at path, its numbers noted, then moved to moved.
  void MakeAndMove(const std::string &path, const std::string &moved, short *vol, long *id) {
    ASSERT_EQ(mkdir(path.c_str(), 0755), 0) << path;
    ASSERT_EQ(UnixFolderToIDs(path.c_str(), vol, id), noErr);
    ASSERT_EQ(rename(path.c_str(), moved.c_str()), 0);
  }
  std::string dir, savedCwd, savedHome;
};

TEST_F(FolderSearch, AMovedFolderIsFoundNearbyAndNotFoundFarDown) {
  const std::string top = dir + "/shared";
  ASSERT_EQ(mkdir(top.c_str(), 0755), 0);
  std::string deep = top;
  for (int i = 0; i < 7; i++) ASSERT_EQ(mkdir((deep += "/d").c_str(), 0755), 0);
  struct Case {
    const char *what;
    std::string movedTo;
    int expected;
  } cases[] = {
      {"renamed in its folder", top + "/d/renamed", 0},
      {"moved three levels down", top + "/d/d/d/moved", 0},
      {"moved seven levels down", deep + "/moved", 1},
  };
  int n = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    short vol;
    long id;
    const std::string old = top + "/old" + std::to_string(n++);
    MakeAndMove(old, c.movedTo, &vol, &id);
    EXPECT_EQ(LookUpElsewhere(vol, id, dir + "/folder-ids", old, c.movedTo), c.expected);
  }
}

// Below a folder of thousands of folders the search gives up before it has
// opened them all: a folder one level further down is not found.
TEST_F(FolderSearch, ALargeSharedFolderEndsTheSearch) {
  const std::string top = dir + "/shared";
  ASSERT_EQ(mkdir(top.c_str(), 0755), 0);
  ASSERT_EQ(mkdir((top + "/many").c_str(), 0755), 0);
  for (int i = 0; i < 2500; i++) ASSERT_EQ(mkdir((top + "/many/" + std::to_string(i)).c_str(), 0755), 0);
  ASSERT_EQ(mkdir((top + "/few").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((top + "/few/a").c_str(), 0755), 0);
  short vol;
  long id;
  MakeAndMove(top + "/old", top + "/few/a/moved", &vol, &id);
  EXPECT_EQ(LookUpElsewhere(vol, id, dir + "/folder-ids", top + "/old", top + "/few/a/moved"), 1);
  // Beside the large folder, it is found.
  ASSERT_EQ(rename((top + "/few/a/moved").c_str(), (top + "/moved").c_str()), 0);
  EXPECT_EQ(LookUpElsewhere(vol, id, dir + "/folder-ids", top + "/old", top + "/moved"), 0);
}

}  // namespace
