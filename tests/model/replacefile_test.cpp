// Saving over a chosen file: the temporary file beside it, links, read-only
// targets, write errors and the temporary files that killed saves leave.
#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>
#include "model/layers.h"
#include "model/pdbwrite.h"
#include "model/replacefile.h"
#include "support/dialogs.h"
#include "support/fixtures.h"
#include "support/fullwrites.h"
#include "support/layer_state.h"
#include "support/run_command.h"
#include "windows/messages.h"

namespace {

// A process id that no process holds any more.
pid_t GonePid() {
  pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

void Age(const std::string &path, int seconds) {
  struct timeval times[2];
  gettimeofday(&times[0], nullptr);
  times[0].tv_sec -= seconds;
  times[1] = times[0];
  utimes(path.c_str(), times);
}

// The program's own reading of the free space of a folder's disk, in
// bytes, as df (another program) reads it: a reading in blocks, or of the
// blocks kept back for root, would refuse a save on a disk with room or let
// one fill a disk.  Other programs write and free meanwhile: df's reading
// lies within a few MB of the program's readings before and after it, at
// one of a few tries.
TEST(FreeSpace, AFoldersDiskHasTheBytesFreeThatDfSays) {
  const std::string folder = ScratchFolder("freespace");
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0) << folder;
  constexpr double kSlack = 4.0 * 1024 * 1024;
  std::string said;
  bool agreed = false;
  for (int attempt = 0; attempt < 5 && !agreed; attempt++) {
    uint64_t before = 0, after = 0;
    ASSERT_TRUE(FreeDiskBytes(fd, &before));
    std::string out;
    ASSERT_EQ(RunCommand("df -B1 --output=avail '" + folder + "'", &out), 0) << out;
    ASSERT_TRUE(FreeDiskBytes(fd, &after));
    // A heading line, then the bytes available.
    const size_t line = out.find('\n');
    ASSERT_NE(line, std::string::npos) << out;
    const double df = std::strtod(out.c_str() + line + 1, nullptr);
    ASSERT_GT(df, 0) << out;
    agreed = df >= double(std::min(before, after)) - kSlack && df <= double(std::max(before, after)) + kSlack;
    said = "the program read " + std::to_string(before) + " and " + std::to_string(after) + " bytes, df " + out;
  }
  close(fd);
  EXPECT_TRUE(agreed) << said;
}

class Replacing : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = ResetLayerState("replacefile");
    ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
    ResetHeadlessDialogs();
  }
  std::string At(const std::string &name) const { return folder + "/" + name; }
  std::string folder;
};

// A save killed after its temporary file was made leaves a file of ours;
// the next save in that folder removes it and only what is ours and stale.
TEST_F(Replacing, TheNextSaveRemovesTheTemporaryFilesOfSavesThatDied) {
  std::string out = At("out");
  mkdir(out.c_str(), 0755);
  pid_t child = fork();
  if (child == 0) {
    std::string temp;
    FILE *f = OpenReplacement((out + "/killed.pdb").c_str(), &temp);
    if (f) fputs("ATOM  half a line", f), fflush(f);
    kill(getpid(), SIGKILL);
    _exit(1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  std::vector<std::string> left = FolderListing(out);
  ASSERT_EQ(left.size(), 1u);
  std::string killed = left[0];
  EXPECT_EQ(killed.rfind(std::string(kReplacementPrefix) + std::to_string(child) + ".killed.pdb.", 0), 0u) << killed;

  std::string ours = kReplacementPrefix + std::to_string(getpid());
  std::string gone = kReplacementPrefix + std::to_string(GonePid());
  struct Case {
    std::string name;
    bool kept;
  } cases[] = {
      {ours + ".busy.pdb.AAAAAA", true},          // a save of a living process, written just now
      {ours + ".idle.pdb.BBBBBB", false},         // ... untouched for an hour
      {gone + ".gone.pdb.CCCCCC", false},         // its process has gone
      {"other.pdb.tmpDDDDDD", true},              // not named by us
      {"notes.txt", true},
      {".celvane-saved-notes", true},
      {std::string(kReplacementPrefix) + "x.y", true},  // no process id: not ours
  };
  for (const Case &c : cases) WriteWholeFile(out + "/" + c.name, "x");
  Age(out + "/" + ours + ".idle.pdb.BBBBBB", 3600);
  // A folder under our name is never removed.
  std::string folderLike = out + "/" + gone + ".folder.XXXXXX";
  mkdir(folderLike.c_str(), 0755);

  ASSERT_EQ(SaveLayerToFile(0, (out + "/saved.pdb").c_str(), true), 0);
  std::vector<std::string> now = FolderListing(out);
  auto has = [&](const std::string &n) { return std::find(now.begin(), now.end(), n) != now.end(); };
  EXPECT_FALSE(has(killed));
  for (const Case &c : cases) EXPECT_EQ(has(c.name), c.kept) << c.name;
  EXPECT_TRUE(has(gone + ".folder.XXXXXX"));
  EXPECT_TRUE(has("saved.pdb"));
  EXPECT_EQ(now.size(), 7u);  // the kept files, the folder and the saved file
  EXPECT_TRUE(shownMessages.empty());
}

// Saving over a symbolic link writes the file it points to; the link stays.
TEST_F(Replacing, ASymbolicLinkKeepsPointingAtTheSavedFile) {
  std::string real = At("real.pdb"), sub = At("links");
  mkdir(sub.c_str(), 0755);
  WriteWholeFile(real, "old\n");
  chmod(real.c_str(), 0640);
  ASSERT_EQ(symlink("../real.pdb", (sub + "/relative.pdb").c_str()), 0);
  ASSERT_EQ(symlink(real.c_str(), At("absolute.pdb").c_str()), 0);
  ASSERT_EQ(symlink("absolute.pdb", At("chained.pdb").c_str()), 0);
  for (const std::string &link : {sub + "/relative.pdb", At("absolute.pdb"), At("chained.pdb")}) {
    SCOPED_TRACE(link);
    WriteWholeFile(real, "old\n");
    ASSERT_EQ(SaveLayerToFile(0, link.c_str(), true), 0);
    struct stat st;
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    std::string text = ReadWholeFile(real);
    EXPECT_EQ(text.rfind("HEADER", 0), 0u);  // the saved layer, its header first
    EXPECT_EQ(ReadWholeFile(link), text);
    ASSERT_EQ(stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);  // the file keeps its permissions
  }
  // A link to a file not made yet: the file is made where the link points.
  ASSERT_EQ(symlink("later.pdb", At("dangling.pdb").c_str()), 0);
  ASSERT_EQ(SaveLayerToFile(0, At("dangling.pdb").c_str(), true), 0);
  EXPECT_EQ(ReadWholeFile(At("later.pdb")).rfind("HEADER", 0), 0u);
  EXPECT_TRUE(shownMessages.empty());
}

// A read-only file is refused by name before anything is written.
TEST_F(Replacing, AReadOnlyFileIsRefusedByName) {
  std::string target = At("locked.pdb");
  WriteWholeFile(target, "kept\n");
  chmod(target.c_str(), 0444);
  std::vector<std::string> before = FolderListing(folder);
  EXPECT_EQ(SaveLayerToFile(0, target.c_str(), true), 1);
  ASSERT_EQ(shownMessages.size(), 1u);
  EXPECT_EQ(shownMessages[0], "File is read-only: " + target);
  EXPECT_EQ(ReadWholeFile(target), "kept\n");
  EXPECT_EQ(FolderListing(folder), before);
  ResetHeadlessDialogs();
  EXPECT_EQ(SaveProjectToFile(target.c_str()), 1);
  ASSERT_EQ(shownMessages.size(), 1u);
  EXPECT_EQ(shownMessages[0], "File is read-only: " + target);
  // Writable again, it is replaced.
  chmod(target.c_str(), 0644);
  EXPECT_EQ(SaveLayerToFile(0, target.c_str(), true), 0);
  EXPECT_NE(ReadWholeFile(target), "kept\n");
}

// A loop of symbolic links is refused with its reason, and stays as it was,
// for a layer and a project alike.
TEST_F(Replacing, ALoopOfLinksIsRefusedWithItsReason) {
  std::string a = At("loopA"), b = At("loopB");
  ASSERT_EQ(symlink("loopB", a.c_str()), 0);
  ASSERT_EQ(symlink("loopA", b.c_str()), 0);
  std::vector<std::string> before = FolderListing(folder);
  for (bool project : {false, true}) {
    SCOPED_TRACE(project ? "project" : "layer");
    ResetHeadlessDialogs();
    EXPECT_EQ(project ? SaveProjectToFile(a.c_str()) : SaveLayerToFile(0, a.c_str(), true), 1);
    ASSERT_EQ(shownMessages.size(), 1u);
    EXPECT_EQ(shownMessages[0], "Cannot save " + a + ": " + strerror(ELOOP));
    struct stat st;
    ASSERT_EQ(lstat(a.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link was replaced by a plain file";
    EXPECT_EQ(FolderListing(folder), before);
  }
}

// A name that exists and is no regular file (a pipe, a device, a folder, a
// link to a pipe) is refused with what it is, for a layer and a project
// alike, and stays as it was: renaming the saved file over it would put a
// plain file in its place.
TEST_F(Replacing, ANameThatIsNoRegularFileIsRefusedWithWhatItIs) {
  ASSERT_EQ(mkfifo(At("pipe").c_str(), 0644), 0);
  ASSERT_EQ(symlink("pipe", At("to-pipe").c_str()), 0);
  ASSERT_EQ(mkdir(At("folder").c_str(), 0755), 0);
  struct Case {
    const char *name, *what;
    mode_t kind;
  } cases[] = {{"pipe", "a named pipe", S_IFIFO}, {"to-pipe", "a named pipe", S_IFLNK},
               {"folder", "a folder", S_IFDIR},   {"device", "a device", S_IFCHR}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    if (c.kind == S_IFCHR && mknod(At(c.name).c_str(), S_IFCHR | 0644, makedev(1, 3)) != 0) continue;
    const std::vector<std::string> before = FolderListing(folder);
    for (bool project : {false, true}) {
      ResetHeadlessDialogs();
      EXPECT_EQ(project ? SaveProjectToFile(At(c.name).c_str()) : SaveLayerToFile(0, At(c.name).c_str(), true), 1);
      EXPECT_EQ(shownMessages,
                std::vector<std::string>{std::string("Not a regular file (") + c.what + "): " + At(c.name)});
      struct stat st;
      ASSERT_EQ(lstat(At(c.name).c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & S_IFMT, c.kind) << "replaced by a plain file";
      EXPECT_EQ(FolderListing(folder), before);
    }
  }
}

// A write that fails names the chosen file, not the temporary one, with the
// reason, and leaves the old file: past the file-size limit, on a full disk
// (the device that always is: the program's own writer writes to it), and
// into a folder that does not exist.
TEST_F(Replacing, AFailedWriteNamesTheChosenFileAndWhy) {
  const std::string target = At("limited.pdb"), missing = At("missing/x.pdb");
  WriteWholeFile(target, "kept\n");
  EXPECT_EQ(SaveWithFileSizeLimit(4096, [&] { return SaveLayerToFile(0, target.c_str(), true); }),
            "1\nCannot write file: " + target + " (File too large)\n");
  EXPECT_EQ(ReadWholeFile(target), "kept\n");
  const struct {
    const char *what;
    std::function<short()> save;
    std::string said;
  } cases[] = {
      {"a full disk", [] { return WritePDBLayer(0, "/dev/full", true, false, kJobNone, false); },
       "Cannot write file: /dev/full (No space left on device)"},
      {"no such folder", [&] { return SaveLayerToFile(0, missing.c_str(), true); },
       "Cannot create file: " + missing + " (No such file or directory)"},
      {"no such folder, as a project", [&] { return SaveProjectToFile(missing.c_str()); },
       "Cannot create file: " + missing + " (No such file or directory)"},
      {"no such folder, by WritePDBLayer itself",
       [&] { return WritePDBLayer(0, missing.c_str(), true, false, kJobNone, false); },
       "Cannot create file: " + missing + " (No such file or directory)"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    ResetHeadlessDialogs();
    EXPECT_EQ(c.save(), 1);
    EXPECT_EQ(shownMessages, std::vector<std::string>{c.said});
  }
  for (const std::string &name : FolderListing(folder)) EXPECT_EQ(name.find(kReplacementPrefix), std::string::npos) << name;
}

}  // namespace
