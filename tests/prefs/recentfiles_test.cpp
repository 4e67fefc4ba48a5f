// The recent-files list: "recfiles.ini" byte for byte, the order of the list,
// the File menu items, reopening entries, damaged lists, and folder numbers
// that lead back to their folder in a later run of the program.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "Files.h"
#include "HeadlessTest.h"
#include "support/dialogs.h"
#include "Menus.h"
#include "model/layers.h"
#include "model/mapslots.h"
#include "model/records.h"
#include "model/session.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "prefs/recentfiles.h"
#include "shell/recentfile.h"
#include "support/fixtures.h"
#include "support/layer_state.h"
#include "support/loading.h"
#include "windows/chooserfolder.h"
#include "windows/messages.h"
#include "windows/windowslots.h"

namespace {

class RecentFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HeadlessReset();
    user = ResetLayerState("recent");
    ASSERT_EQ(InitDefaults(), 1);
    ResetHeadlessDialogs();
    lastChosenDirectory = 0;
    lastChosenVolume = 0;
  }
  void TearDown() override {
    if (recentFilesMenu) DisposeMenu(recentFilesMenu);
    recentFilesMenu = nullptr;
    graphicWindowSlot.window = nullptr;
    CloseLoadedLayers();
  }

  std::string ListPath() { return user + "/recfiles.ini"; }
  // A file that exists in the user folder.
  std::string MakeFile(const std::string &name) {
    std::string p = user + "/" + name;
    WriteWholeFile(p, "x\n");
    return p;
  }
  void Add(const std::string &p, char kind) {
    snprintf(pathBuffer, sizeof pathBuffer, "%s", p.c_str());
    AddRecentFile(kind);
  }
  short ReadList(const std::string &text) {
    WriteWholeFile(ListPath(), text);
    snprintf(pathBuffer, sizeof pathBuffer, "%s", ListPath().c_str());
    return ReadRecentFiles();
  }
  std::string ItemText(short item) {
    Str255 t;
    GetMenuItemText(recentFilesMenu, item, t);
    return std::string(reinterpret_cast<char *>(t + 1), t[0]);
  }

  std::string user;
};

TEST_F(RecentFilesTest, TheListFileIsTwelveLinesStartingWithU) {
  std::string a = MakeFile("a.pdb"), b = MakeFile("b.seq");
  lastChosenDirectory = 1234567;
  lastChosenVolume = -3;
  Add(a, 'P');
  lastChosenDirectory = 99;
  lastChosenVolume = -1;
  Add(b, 'r');
  EXPECT_STREQ(pathBuffer, ListPath().c_str());  // the list's path, not the file's
  std::string expected = "Ur" + b + "\n99 -1\nP" + a + "\n1234567 -3\n";
  for (int i = 0; i < 3; i++) expected += "--\n0 0\n";
  expected += "dlast_dir\n99 -1\n";
  EXPECT_EQ(ReadWholeFile(ListPath()), expected);
}

TEST_F(RecentFilesTest, NewFilesGoFirstAndTheOldestDrops) {
  std::vector<std::string> files;
  for (int i = 0; i < 6; i++) files.push_back(MakeFile("f" + std::to_string(i) + ".pdb"));
  for (const std::string &f : files) Add(f, 'P');
  for (int i = 0; i < 5; i++) EXPECT_EQ(recentFiles[i].path, files[5 - i]) << i;
  EXPECT_STREQ(recentFiles[5].path, "last_dir");  // never shifted
  // A file already listed keeps its place and the list is not rewritten.
  unlink(ListPath().c_str());
  Add(files[3], 'P');
  EXPECT_EQ(recentFiles[0].path, files[5]);
  EXPECT_EQ(recentFiles[2].path, files[3]);
  EXPECT_NE(access(ListPath().c_str(), F_OK), 0);
}

TEST_F(RecentFilesTest, NothingIsAddedWhileSuspendedOrForAFileThatIsNotThere) {
  std::string a = MakeFile("a.pdb");
  addToRecentFiles = 0;
  Add(a, 'P');
  addToRecentFiles = 1;
  Add(user + "/failed-save.pdb", 'P');  // a save that failed leaves no file
  Add(MakeFile("two\nlines.pdb"), 'P');  // a one-line entry cannot hold it
  EXPECT_STREQ(recentFiles[0].path, "-");
  EXPECT_NE(access(ListPath().c_str(), F_OK), 0);
}

TEST_F(RecentFilesTest, MenuItemsShowThePathsAndLongOnesShortened) {
  recentFilesMenu = NewMenu(129, (ConstStr255Param) "\004File");
  for (int i = 1; i <= 25; i++) AppendMenu(recentFilesMenu, (ConstStr255Param) "\001-");
  // A path longer than a menu item: three folders of 100 characters.
  std::string longName;
  for (int i = 0; i < 3; i++) {
    longName += std::string(100, char('p' + i));
    ASSERT_EQ(mkdir((user + "/" + longName).c_str(), 0755), 0);
    longName += "/";
  }
  longName += "nnnn.pdb";
  std::string a = MakeFile("a.pdb"), b = MakeFile(longName);
  Add(a, 'P');
  EXPECT_EQ(ItemText(21), a);
  EXPECT_EQ(ItemText(22), "-");
  Add(b, 'P');
  EXPECT_EQ(ItemText(22), a);
  std::string shown = ItemText(21);
  EXPECT_EQ(shown.size(), 255u);
  EXPECT_EQ(shown.substr(0, 3), "...");
  EXPECT_EQ(shown.substr(shown.size() - 8), "nnnn.pdb");
  EXPECT_EQ(recentFiles[0].path, b);  // the list keeps the whole path
  EXPECT_EQ(ItemText(20), "-");       // other items untouched
}

TEST_F(RecentFilesTest, ReadingTheListBack) {
  std::string a = MakeFile("a.pdb");
  lastChosenDirectory = 77;
  lastChosenVolume = -2;
  Add(a, 'd');
  std::string text = ReadWholeFile(ListPath());
  for (RecentFile &r : recentFiles) r = RecentFile{};
  EXPECT_EQ(ReadList(text), 0);
  EXPECT_EQ(recentFiles[0].path, a);
  EXPECT_EQ(recentFiles[0].kind, 'd');
  EXPECT_EQ(recentFiles[0].directory, 77);
  EXPECT_EQ(recentFiles[0].volume, -2);
  EXPECT_STREQ(recentFiles[1].path, "-");
  EXPECT_STREQ(recentFiles[5].path, "last_dir");
  // CR LF line ends read the same.
  std::string crlf;
  for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  ASSERT_EQ(InitDefaults(), 1);
  EXPECT_EQ(ReadList(crlf), 0);
  EXPECT_EQ(recentFiles[0].path, a);
  EXPECT_EQ(recentFiles[0].volume, -2);
  EXPECT_EQ(recentFiles[5].kind, 'd');
}

TEST_F(RecentFilesTest, DamagedListsChangeNoMoreThanTheyHold) {
  snprintf(pathBuffer, sizeof pathBuffer, "%s/none.ini", user.c_str());
  EXPECT_EQ(ReadRecentFiles(), 1);
  EXPECT_EQ(ReadList("XP/a.pdb\n1 2\n"), 0);  // not 'U': ignored
  EXPECT_STREQ(recentFiles[0].path, "-");
  // Numbers that do not parse keep their fields; a truncated list stops.
  recentFiles[0].directory = 5;
  recentFiles[0].volume = 6;
  EXPECT_EQ(ReadList("UP/a.pdb\nnumbers\nP/b.pdb\n8 x\nP/c.pd"), 0);
  EXPECT_STREQ(recentFiles[0].path, "/a.pdb");
  EXPECT_EQ(recentFiles[0].directory, 5);
  EXPECT_EQ(recentFiles[0].volume, 6);
  EXPECT_EQ(recentFiles[1].directory, 8);
  EXPECT_EQ(recentFiles[1].volume, 0);
  EXPECT_STREQ(recentFiles[2].path, "/c.pd");
  EXPECT_STREQ(recentFiles[3].path, "-");
  // A path longer than an entry holds empties that entry; the next stay in step.
  ASSERT_EQ(InitDefaults(), 1);
  EXPECT_EQ(ReadList("UP/" + std::string(2000, 'z') + "\n1 1\nr/next.seq\n3 -4\n"), 0);
  EXPECT_STREQ(recentFiles[0].path, "-");
  EXPECT_EQ(recentFiles[0].kind, '-');
  EXPECT_STREQ(recentFiles[1].path, "/next.seq");
  EXPECT_EQ(recentFiles[1].kind, 'r');
  EXPECT_EQ(recentFiles[1].volume, -4);
}

TEST_F(RecentFilesTest, AListThatCannotBeWrittenIsReportedAndTheOldOneKept) {
  std::string a = MakeFile("a.pdb");
  Add(a, 'P');
  std::string old = ReadWholeFile(ListPath());
  snprintf(pathBuffer, sizeof pathBuffer, "%s/no/such/folder/recfiles.ini", user.c_str());
  EXPECT_EQ(WriteRecentFiles(), 1);
  EXPECT_EQ(ReadWholeFile(ListPath()), old);
}

TEST_F(RecentFilesTest, ReopeningAStructureLeavesTheListAsItIs) {
  std::string pdb = user + "/1ubq.pdb";
  WriteWholeFile(pdb, ReadWholeFile(FixturePath("1ubq.pdb")));
  std::string other = MakeFile("other.pdb");
  Add(pdb, 'P');
  Add(other, 'P');
  std::string list = ReadWholeFile(ListPath());
  short before = lastLayerIndex;
  OpenRecentFile(1, true);
  EXPECT_EQ(lastLayerIndex, before + 1);
  EXPECT_EQ(recentFiles[0].path, other);
  EXPECT_EQ(recentFiles[1].path, pdb);
  EXPECT_EQ(ReadWholeFile(ListPath()), list);
  EXPECT_EQ(addToRecentFiles, 1);
}

TEST_F(RecentFilesTest, ReopeningRefusals) {
  // An entry never filled names no file.
  OpenRecentFile(2, true);
  ASSERT_EQ(shownMessages.size(), 1u);
  EXPECT_NE(shownMessages[0].find("file not found"), std::string::npos);
  // A map needs a structure on show.
  std::string map = MakeFile("map.dn6");
  Add(map, 'd');
  OpenRecentFile(0, true);
  ASSERT_EQ(shownMessages.size(), 2u);
  EXPECT_NE(shownMessages[1].find("please load a pdb file before loading an edm"), std::string::npos);
  EXPECT_EQ(addToRecentFiles, 1);
  EXPECT_EQ(mapSlotCount, 0);
  EXPECT_EQ(mapSlots[0].values, nullptr);
  // Out-of-range entries do nothing.
  OpenRecentFile(5, true);
  OpenRecentFile(-1, true);
  EXPECT_EQ(shownMessages.size(), 2u);
}

TEST_F(RecentFilesTest, ReopeningMapsFillsTheNextSlot) {
  struct Case {
    char kind;
    const char *fixture;
  } cases[] = {{'d', "maps/ubq.dn6"}, {'4', "maps/ubq.ccp4"}, {'M', "maps/ubq.xplor"}};
  UseProgramDialogs();
  lastLayerIndex = 0;  // a structure on show
  graphicWindowSlot.window = reinterpret_cast<WindowPtr>(1);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.kind);
    std::string map = user + "/map" + c.kind;
    WriteWholeFile(map, ReadWholeFile(FixturePath(c.fixture)));
    Add(map, c.kind);
    mapSlotCount = 2;
    redrawFlags = 0;
    HeadlessAnswerDialog(1);  // OK in the map dialog
    OpenRecentFile(0, true);
    EXPECT_EQ(mapSlotCount, 3);
    EXPECT_EQ(currentMapSlot, 2);
    EXPECT_EQ(redrawFlags, 0x41u);
    ASSERT_NE(mapSlots[2].values, nullptr);
    EXPECT_STREQ(mapSlots[2].name, (std::string("map") + c.kind).c_str());
    RemoveMapSlot(2);
    // A map its reader refuses: the count stays, slot 0 becomes current.
    WriteWholeFile(map, "not a map\n");
    currentMapSlot = 2;
    redrawFlags = 0;
    OpenRecentFile(0, true);
    EXPECT_EQ(mapSlotCount, 2);
    EXPECT_EQ(currentMapSlot, 0);
    EXPECT_EQ(redrawFlags, 0x40u);
    EXPECT_EQ(mapSlots[2].values, nullptr);
  }
  mapSlotCount = kMapSlotCount;
  size_t messages = shownMessages.size();
  OpenRecentFile(0, true);
  ASSERT_EQ(shownMessages.size(), messages + 1);
  EXPECT_NE(shownMessages.back().find("You can't open more EDM. Close one first"), std::string::npos);
  mapSlotCount = 0;
  lastLayerIndex = -1;
}

// The last folder is stored as numbers; a later run of the program must find
// the folder from them.
TEST_F(RecentFilesTest, AFolderNumberLeadsBackToItsFolderAfterARestart) {
  std::string folder = user + "/chosen";
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  std::string file = folder + "/picked.pdb";
  WriteWholeFile(file, "x\n");
  std::string list = ListPath();
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The earlier run: the chooser picked a file in that folder.
    short volume;
    long directory;
    if (UnixFolderToIDs(folder.c_str(), &volume, &directory) != noErr) _exit(2);
    lastChosenDirectory = int32_t(directory);
    lastChosenVolume = volume;
    snprintf(pathBuffer, sizeof pathBuffer, "%s", file.c_str());
    AddRecentFile('P');
    snprintf(pathBuffer, sizeof pathBuffer, "%s", list.c_str());
    _exit(WriteRecentFiles() == 0 ? 0 : 3);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  // This run has never seen the folder before reading the list.
  snprintf(pathBuffer, sizeof pathBuffer, "%s", list.c_str());
  ASSERT_EQ(ReadRecentFiles(), 0);
  const RecentFile &last = recentFiles[kRecentFileCount - 1];
  EXPECT_STREQ(last.path, "last_dir");
  FSSpec spec = {last.volume, last.directory, {0}};
  char found[kPathSize];
  ASSERT_EQ(FSSpecToUnixPath(&spec, found, sizeof found), noErr);
  char real[PATH_MAX];
  ASSERT_NE(realpath(folder.c_str(), real), nullptr);
  EXPECT_STREQ(found, real);
}

// A file loaded by a relative name is found again once the working folder
// has moved on (every chooser moves it).
TEST_F(RecentFilesTest, AnEntryMadeFromARelativePathReopensAfterTheFolderChanges) {
  std::string folder = user + "/models";
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  WriteWholeFile(folder + "/1ubq.pdb", ReadWholeFile(FixturePath("1ubq.pdb")));
  char start[kPathSize];
  ASSERT_NE(getcwd(start, sizeof start), nullptr);
  ASSERT_EQ(chdir(folder.c_str()), 0);
  Add("1ubq.pdb", 'P');
  ASSERT_EQ(chdir(user.c_str()), 0);
  EXPECT_EQ(recentFiles[0].path, folder + "/1ubq.pdb");
  short before = lastLayerIndex;
  OpenRecentFile(0, true);
  EXPECT_TRUE(shownMessages.empty());
  EXPECT_EQ(lastLayerIndex, before + 1);
  ASSERT_EQ(chdir(start), 0);
}

// Lists written before held the name as typed: it is read against the folder
// the entry was made in when the list knows it, and never against whatever
// folder this run happens to be in.
TEST_F(RecentFilesTest, AnOldRelativeEntryIsReadFromItsOwnFolderOrNotAtAll) {
  std::string folder = user + "/models";
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  WriteWholeFile(folder + "/1ubq.pdb", ReadWholeFile(FixturePath("1ubq.pdb")));
  WriteWholeFile(user + "/1ubq.pdb", "not a structure\n");
  short volume;
  long directory;
  ASSERT_EQ(UnixFolderToIDs(folder.c_str(), &volume, &directory), noErr);
  char start[kPathSize];
  ASSERT_NE(getcwd(start, sizeof start), nullptr);
  ASSERT_EQ(chdir(user.c_str()), 0);
  RecentFile &e = recentFiles[0];
  snprintf(e.path, sizeof e.path, "1ubq.pdb");
  e.kind = 'P';
  e.directory = int32_t(directory);
  e.volume = volume;
  short before = lastLayerIndex;
  OpenRecentFile(0, true);
  EXPECT_TRUE(shownMessages.empty());
  EXPECT_EQ(lastLayerIndex, before + 1);
  // Its folder unknown: not found, though the working folder has that name.
  e.directory = 0;
  e.volume = 0;
  OpenRecentFile(0, true);
  ASSERT_EQ(shownMessages.size(), 1u);
  EXPECT_EQ(shownMessages[0], "file not found");
  EXPECT_EQ(lastLayerIndex, before + 1);
  ASSERT_EQ(chdir(start), 0);
}

}  // namespace
