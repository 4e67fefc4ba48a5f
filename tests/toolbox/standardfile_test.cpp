// The file choosers and the colour picker on the headless host: what a
// chooser lists for a type list, scripted answers, the question before a
// file is replaced, and the dialogs themselves driven by clicks and typing.
#include "ColorPicker.h"
#include "Dialogs.h"
#include "Files.h"
#include "HeadlessTest.h"
#include "StandardFile.h"
#include "PortingKit.h"
#include "Resources.h"
#include "toolbox/standardfile/sf_internal.h"
#include "support/fixtures.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

namespace {

void Touch(const std::string &path) {
  FILE *f = fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr) << path;
  fputs("x\n", f);
  fclose(f);
}

// The reply made into a Unix path as a program does.
std::string ReplyPath(const SFReply &reply) {
  FSSpec spec;
  OSErr err = FSMakeFSSpec(reply.vRefNum, 0, reply.fName, &spec);
  if (err != noErr && err != fnfErr) return "FSMakeFSSpec error " + std::to_string(err);
  char path[2048];
  err = FSSpecToUnixPath(&spec, path, sizeof path);
  return err == noErr ? std::string(path) : "FSSpecToUnixPath error " + std::to_string(err);
}

const SFTypeList kText = {FOUR_CHAR("TEXT"), 0, 0, 0};
const SFTypeList kPrefsAndText = {FOUR_CHAR("PREF"), FOUR_CHAR("TEXT"), 0, 0};

class Choosers : public ::testing::Test {
 protected:
  void SetUp() override {
    HeadlessReset();
    InitGraf(&qd.thePort);  // the screen's bounds, which place the dialogs
    dir = ScratchFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    setenv("LATITUDE_FOLDER_IDS", (dir + "/.folder-ids").c_str(), 1);
    mkdir((dir + "/sub").c_str(), 0755);
    mkdir((dir + "/Alpha").c_str(), 0755);
    for (const char *f : {"b.pdb", "A.txt", "Default.prf", ".hidden", "sub/1ubq.pdb", "sub/2.pdb"}) Touch(dir + "/" + f);
    // The choosers open where the last one ended: here, for every test.
    short vol;
    long id;
    ASSERT_EQ(UnixFolderToIDs(dir.c_str(), &vol, &id), noErr);
    LMSetSFSaveDisk(short(-vol));
    LMSetCurDirStore(id);
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    savedCwd = cwd;
  }
  void TearDown() override { (void)!chdir(savedCwd.c_str()); }
  std::string dir, savedCwd;
};

std::vector<std::string> Names(const std::vector<tbsf::ChooserEntry> &entries) {
  std::vector<std::string> out;
  for (const auto &e : entries) out.push_back(e.folder ? e.name + "/" : e.name);
  return out;
}

// Where a point of a 400 x 300 chooser placed by default is on the screen.
Point ChooserPoint(short h, short v) {
  const Rect &screen = qd.screenBits.bounds;
  short left = short((screen.right - screen.left - 400) / 2);
  short top = short(std::max((screen.bottom - screen.top - 300) / 3, screen.top + 20));
  return Point{short(top + v), short(left + h)};
}

}  // namespace

TEST_F(Choosers, TypeListsFilterTheFiles) {
  struct Case {
    short numTypes;
    const OSType *types;
    std::vector<std::string> shown;
  } cases[] = {
      {1, kText, {"Alpha/", "sub/", "A.txt", "b.pdb"}},
      {2, kPrefsAndText, {"Alpha/", "sub/", "A.txt", "b.pdb", "Default.prf"}},
      {-1, nullptr, {"Alpha/", "sub/", "A.txt", "b.pdb", "Default.prf"}},
      {1, kPrefsAndText, {"Alpha/", "sub/", "Default.prf"}},
  };
  for (const Case &c : cases) {
    std::vector<tbsf::ChooserEntry> entries;
    ASSERT_TRUE(tbsf::ListFolder(dir, c.numTypes, c.types, &entries));
    EXPECT_EQ(Names(entries), c.shown) << "numTypes " << c.numTypes;
  }
  std::vector<tbsf::ChooserEntry> entries;
  EXPECT_FALSE(tbsf::ListFolder(dir + "/missing", -1, nullptr, &entries));
}

// Names are bytes; UTF-8 ones are drawn in Mac Roman where they can be.
TEST_F(Choosers, NamesAsDrawn) {
  struct Case {
    const char *unixName, *drawn;
  } cases[] = {
      {"1ubq.pdb", "1ubq.pdb"},
      {"\xC3\x85ngstr\xC3\xB6m.txt", "\x81ngstr\x9Am.txt"},  // Å, ö
      {"\xE2\x88\x9A" "2", "\xC3" "2"},                         // √
      {"\xE4\xB8\xAD.pdb", "\xE4\xB8\xAD.pdb"},               // no Mac Roman character: as it is
      {"bad\xC3", "bad\xC3"},                                   // not UTF-8: as it is
  };
  for (const Case &c : cases) EXPECT_EQ(tbsf::DisplayName(c.unixName), c.drawn) << c.unixName;
}

TEST_F(Choosers, ScriptedOpenAnswers) {
  struct Case {
    std::string answer;  // "" = Cancel
    const OSType *types;
    short numTypes;
    bool good;
  } cases[] = {
      {dir + "/sub/1ubq.pdb", kText, 1, true},
      {dir + "/Default.prf", kText, 1, false},  // not offered for text files
      {dir + "/Default.prf", kPrefsAndText, 2, true},
      {dir + "/sub", nullptr, -1, false},       // a folder is no file
      {dir + "/nothing.pdb", nullptr, -1, false},
      {"", kText, 1, false},
  };
  for (const Case &c : cases) {
    HeadlessAnswerFile(c.answer.empty() ? nullptr : c.answer.c_str());
    SFReply reply;
    SFGetFile(Point{-1, -1}, nullptr, nullptr, c.numTypes, c.types, nullptr, &reply);
    EXPECT_EQ(bool(reply.good), c.good) << c.answer;
    if (c.good) {
      EXPECT_EQ(ReplyPath(reply), c.answer);
    }
  }
  // The next chooser opens in the folder of the last file chosen.
  short vol;
  long id;
  ASSERT_EQ(UnixFolderToIDs(dir.c_str(), &vol, &id), noErr);
  EXPECT_EQ(LMGetCurDirStore(), id);
  EXPECT_EQ(LMGetSFSaveDisk(), -vol);
}

// What a program does with the reply: the reply's folder becomes the default
// directory, the file is opened by name there, and its control block gives
// the volume and folder to make the FSSpec, the path and the size.
TEST_F(Choosers, ReplyOpensAsAProgramOpensIt) {
  std::string file = dir + "/sub/1ubq.pdb";
  HeadlessAnswerFile(file.c_str());
  SFReply reply;
  SFGetFile(Point{40, 50}, nullptr, nullptr, 1, kText, nullptr, &reply);
  ASSERT_TRUE(reply.good);
  ASSERT_EQ(SetVol(nullptr, reply.vRefNum), noErr);
  short ref = 0;
  ASSERT_EQ(FSOpenFile(reply.fName, reply.vRefNum, &ref), noErr);
  FCBPBRec pb = {};
  pb.ioRefNum = ref;
  ASSERT_EQ(PBGetFCBInfoSync(&pb), noErr);
  FSSpec spec;
  ASSERT_EQ(FSMakeFSSpec(pb.ioFCBVRefNum, pb.ioFCBParID, reply.fName, &spec), noErr);
  char path[1024];
  ASSERT_EQ(FSSpecToUnixPath(&spec, path, sizeof path), noErr);
  EXPECT_EQ(std::string(path), file);
  long size = 0;
  ASSERT_EQ(GetEOF(ref, &size), noErr);
  EXPECT_EQ(size, 2);
  EXPECT_EQ(FSClose(ref), noErr);
  char cwd[1024];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  EXPECT_EQ(std::string(cwd), dir + "/sub");
}

// Replacing a file asks first; Cancel is the default answer.
TEST_F(Choosers, SaveOverAnExistingFileAsksFirst) {
  struct Case {
    const char *name;
    short question;  // scripted answer of the replace question, 0 = none
    bool good;
  } cases[] = {
      {"b.pdb", 2, true},          // Replace
      {"b.pdb", 1, false},         // Cancel
      {"b.pdb", 0, false},         // unanswered: the default, Cancel
      {"new.pdb", 0, true},        // nothing to replace, nothing asked
      {"sub", 0, false},           // a folder is not replaced
      {"missing/x.pdb", 0, false}, // no such folder
  };
  for (const Case &c : cases) {
    std::string path = dir + "/" + c.name;
    HeadlessAnswerFile(path.c_str());
    if (c.question) HeadlessAnswerDialog(c.question);
    SFReply reply;
    SFPutFile(Point{-1, -1}, PSTR("Save PDB file as\xC9"), PSTR("out.pdb"), nullptr, &reply);
    EXPECT_EQ(bool(reply.good), c.good) << c.name << " / " << c.question;
    if (c.good) {
      EXPECT_EQ(ReplyPath(reply), path);
    }
  }
}

// The open chooser itself: a double click enters "sub", a second picks the
// file; Up and a typed path get there as well.
TEST_F(Choosers, OpenChooserByClicksAndTyping) {
  // Rows of the list start 53 pixels down the dialog, 16 pixels each:
  // "Alpha/", "sub/", then the files.
  auto clickRow = [](UInt32 at, int row, int times) {
    for (int i = 0; i < times; i++) {
      HeadlessInput down = {HeadlessInput::kMouseDown, {0, 0}, 0, 0, 0};
      HeadlessInput up = {HeadlessInput::kMouseUp, {0, 0}, 0, 0, 0};
      down.where = up.where = ChooserPoint(60, short(53 + 16 * row + 8));
      HeadlessSchedule(at + 4 * UInt32(i), down);
      HeadlessSchedule(at + 4 * UInt32(i) + 1, up);
    }
  };
  clickRow(10, 1, 2);  // into sub/
  clickRow(40, 0, 2);  // 1ubq.pdb
  SFReply reply;
  SFGetFile(Point{-1, -1}, nullptr, nullptr, 1, kText, nullptr, &reply);
  ASSERT_TRUE(reply.good);
  EXPECT_EQ(ReplyPath(reply), dir + "/sub/1ubq.pdb");
  EXPECT_EQ(reply.fType, FOUR_CHAR("TEXT"));

  // Typed: a path relative to the folder shown, then Return.
  HeadlessReset();
  LMSetCurDirStore(0);
  ASSERT_EQ(chdir(dir.c_str()), 0);
  HeadlessAnswerDialogText(6, "sub/2.pdb");
  HeadlessAnswerDialogKey('\r');
  SFGetFile(Point{40, 50}, nullptr, nullptr, 1, kText, nullptr, &reply);
  ASSERT_TRUE(reply.good);
  EXPECT_EQ(ReplyPath(reply), dir + "/sub/2.pdb");

  // Cancel, whatever was typed.
  HeadlessAnswerDialogText(6, "A.txt");
  HeadlessAnswerDialog(2);
  SFGetFile(Point{-1, -1}, nullptr, nullptr, 1, kText, nullptr, &reply);
  EXPECT_FALSE(reply.good);
}

TEST_F(Choosers, SaveChooserTakesATypedName) {
  HeadlessAnswerDialogText(6, "sub/typed.pdb");
  HeadlessAnswerDialog(1);
  SFReply reply;
  SFPutFile(Point{-1, -1}, PSTR("Save as"), PSTR("out.pdb"), nullptr, &reply);
  ASSERT_TRUE(reply.good);
  EXPECT_EQ(ReplyPath(reply), dir + "/sub/typed.pdb");
  // The default name as it is, into the folder shown; Return saves.
  HeadlessAnswerDialogKey('\r');
  SFPutFile(Point{-1, -1}, PSTR("Save as"), PSTR("out.pdb"), nullptr, &reply);
  ASSERT_TRUE(reply.good);
  EXPECT_EQ(ReplyPath(reply), dir + "/sub/out.pdb");  // the chooser opens where it last was
  // An existing name: the question comes up, Replace.
  HeadlessAnswerDialogText(6, "1ubq.pdb");
  HeadlessAnswerDialog(1);
  HeadlessAnswerDialog(2);
  SFPutFile(Point{-1, -1}, PSTR("Save as"), PSTR("out.pdb"), nullptr, &reply);
  ASSERT_TRUE(reply.good);
  EXPECT_EQ(ReplyPath(reply), dir + "/sub/1ubq.pdb");
}

// A typed name the chooser cannot save under is said, the reason first and
// the path once, and the chooser stays for another name; the name is not
// taken.  A name that exists and is no regular file (a pipe, a device, a link
// to either) is refused so: a save would put a plain file in its place.
TEST_F(Choosers, SaveChooserSaysWhyItCannotSaveThere) {
  ASSERT_EQ(mkfifo((dir + "/pipe").c_str(), 0644), 0);
  ASSERT_EQ(symlink("pipe", (dir + "/to-pipe").c_str()), 0);
  const bool device = mknod((dir + "/device").c_str(), S_IFCHR | 0644, makedev(1, 3)) == 0;
  struct Case {
    std::string typed, said;
  } cases[] = {
      {"/proc/nope/pic.tga",
       "The folder cannot be used (No such file or directory). Cannot save as /proc/nope/pic.tga."},
      {"b.pdb/pic.tga", "The folder cannot be used (Not a directory). Cannot save as " + dir + "/b.pdb/pic.tga."},
      {std::string(64, 'n'),
       "The name is longer than 63 characters. Cannot save as " + dir + "/" + std::string(64, 'n') + "."},
      {"pipe", "It is a named pipe, not a regular file. Cannot save as " + dir + "/pipe."},
      {"to-pipe", "It is a named pipe, not a regular file. Cannot save as " + dir + "/to-pipe."},
      {device ? "device" : "pipe",
       device ? "It is a device, not a regular file. Cannot save as " + dir + "/device."
              : "It is a named pipe, not a regular file. Cannot save as " + dir + "/pipe."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.typed);
    int beeps = HeadlessBeepCount();
    HeadlessAnswerDialogText(6, c.typed.c_str());
    HeadlessAnswerDialog(1);  // Save
    HeadlessAnswerDialog(1);  // OK to what is said
    HeadlessAnswerDialog(2);  // then Cancel
    SFReply reply;
    SFPutFile(Point{-1, -1}, PSTR("Save as"), PSTR("out.pdb"), nullptr, &reply);
    EXPECT_FALSE(reply.good);
    EXPECT_EQ(HeadlessChooserRefusal(), c.said);
    EXPECT_EQ(HeadlessBeepCount(), beeps);
  }
  struct stat st;
  EXPECT_TRUE(lstat((dir + "/pipe").c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
}

// The refusal of a long path is drawn whole: the alert grows until its text
// item holds every line, the last one (the end of the path) included.
namespace longrefusal {
int lines = 0;       // text lines drawn in the refusal's text item, the most seen
bool answered = false;
void CountLines() {
  WindowPtr w = FrontWindow();
  if (!w || GetWindowKind(w) != dialogKind || CountDITL(w) != 3) return;
  short type;
  Handle h;
  Rect box;
  GetDialogItem(w, 2, &type, &h, &box);
  int bands = 0;
  bool inLine = false;
  for (short v = box.top; v < w->portRect.bottom; v++) {
    bool ink = false;
    for (short x = box.left; x < box.right && !ink; x++) ink = (HeadlessPixel(w, x, v) & 0xFFFFFF) == 0;
    if (ink && !inLine) bands++;
    inLine = ink;
    if (v >= box.bottom && !ink) break;
  }
  lines = std::max(lines, bands);
  if (!answered) {
    answered = true;
    HeadlessSchedule(TickCount() + 10, HeadlessInput{HeadlessInput::kKeyDown, Point{0, 0}, 0, '\r', 0x24});
    HeadlessAnswerDialog(2);  // then Cancel in the chooser
  }
}
}  // namespace longrefusal

TEST_F(Choosers, TheRefusalOfALongPathShowsItWhole) {
  const std::string typed = "/proc/nope/" + std::string(150, 'd') + "/picture.tga";
  longrefusal::lines = 0;
  longrefusal::answered = false;
  HeadlessSetPumpHook(longrefusal::CountLines);
  HeadlessAnswerDialogText(6, typed.c_str());
  HeadlessAnswerDialog(1);  // Save
  SFReply reply;
  SFPutFile(Point{-1, -1}, PSTR("Save as"), PSTR("out.pdb"), nullptr, &reply);
  HeadlessSetPumpHook(nullptr);
  EXPECT_FALSE(reply.good);
  const std::string said = HeadlessChooserRefusal();
  EXPECT_EQ(said, "The folder cannot be used (No such file or directory). Cannot save as " + typed + ".");
  // About 45 characters a line in the alert's 326 pixels: six lines at least.
  EXPECT_GE(longrefusal::lines, int(said.size() / 46) + 1) << said;
}

TEST_F(Choosers, ColourPicker) {
  RGBColor in = {0x1000, 0x2000, 0x3000}, out = {1, 2, 3};
  // Scripted.
  RGBColor scripted = {7, 8, 9};
  HeadlessAnswerColor(&scripted);
  ASSERT_TRUE(GetColor(Point{0, 0}, PSTR("Background"), &in, &out));
  EXPECT_EQ(out.red, 7);
  HeadlessAnswerColor(nullptr);
  EXPECT_FALSE(GetColor(Point{0, 0}, PSTR("Background"), &in, &out));
  EXPECT_EQ(out.blue, 9);  // untouched by Cancel

  // The dialog: typed values, percent, and a value out of range refused.
  struct Case {
    std::vector<std::pair<short, const char *>> typed;  // field, text; item 15 = Percent
    bool ok;
    RGBColor expect;
  } cases[] = {
      {{{9, "65535"}, {11, "0"}, {13, "32768"}}, true, {65535, 0, 32768}},
      {{{15, nullptr}, {9, "100"}, {11, "50"}}, true, {65535, 32768, 0x3000}},  // blue as it was
      {{{9, "70000"}}, false, {0, 0, 0}},
      {{{9, "12abc"}}, false, {0, 0, 0}},
  };
  for (const Case &c : cases) {
    for (const auto &t : c.typed) {
      if (t.second) HeadlessAnswerDialogText(t.first, t.second);
      else HeadlessAnswerDialog(t.first);
    }
    HeadlessAnswerDialog(1);
    if (!c.ok) HeadlessAnswerDialog(2);  // OK refused: the user gives up
    int beeps = HeadlessBeepCount();
    RGBColor got = {1, 1, 1};
    EXPECT_EQ(bool(GetColor(Point{100, 120}, PSTR("Pick"), &in, &got)), c.ok);
    if (c.ok) {
      EXPECT_EQ(got.red, c.expect.red);
      EXPECT_EQ(got.green, c.expect.green);
      EXPECT_EQ(got.blue, c.expect.blue);
    } else {
      EXPECT_GT(HeadlessBeepCount(), beeps);
    }
  }
}
