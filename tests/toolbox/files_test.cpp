// The File Manager over POSIX: FSSpecs and their Unix paths, folder
// ids that hold across processes, the default directory, Finder types, and
// open files with PBGetFCBInfoSync.
#include "Files.h"
#include "Resources.h"
#include "PortingKit.h"
#include "support/fixtures.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A length-prefixed copy of text.
struct PName {
  // Holds one length byte and up to 255 characters, so text must not be longer. The array s lives
  // inside the temporary, which lasts until the end of the full expression, long enough for a call
  // that takes PName(...).s as its argument.
  Str255 s;
  explicit PName(const std::string &text) {
    s[0] = UInt8(text.size());
    memcpy(s + 1, text.data(), text.size());
  }
};

// Folds the error code into the returned text, so a failed conversion shows up in an EXPECT_EQ
// message. Such a text starts with "error " and can't be mistaken for an absolute path.
std::string PathOf(const FSSpec &spec) {
  char path[2048];
  OSErr err = FSSpecToUnixPath(&spec, path, sizeof path);
  return err == noErr ? std::string(path) : "error " + std::to_string(err);
}

void WriteFile(const std::string &path, const char *text) {
  FILE *f = fopen(path.c_str(), "w");
  // A fatal assertion only returns from this helper, not from the test that called it; the caller
  // runs on with the failure recorded.
  ASSERT_NE(f, nullptr) << path;
  fputs(text, f);
  fclose(f);
}

// Each test keeps its own table of folder ids, away from the user's.
class Files : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = ScratchFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Set before the test makes its first File Manager call. Child processes inherit the variable,
    // so they use the same table as the test that started them.
    setenv("LATITUDE_FOLDER_IDS", (dir + "/folder-ids").c_str(), 1);
    mkdir((dir + "/sub").c_str(), 0755);
    // Five bytes with the newline; the end-of-file and read counts in
    // OpenFilesAndTheirControlBlocks depend on this length.
    WriteFile(dir + "/sub/1ubq.pdb", "ATOM\n");
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    savedCwd = cwd;
  }
  // HSetVol, SetVol and chdir change the working directory of the whole process, so it is put back
  // for the tests that follow.
  void TearDown() override { (void)!chdir(savedCwd.c_str()); }
  std::string dir, savedCwd;
};

}  // namespace

TEST_F(Files, MakeFSSpecAndPathRoundTrip) {
  short vol;
  long id;
  ASSERT_EQ(UnixFolderToIDs(dir.c_str(), &vol, &id), noErr);
  std::string longName(64, 'x');
  // The error and the path are checked separately: a new file gives fnfErr and still has a path,
  // while an empty path means the spec is not looked at. The absolute name shows that vol and id
  // are not put in front of a name starting with a slash.
  struct Case {
    std::string name;
    OSErr err;
    std::string path;  // expected Unix path, relative to dir; "" when none
  } cases[] = {
      {"sub", noErr, "/sub"},
      {"sub/1ubq.pdb", noErr, "/sub/1ubq.pdb"},
      {"sub/new.pdb", fnfErr, "/sub/new.pdb"},  // the FSSpec is made all the same
      {dir + "/sub/1ubq.pdb", noErr, "/sub/1ubq.pdb"},
      {"nowhere/x.pdb", dirNFErr, ""},
      {longName, bdNamErr, ""},
      {"sub/../sub/1ubq.pdb", noErr, "/sub/1ubq.pdb"},
  };
  for (const Case &c : cases) {
    FSSpec spec;
    EXPECT_EQ(FSMakeFSSpec(vol, id, PName(c.name).s, &spec), c.err) << c.name;
    if (!c.path.empty()) {
      EXPECT_EQ(PathOf(spec), dir + c.path) << c.name;
    }
  }
  // The folder itself: an empty name.
  FSSpec self;
  ASSERT_EQ(FSMakeFSSpec(vol, id, PName("").s, &self), noErr);
  EXPECT_EQ(PathOf(self), dir);
}

// A folder's ids are those of its device and inode: another process maps
// them back to the same folder, and finds it again after a rename.
TEST_F(Files, FolderIdsHoldInAnotherProcess) {
  short vol;
  long id;
  ASSERT_EQ(UnixFolderToIDs((dir + "/sub").c_str(), &vol, &id), noErr);
  mkdir((dir + "/b").c_str(), 0755);
  short volB;
  long idB;
  ASSERT_EQ(UnixFolderToIDs((dir + "/b").c_str(), &volB, &idB), noErr);
  // The numbers were taken under the old name, so from here on the path noted for them is out of
  // date, though the folder itself is the same.
  ASSERT_EQ(rename((dir + "/b").c_str(), (dir + "/renamed").c_str()), 0);
  struct Expect {
    short vol;
    long id;
    std::string folder;
  } expects[] = {{vol, id, dir + "/sub"}, {volB, idB, dir + "/renamed"}};
  for (const Expect &e : expects) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // Set after the fork, so only the child sees these variables; in the parent's own run
      // FilesChild finds none of them and skips.
      setenv("FILES_TEST_VOL", std::to_string(e.vol).c_str(), 1);
      setenv("FILES_TEST_DIR", std::to_string(e.id).c_str(), 1);
      setenv("FILES_TEST_FOLDER", e.folder.c_str(), 1);
      // The one test runs whatever share of the tests this process was given.
      unsetenv("GTEST_TOTAL_SHARDS");
      unsetenv("GTEST_SHARD_INDEX");
      // A fork alone would carry over everything this process remembers about folders. Running the
      // program afresh leaves only the environment and what is on disk to find the folder by.
      execl("/proc/self/exe", "files_test", "--gtest_filter=FilesChild.FindsTheFolderOfItsIds", (char *)nullptr);
      // Reached only when execl fails. It leaves without running the parent's exit handlers, and
      // the nonzero status fails the check below.
      _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the second process did not find " << e.folder;
  }
}

// Run by FolderIdsHoldInAnotherProcess in a process of its own.
TEST(FilesChild, FindsTheFolderOfItsIds) {
  // A plain TEST, not the Files fixture, whose SetUp would point LATITUDE_FOLDER_IDS at a new
  // table instead of the one inherited from the parent.
  const char *vol = getenv("FILES_TEST_VOL"), *id = getenv("FILES_TEST_DIR"), *folder = getenv("FILES_TEST_FOLDER");
  if (!vol || !id || !folder) GTEST_SKIP() << "run by FolderIdsHoldInAnotherProcess";
  // The empty name makes the spec stand for the folder itself, so PathOf gives the folder's own
  // path.
  FSSpec spec = {short(atoi(vol)), SInt32(atol(id)), {0}};
  EXPECT_EQ(PathOf(spec), folder);
  EXPECT_EQ(HSetVol(nullptr, spec.vRefNum, spec.parID), noErr);
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  EXPECT_STREQ(cwd, folder);
}

TEST_F(Files, DefaultDirectoryIsTheWorkingDirectory) {
  short vol;
  long id;
  ASSERT_EQ(UnixFolderToIDs((dir + "/sub").c_str(), &vol, &id), noErr);
  ASSERT_EQ(HSetVol(nullptr, vol, id), noErr);
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  EXPECT_EQ(std::string(cwd), dir + "/sub");
  short gotVol = 0;
  long gotDir = 0;
  ASSERT_EQ(HGetVol(nullptr, &gotVol, &gotDir), noErr);
  EXPECT_EQ(gotVol, vol);
  EXPECT_EQ(gotDir, id);
  // A working-directory number keeps its folder when the default moves on.
  short wd = 0;
  ASSERT_EQ(GetVol(nullptr, &wd), noErr);
  // Moves the default directory by a plain chdir to dir, which holds no 1ubq.pdb. If wd followed
  // the default, the FSMakeFSSpec below would answer fnfErr.
  ASSERT_EQ(chdir(dir.c_str()), 0);
  FSSpec spec;
  ASSERT_EQ(FSMakeFSSpec(wd, 0, PName("1ubq.pdb").s, &spec), noErr);
  // The spec carries the folder's real volume and directory numbers, not the working-directory
  // number it was made from.
  EXPECT_EQ(spec.vRefNum, vol);
  EXPECT_EQ(spec.parID, id);
  ASSERT_EQ(SetVol(nullptr, wd), noErr);
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  EXPECT_EQ(std::string(cwd), dir + "/sub");
  // Directory 0 on volume 0: names relative to the working directory.
  ASSERT_EQ(FSMakeFSSpec(0, 0, PName("1ubq.pdb").s, &spec), noErr);
  EXPECT_EQ(PathOf(spec), dir + "/sub/1ubq.pdb");
  EXPECT_EQ(HSetVol(nullptr, vol, 12345), dirNFErr);
}

TEST_F(Files, CreateTypeAndDelete) {
  FSSpec spec;
  // fnfErr is the expected answer for a file still to be made; the spec is filled in and serves
  // for FSpCreate.
  ASSERT_EQ(FSMakeFSSpec(0, 0, PName(dir + "/Default.prf").s, &spec), fnfErr);
  ASSERT_EQ(FSpCreate(&spec, FOUR_CHAR("Kw7n"), FOUR_CHAR("PREF"), smSystemScript), noErr);
  EXPECT_EQ(FSpCreate(&spec, FOUR_CHAR("Kw7n"), FOUR_CHAR("PREF"), smSystemScript), dupFNErr);
  struct stat st;
  ASSERT_EQ(stat((dir + "/Default.prf").c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 0);
  WriteFile(dir + "/notes.txt", "x");
  WriteFile(dir + "/OLD.PRF", "x");
  struct Case {
    const char *name;
    OSErr err;
    // notes.txt and OLD.PRF were written with stdio and never given a type, so theirs follows from
    // the name, capitals or not. A folder gives fnfErr just as a missing file does.
    OSType type;
  } cases[] = {{"Default.prf", noErr, FOUR_CHAR("PREF")}, {"OLD.PRF", noErr, FOUR_CHAR("PREF")},
               {"notes.txt", noErr, FOUR_CHAR("TEXT")},   {"sub", fnfErr, 0},
               {"missing", fnfErr, 0}};
  for (const Case &c : cases) {
    FSSpec s;
    // The result is not checked because it differs by case: "missing" gives fnfErr here and still
    // fills in the spec.
    FSMakeFSSpec(0, 0, PName(dir + "/" + c.name).s, &s);
    FInfo info = {};
    EXPECT_EQ(FSpGetFInfo(&s, &info), c.err) << c.name;
    if (c.err == noErr) {
      EXPECT_EQ(info.fdType, c.type) << c.name;
    }
  }
  FSSpec sub;
  ASSERT_EQ(FSMakeFSSpec(0, 0, PName(dir + "/sub").s, &sub), noErr);
  // The folder still holds 1ubq.pdb, so it is refused as busy; the last check of the test makes
  // sure the file in it survived.
  EXPECT_EQ(FSpDelete(&sub), fBsyErr);
  EXPECT_EQ(FSpDelete(&spec), noErr);
  EXPECT_EQ(FSpDelete(&spec), fnfErr);
  EXPECT_NE(stat((dir + "/sub/1ubq.pdb").c_str(), &st), -1);
}

TEST_F(Files, OpenFilesAndTheirControlBlocks) {
  short vol;
  long id;
  ASSERT_EQ(UnixFolderToIDs((dir + "/sub").c_str(), &vol, &id), noErr);
  ASSERT_EQ(HSetVol(nullptr, vol, id), noErr);
  short wd;
  ASSERT_EQ(GetVol(nullptr, &wd), noErr);
  short ref = 0;
  ASSERT_EQ(FSOpenFile(PName("1ubq.pdb").s, wd, &ref), noErr);
  long eof = 0;
  ASSERT_EQ(GetEOF(ref, &eof), noErr);
  EXPECT_EQ(eof, 5);
  FCBPBRec pb = {};
  Str255 name;
  pb.ioRefNum = ref;
  pb.ioNamePtr = name;
  ASSERT_EQ(PBGetFCBInfoSync(&pb), noErr);
  EXPECT_EQ(pb.ioFCBVRefNum, vol);
  EXPECT_EQ(pb.ioFCBParID, id);
  EXPECT_EQ(std::string(reinterpret_cast<char *>(name + 1), name[0]), "1ubq.pdb");
  EXPECT_EQ(pb.ioFCBEOF, 5);

  char buf[16];
  // count goes in as the bytes wanted and comes back as the bytes read. After 3 of the 5 bytes, a
  // request for 10 delivers the last 2 along with eofErr.
  long count = 3;
  ASSERT_EQ(FSRead(ref, &count, buf), noErr);
  EXPECT_EQ(std::string(buf, 3), "ATO");
  count = 10;
  EXPECT_EQ(FSRead(ref, &count, buf), eofErr);
  EXPECT_EQ(count, 2);
  // A position past the end is an error and leaves the mark at the end, 5; one before the start
  // gives posErr.
  EXPECT_EQ(SetFPos(ref, fsFromStart, 99), eofErr);
  long mark = 0;
  ASSERT_EQ(GetFPos(ref, &mark), noErr);
  EXPECT_EQ(mark, 5);
  EXPECT_EQ(SetFPos(ref, fsFromStart, -1), posErr);
  ASSERT_EQ(SetFPos(ref, fsFromStart, 0), noErr);
  count = 4;
  ASSERT_EQ(FSWrite(ref, &count, "HETA"), noErr);
  // Writing 4 bytes over the start leaves "HETA" and the old newline, 5 bytes in all; this cuts
  // the file to 4.
  ASSERT_EQ(SetEOF(ref, 4), noErr);
  ASSERT_EQ(FSClose(ref), noErr);
  // Once closed, the number is refused by each call that takes it, a second FSClose included.
  EXPECT_EQ(FSClose(ref), rfNumErr);
  EXPECT_EQ(GetEOF(ref, &eof), rfNumErr);
  pb.ioRefNum = ref;
  EXPECT_EQ(PBGetFCBInfoSync(&pb), rfNumErr);
  // Read back with stdio, so the check sees what reached the disk and not the File Manager's own
  // view.
  FILE *f = fopen((dir + "/sub/1ubq.pdb").c_str(), "r");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(fread(buf, 1, sizeof buf, f), 4u);
  fclose(f);
  EXPECT_EQ(std::string(buf, 4), "HETA");
  EXPECT_EQ(FSOpen(PName("missing").s, wd, &ref), fnfErr);
  EXPECT_EQ(FSOpen(PName("../sub").s, wd, &ref), fnfErr);  // a folder is no file
  // Nor is a FIFO: refused at once instead of waiting for a writer.
  ASSERT_EQ(mkfifo((dir + "/sub/pipe").c_str(), 0600), 0);
  EXPECT_EQ(HOpen(vol, id, PName("pipe").s, fsRdPerm, &ref), fnfErr);
  EXPECT_EQ(FSOpen(PName("pipe").s, wd, &ref), fnfErr);
}

// The program's own resource file lives in the program's folder.
TEST_F(Files, ResourceFilesLiveWithTheProgram) {
  static const unsigned char image[] = {'C', 'V', 'R', 'F', 1, 0, 0, 0, 0, 0, 0, 0};
  short ref = OpenResourceImage("qorta", FOUR_CHAR("APPL"), image, long(sizeof image));
  ASSERT_GT(ref, 0);
  // Zeroed, so ioNamePtr is null: the call has to succeed with nowhere to put a name.
  FCBPBRec pb = {};
  pb.ioRefNum = ref;
  ASSERT_EQ(PBGetFCBInfoSync(&pb), noErr);
  char exe[4096];
  // readlink writes no terminator, so one byte is kept free for the zero added below.
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  ASSERT_GT(n, 0);
  exe[n] = 0;
  // Copies up to the last slash but not the slash itself: "/a/b/test" gives "/a/b".
  std::string folder(exe, strrchr(exe, '/'));
  short vol;
  long id;
  ASSERT_EQ(UnixFolderToIDs(folder.c_str(), &vol, &id), noErr);
  EXPECT_EQ(pb.ioFCBVRefNum, vol);
  EXPECT_EQ(pb.ioFCBParID, id);
}
