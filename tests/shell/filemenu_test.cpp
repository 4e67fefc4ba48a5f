// The menu dispatch and the Apple, File, Save, Discard and Open sub-menus,
// driven through DoMenuCommand as a menu choice reaches them.
#include <gtest/gtest.h>
#include <unistd.h>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Files.h"
#include "HeadlessTest.h"
#include "StandardFile.h"
#include "OSUtils.h"
#include "Windows.h"
#include "display/glkeys.h"
#include "model/layers.h"
#include "model/load.h"
#include "model/records.h"
#include "model/session.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "prefs/recentfiles.h"
#include "shell/idle.h"
#include "shell/menus.h"
#include "shell/startup.h"
#include "support/dialogs.h"
#include "support/fixtures.h"
#include "support/layer_state.h"
#include "surfaces/mapread.h"
#include "windows/choosers.h"
#include "windows/controlpanel.h"
#include "windows/messages.h"
#include "windows/textwindows.h"
#include "windows/windowslots.h"

namespace {

// The map readers as Open EDM calls them: each call recorded, the result the
// test chooses.
std::vector<std::string> mapReadCalls;
short mapReadResult = 1;
short FakeReader(const char *kind, const char *path) {
  mapReadCalls.push_back(std::string(kind) + " " + path);
  return mapReadResult;
}
short FakeDN6(const char *path, long) { return FakeReader("DN6", path); }
short FakeCCP4(const char *path, long) { return FakeReader("CCP4", path); }
short FakeXplor(const char *path, long) { return FakeReader("XPLOR", path); }

const MapReaderEntry realReaders[3] = {mapReaderEntries[0], mapReaderEntries[1], mapReaderEntries[2]};

short PickMenuItem(short menu, short item, uint16_t modifiers = 0) {
  currentEvent.modifiers = modifiers;
  return DoMenuCommand(int32_t((uint32_t(uint16_t(menu)) << 16) | uint16_t(item)));
}

WindowPtr NewWindow(const char *title) {
  Rect r = {60, 40, 160, 240};
  Str255 t;
  t[0] = (unsigned char)strlen(title);
  memcpy(t + 1, title, t[0]);
  return NewCWindow(nullptr, &r, t, true, 4, (WindowPtr)-1, true, 0);
}

std::vector<std::string> OpenLayerNames() {
  std::vector<std::string> names;
  for (short l = 0; l <= lastLayerIndex; l++) names.push_back(layerTable[l].name);
  return names;
}

class FileMenu : public testing::Test {
 protected:
  void SetUp() override {
    UseProgramDialogs();
    folder = ResetLayerState("filemenu");
    currentEvent = EventRecord{};
    glKeyModifiers = 0;
    quitRequested = 0;
    redrawFlags = 0;
    toolbarSlot.window = nullptr;
    alignWindowSlot.window = nullptr;
  }
  void TearDown() override {
    CloseAllLayers();
    DisposeWindowRef(&toolbarSlot);
    DisposeWindowRef(&alignWindowSlot);
    mapReadResult = 1;
    mapReadCalls.clear();
    for (int i = 0; i < 3; i++) mapReaderEntries[i] = realReaders[i];
    glKeyModifiers = 0;
    quitRequested = 0;
  }
  // Copies of 1ubq named after each name, loaded in order.
  void LoadNamed(std::initializer_list<const char *> names) {
    std::string text = ReadWholeFile(FixturePath("1ubq.pdb"));
    for (const char *n : names) {
      std::string path = Scratch(std::string(n) + ".pdb");
      WriteWholeFile(path, text);
      ASSERT_EQ(LoadForTest(path), 1);
    }
  }
  std::string Scratch(const std::string &name) const { return folder + "/" + name; }
  std::string folder;
};

TEST_F(FileMenu, EveryMenuOfTheBarHasItsHandler) {
  const std::vector<std::pair<short, void (*)(short)>> expected = {
      {129, HandleFileMenu},          {13, HandleRemoteJobMenu},     {130, HandleEditMenu},
      {135, HandleSelectMenu},        {41, HandleGroupKindMenu},     {137, HandleBuildMenu},
      {131, HandleToolsMenu},         {138, HandleDisplayMenu},      {145, HandleWindowMenu},
      {136, HandleColorMenu},         {52, HandleViewMenu},          {133, HandlePrefsMenu},
      {54, HandleFixSidechainsMenu},  {51, HandleLabelKindMenu},     {134, HandleModellingMenu},
      {11, HandleOpenMapMenu},        {139, HandleOpenSurfaceMenu},  {140, HandleOpenPotentialMenu},
      {150, HandleDiscardMenu},       {141, HandleSaveMenu},         {144, HandlePropertyMenu},
      {143, HandleSSMenu},            {142, HandleSetPhiPsiMenu},
  };
  ASSERT_EQ(menuHandlerCount, int(expected.size()));
  for (int i = 0; i < menuHandlerCount; i++) {
    EXPECT_EQ(menuHandlers[i].menuId, expected[i].first) << i;
    EXPECT_EQ(menuHandlers[i].handler, expected[i].second) << menuHandlers[i].menuId;
  }
  // Item 0 of each menu is no command: every menu takes it and does nothing.
  for (const auto &row : expected) EXPECT_EQ(PickMenuItem(row.first, 0), 1) << row.first;
  EXPECT_TRUE(shownMessages.empty());
  EXPECT_EQ(PickMenuItem(128, 2), 1);
  EXPECT_EQ(shownMessages.back(), "in development");
  for (short other : {0, 53, 127, 200, -1}) EXPECT_EQ(PickMenuItem(other, 1), 0) << other;
}

TEST_F(FileMenu, AboutShowsTheCreditsWithOption) {
  PickMenuItem(128, 1, optionKey);
  ASSERT_EQ(shownMessages.size(), 1u);
  EXPECT_NE(shownMessages[0].find("Bramlet"), std::string::npos);
  PickMenuItem(128, 1);
  EXPECT_EQ(shownMessages.size(), 1u);  // the splash, no alert
  EXPECT_FALSE(FileExists((folder + "/chains.txt").c_str()));
}

TEST_F(FileMenu, ItemsOfLaterWorkSaySo) {
  struct Case {
    short menu, item;
    uint16_t modifiers;
    const char *message;
  } cases[] = {
      {129, 1, shiftKey, "In Development"}, {129, 2, 0, "In Development"},   {129, 3, 0, "In Development"},
      {141, 4, 0, "In Development"},
  };
  for (const Case &c : cases) {
    ResetHeadlessDialogs();
    PickMenuItem(c.menu, c.item, c.modifiers);
    EXPECT_EQ(shownMessages, std::vector<std::string>{c.message}) << c.menu << " " << c.item;
  }
}

// File > Close with the tool window in front.
TEST_F(FileMenu, CloseFromTheToolWindow) {
  struct Case {
    const char *what;
    std::initializer_list<const char *> layers;
    short current;
    uint16_t modifiers, glModifiers;
    std::vector<std::string> left;
  } cases[] = {
      {"the current layer", {"a", "b", "c"}, 1, 0, 0, {"a", "c"}},
      {"the last layer", {"a", "b", "c"}, 2, 0, 0, {"a", "b"}},
      {"no current layer", {"a", "b"}, -1, 0, 0, {"a", "b"}},
      {"the only layer", {"a"}, 0, 0, 0, {}},
      {"shift", {"a", "b", "c"}, 1, shiftKey, 0, {}},
      {"option", {"a", "b"}, 0, optionKey, 0, {}},
      {"shift held in the 3D view", {"a", "b"}, 0, 0, shiftKey, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    CloseAllLayers();
    LoadNamed(c.layers);
    toolbarSlot.window = NewWindow("tools");
    controlLayer = c.current;
    controlPanelLayer = c.current < 0 ? 0 : c.current;  // the panel shows the current layer
    glKeyModifiers = c.glModifiers;
    snprintf(messageLine, sizeof messageLine, "old message");
    redrawFlags = 0;
    UInt32 before = TickCount();
    EXPECT_EQ(PickMenuItem(129, 11, c.modifiers), 1);
    EXPECT_GE(TickCount() - before, 90u);
    EXPECT_EQ(OpenLayerNames(), c.left);
    EXPECT_NE(toolbarSlot.window, nullptr);
    if (c.current >= 0) {
      EXPECT_EQ(messageLine[0], 0);
      if (!c.left.empty()) {
        EXPECT_EQ(controlLayer, -1);  // until the next idle step
        EXPECT_EQ(redrawFlags & 0x805u, 0x805u);
        IdleTasks();
        EXPECT_EQ(controlLayer, 0) << "the next idle step makes layer 0 current";
      }
    } else {
      EXPECT_STREQ(messageLine, "old message");
    }
    DisposeWindowRef(&toolbarSlot);
    glKeyModifiers = 0;
  }
}

TEST_F(FileMenu, CloseTakesAnotherFrontWindowAndLeavesTheLayers) {
  LoadNamed({"a", "b"});
  toolbarSlot.window = NewWindow("tools");
  alignWindowSlot.window = NewWindow("align");
  ASSERT_EQ(FrontWindow(), alignWindowSlot.window);
  PickMenuItem(129, 11);
  EXPECT_EQ(alignWindowSlot.window, nullptr);
  EXPECT_EQ(OpenLayerNames(), (std::vector<std::string>{"a", "b"}));
  EXPECT_NE(toolbarSlot.window, nullptr);
}

TEST_F(FileMenu, CloseAllAndQuit) {
  LoadNamed({"a", "b"});
  toolMode = 3;
  PickMenuItem(129, 12);
  EXPECT_EQ(lastLayerIndex, -1);
  EXPECT_EQ(toolMode, 0);
  EXPECT_EQ(quitRequested, 0);
  LoadNamed({"a"});
  toolbarSlot.window = NewWindow("tools");
  PickMenuItem(129, 19);
  EXPECT_EQ(lastLayerIndex, -1);
  EXPECT_EQ(toolbarSlot.window, nullptr);
  EXPECT_EQ(quitRequested, 1);
}

TEST_F(FileMenu, SaveInOriginalOrientationWarnsWhenTurnedOff) {
  saveInOriginalOrientation = 1;
  PickMenuItem(129, 15);
  EXPECT_EQ(saveInOriginalOrientation, 0);
  ASSERT_EQ(shownMessages.size(), 1u);
  EXPECT_EQ(shownMessages[0].rfind("Warning: PDB files or Projects will now be saved", 0), 0u);
  PickMenuItem(129, 15);
  EXPECT_EQ(saveInOriginalOrientation, 1);
  EXPECT_EQ(shownMessages.size(), 1u);
}

// CA atom lines (the kept header records may name CA in their text).
int CountResidues(const std::string &text) {
  int n = 0;
  for (size_t p = text.find(" CA "); p != std::string::npos; p = text.find(" CA ", p + 1)) {
    size_t line = text.rfind('\n', p);
    line = line == std::string::npos ? 0 : line + 1;
    if (p - line == 12 && text.compare(line, 4, "ATOM") == 0) n++;
  }
  return n;
}

TEST_F(FileMenu, SaveLayerAndSelectedResidues) {
  LoadNamed({"a"});
  controlLayer = 0;
  Layer &L = layerTable[0];
  for (int g = 0; g < 5; g++) L.groups[g]->flags |= kGroupSelected;
  struct Case {
    short item;
    uint16_t modifiers;
    int residues;
  } cases[] = {{1, 0, 76}, {3, 0, 5}, {1, optionKey, 5}};
  for (const Case &c : cases) {
    std::string path = Scratch("saved" + std::to_string(c.item) + "-" + std::to_string(c.modifiers) + ".pdb");
    HeadlessAnswerFile(path.c_str());
    PickMenuItem(141, c.item, c.modifiers);
    std::string text = ReadWholeFile(path);
    EXPECT_EQ(CountResidues(text), c.residues) << c.item << " " << c.modifiers;
    EXPECT_STREQ(recentFiles[0].path, path.c_str());
  }
  // Cancelled: nothing written.
  HeadlessAnswerFile(nullptr);
  PickMenuItem(141, 1);
  EXPECT_TRUE(MessagesBesidesLoadLogs().empty());
}

// The save chooser of Save > Layer... offers the current layer's name and the
// folder its file came from, not those of the model loaded last.
TEST_F(FileMenu, SaveLayerOffersTheCurrentLayersNameAndFolder) {
  std::string text = ReadWholeFile(FixturePath("1ubq.pdb"));
  const std::string first = ScratchFolder("filemenu_first"), second = ScratchFolder("filemenu_second");
  WriteWholeFile(first + "/first.pdb", text);
  WriteWholeFile(second + "/second.pdb", text);
  ASSERT_EQ(LoadForTest(first + "/first.pdb"), 1);
  ASSERT_EQ(LoadForTest(second + "/second.pdb"), 1);
  controlLayer = 0;
  for (short item : {1, 3, 11}) {
    SCOPED_TRACE(item);
    snprintf(currentFileName, sizeof currentFileName, "second");
    HeadlessAnswerFile(nullptr);  // the chooser is cancelled once it is up
    PickMenuItem(141, item);
    char name[256];
    DefaultSaveName(item == 11 ? 4 : 0, name, sizeof name);
    EXPECT_STREQ(name, item == 11 ? "first.txt" : "first.pdb");
    FSSpec folder = {short(-LMGetSFSaveDisk()), int32_t(LMGetCurDirStore()), {0}};
    char path[kPathSize];
    ASSERT_EQ(FSSpecToUnixPath(&folder, path, sizeof path), noErr);
    char real[kPathSize];
    ASSERT_NE(realpath(first.c_str(), real), nullptr);
    EXPECT_STREQ(path, real);
  }
  EXPECT_TRUE(shownMessages.empty());
}

// Save > Layer... over the very file the layer was read from (by whatever
// name) asks first when the layer left records of it out, and says what the
// file would lose; another file, or nothing left out, is saved as before.
TEST_F(FileMenu, SavingOverTheLayersOwnFileAsksWhatItWouldLose) {
  struct Case {
    const char *what;
    const char *fixture;
    bool ignoreSolvent;
    const char *savedAs;  // "same", "link" (another name of the file) or "other"
    const char *question;  // null: none asked
  } cases[] = {
      {"waters", "1ubq.pdb", true, "same", "1ubq.pdb holds 58 waters that this layer left out: replace it anyway?"},
      {"by another name", "1ubq.pdb", true, "link",
       "other-name.pdb holds 58 waters that this layer left out: replace it anyway?"},
      {"models", "1d3z.pdb", false, "same", "1d3z.pdb holds 9 further models that this layer left out: replace it anyway?"},
      {"alternate conformers", "3al1.pdb", false, "same",
       "3al1.pdb holds 57 atoms of alternate conformers, 679 ANISOU records and 12 atoms of 2 skipped residues that "
       "this layer left out: replace it anyway?"},
      {"another file", "1ubq.pdb", true, "other", nullptr},
      {"nothing left out", "1ubq.pdb", false, "same", nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    CloseAllLayers();
    const std::string dir = ScratchFolder(std::string("filemenu-own-") + c.fixture);
    const std::string read = dir + "/" + c.fixture, original = ReadWholeFile(FixturePath(c.fixture));
    WriteWholeFile(read, original);
    std::string target = read;
    if (!strcmp(c.savedAs, "link")) {
      target = dir + "/other-name.pdb";
      ASSERT_EQ(link(read.c_str(), target.c_str()), 0);
    } else if (!strcmp(c.savedAs, "other")) {
      target = dir + "/other.pdb";
      WriteWholeFile(target, original);
    }
    loadIgnoreSolvent = c.ignoreSolvent;
    if (!strcmp(c.fixture, "1d3z.pdb")) ScriptModelCount(true, 1);  // of its ten models, the first
    ASSERT_EQ(LoadForTest(read), 1);
    controlLayer = 0;
    for (bool agree : {false, true}) {
      ResetHeadlessDialogs();
      HeadlessAnswerFile(target.c_str());
      HeadlessAnswerDialog(2);  // the chooser's question: replace it
      if (c.question) HeadlessAnswerAlert(agree ? 2 : 1);  // Yes, No
      PickMenuItem(141, 1);
      const std::vector<std::string> asked = MessagesBesidesLoadLogs();
      if (c.question) {
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0], c.question);
      } else {
        EXPECT_TRUE(asked.empty()) << asked[0];
      }
      const bool replaced = !c.question || agree;
      EXPECT_EQ(ReadWholeFile(target) == original, !replaced) << (agree ? "agreed" : "declined");
      if (!c.question) break;
    }
    if (!c.question) continue;
    // Once saved over, the file holds what the layer holds: nothing to ask.
    ResetHeadlessDialogs();
    HeadlessAnswerFile(target.c_str());
    HeadlessAnswerDialog(2);
    PickMenuItem(141, 1);
    EXPECT_TRUE(MessagesBesidesLoadLogs().empty());
  }
  loadIgnoreSolvent = 0;
}

// A save under a name whose folder does not exist says so, naming the path
// and the reason, whatever is saved through the chooser.
TEST_F(FileMenu, EverySaveSaysWhyItCannotSaveInAMissingFolder) {
  LoadNamed({"a"});
  controlLayer = 0;
  for (int g = 0; g < layerTable[0].groupCount; g++) layerTable[0].groups[g]->flags |= kGroupSelected;
  const struct {
    short item;
    const char *what;
  } kinds[] = {{1, "layer"}, {2, "project"}, {3, "selection"}, {9, "sequence"},
               {10, "alignment"}, {11, "phi/psi values"}, {13, "picture"}};
  for (const auto &k : kinds) {
    SCOPED_TRACE(k.what);
    ResetHeadlessDialogs();
    const int unanswered = HeadlessUnansweredCount();
    HeadlessAnswerFile("/proc/nope/pic.tga");
    HeadlessAnswerDialog(1);  // OK to what is said
    PickMenuItem(141, k.item);
    EXPECT_STREQ(HeadlessChooserRefusal(),
                 "The folder cannot be used (No such file or directory). Cannot save as /proc/nope/pic.tga.");
    EXPECT_EQ(HeadlessUnansweredCount(), unanswered) << "no question was left unanswered";
    EXPECT_TRUE(MessagesBesidesLoadLogs().empty());
  }
}

// Save > Picture... offers the current layer's name, not that of a file
// whose load was refused since.
TEST_F(FileMenu, SavePictureOffersTheCurrentLayersName) {
  LoadNamed({"1ubq"});
  controlLayer = 0;
  const std::string bad = Scratch("bad.pdb");
  WriteWholeFile(bad, "not a structure\n");
  ASSERT_EQ(LoadForTest(bad), 0);
  ASSERT_EQ(lastLayerIndex, 0);
  HeadlessAnswerFile(nullptr);  // the chooser is cancelled once it is up
  PickMenuItem(141, 13);
  EXPECT_STREQ(HeadlessOfferedSaveName(), "1ubq.tga");
}

// Save > Project over an existing file: the file holds the project and
// nothing of what it held before; reopened it gives the same two layers.
TEST_F(FileMenu, SaveProjectReplacesTheChosenFile) {
  LoadNamed({"a", "b"});
  std::string path = Scratch("project.pdb");
  WriteWholeFile(path, ReadWholeFile(FixturePath("3al1.pdb")));
  for (uint16_t mods : {uint16_t(0), uint16_t(shiftKey)}) {
    HeadlessAnswerFile(path.c_str());
    HeadlessAnswerDialog(2);  // replace it
    PickMenuItem(141, mods ? 1 : 2, mods);
    std::string text = ReadWholeFile(path);
    EXPECT_EQ(CountResidues(text), 2 * 76);
    EXPECT_EQ(text.find("3AL1"), std::string::npos);
  }
  std::string a = DumpLayerText(0), b = DumpLayerText(1);
  CloseAllLayers();
  ASSERT_EQ(LoadForTest(path), 2);
  EXPECT_EQ(DumpLayerText(0), a);
  EXPECT_EQ(DumpLayerText(1), b);
}

TEST_F(FileMenu, SaveRamachandranValuesAndTheItemsOfLaterWork) {
  LoadNamed({"a"});
  controlLayer = 0;
  std::string table = Scratch("phipsi.txt");
  WriteWholeFile(table, "old text\n");
  for (int g = 0; g < layerTable[0].groupCount; g++) layerTable[0].groups[g]->flags |= kGroupSelected;
  HeadlessAnswerFile(table.c_str());
  HeadlessAnswerDialog(2);  // replace it
  PickMenuItem(141, 11);
  std::string text = ReadWholeFile(table);
  EXPECT_EQ(text.find("old text"), std::string::npos);
  EXPECT_NE(text.find("a\tGLN\t"), std::string::npos);
  EXPECT_TRUE(MessagesBesidesLoadLogs().empty());

  povPath[0] = 0;
  struct Case {
    short item;
    uint16_t modifiers;
    const char *message;
  } cases[] = {
      {14, 0, "environment variable 'QORTA_POV_PATH' is not defined."},
  };
  for (const Case &c : cases) {
    ResetHeadlessDialogs();
    HeadlessAnswerFile(Scratch("out.txt").c_str());
    PickMenuItem(141, c.item, c.modifiers);
    EXPECT_EQ(shownMessages, std::vector<std::string>{c.message}) << c.item;
  }
  // Sequence (FASTA) and Sequence Alignment (option: FASTA) write the chosen file.
  struct Written {
    short item;
    uint16_t modifiers;
    const char *start;
  } written[] = {{9, 0, ">a\n"}, {10, 0, "\na         "}, {10, optionKey, ">a\n"}};
  for (const Written &w : written) {
    ResetHeadlessDialogs();
    const std::string out = Scratch("out.txt");
    WriteWholeFile(out, "old text\n");
    HeadlessAnswerFile(out.c_str());
    HeadlessAnswerDialog(2);  // replace it
    PickMenuItem(141, w.item, w.modifiers);
    EXPECT_TRUE(MessagesBesidesLoadLogs().empty()) << w.item;
    EXPECT_EQ(ReadWholeFile(out).rfind(w.start, 0), 0u) << w.item << " " << ReadWholeFile(out);
  }
}

// Every load shows its log in a text window; once the eight are taken the
// ninth is refused and the load says where its log is.  File > Open Text File
// takes a slot too, and refuses when none is left.
TEST_F(FileMenu, LoadLogsAndTextFilesTakeTextWindowsUntilNoneIsLeft) {
  std::string text = Scratch("notes.txt");
  WriteWholeFile(text, "hello\n");
  textWindowCount = 0;
  for (int i = 0; i < kTextWindowCount; i++) {
    ResetHeadlessDialogs();
    ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
    ShowWaitingMessages();
    EXPECT_TRUE(shownMessages.empty()) << i;
    ASSERT_EQ(TextWindowTitles().size(), size_t(i + 1));
    EXPECT_NE(TextWindowTitles()[size_t(i)].find("inputlog"), std::string::npos);
    CloseAllLayers();
  }
  EXPECT_EQ(textWindowCount, kTextWindowCount);
  ResetHeadlessDialogs();
  ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
  ShowWaitingMessages();  // as the event loop does after the event
  ASSERT_EQ(shownMessages.size(), 2u);
  EXPECT_EQ(shownMessages[0], "Sorry can't open antother text window. Close some text windows first.");
  EXPECT_EQ(shownMessages[1].rfind("Loading details can be found in your 'usrstuff' directory in the file: ", 0), 0u)
      << shownMessages[1];
  CloseAllLayers();
  EXPECT_EQ(textWindowCount, kTextWindowCount);
  // Every slot taken: File > Open Text File is refused, not written past the table.
  ResetHeadlessDialogs();
  HeadlessAnswerFile(text.c_str());
  PickMenuItem(129, 4);
  EXPECT_EQ(textWindowCount, kTextWindowCount);
  EXPECT_EQ(shownMessages, std::vector<std::string>{"No more text windows can be opened. Close one first."});
  // One closed: the file opens in it.
  CloseTextWindow(3);
  ResetHeadlessDialogs();
  HeadlessAnswerFile(text.c_str());
  PickMenuItem(129, 4);
  EXPECT_TRUE(shownMessages.empty());
  EXPECT_EQ(textWindowCount, kTextWindowCount);
  EXPECT_EQ(TextWindowTitles()[3], text);
  for (short slot = 0; slot < kTextWindowCount; slot++) CloseTextWindow(slot);
  EXPECT_EQ(textWindowCount, 0);
}

// Imported surfaces and potential maps: a file that is neither fails, which
// must leave the layer and the map slots as they were.
TEST_F(FileMenu, OpenSurfaceAndPotentialWhenTheReaderFails) {
  LoadNamed({"a"});
  controlLayer = 0;
  std::string file = Scratch("a.pdb");
  for (short item : {2, 3}) {
    redrawFlags = 0;
    HeadlessAnswerFile(file.c_str());
    PickMenuItem(139, item);
    EXPECT_EQ(layerTable[0].surfaceVertices, nullptr) << item;
  }
  EXPECT_EQ(redrawFlags, 0u);  // GRASP: nothing to redraw after a failure
  redrawFlags = 0;
  HeadlessAnswerFile(nullptr);
  PickMenuItem(139, 2);
  EXPECT_EQ(redrawFlags, 0x43u);  // MSMS: redrawn whatever happened
  HeadlessAnswerFile(file.c_str());
  PickMenuItem(140, 2);
  EXPECT_EQ(mapSlotCount, 0);
  EXPECT_EQ(mapSlots[0].values, nullptr);
  mapSlotCount = kMapSlotCount;
  ResetHeadlessDialogs();
  HeadlessAnswerFile(file.c_str());
  PickMenuItem(140, 2);
  EXPECT_EQ(shownMessages, std::vector<std::string>{"You can't open more EDM. Close one first"});
  mapSlotCount = 0;
}

TEST_F(FileMenu, RecentItemsReopenTheirFiles) {
  LoadNamed({"a", "b"});
  ASSERT_STREQ(recentFiles[0].path, Scratch("b.pdb").c_str());
  ASSERT_STREQ(recentFiles[1].path, Scratch("a.pdb").c_str());
  CloseAllLayers();
  PickMenuItem(129, 22);
  EXPECT_EQ(OpenLayerNames(), (std::vector<std::string>{"a"}));
  PickMenuItem(129, 21);
  EXPECT_EQ(OpenLayerNames(), (std::vector<std::string>{"a", "b"}));
  EXPECT_STREQ(recentFiles[0].path, Scratch("b.pdb").c_str());  // the list stays as it was
}

TEST_F(FileMenu, RebuildRecentFilesMenuRetitlesItems21To25) {
  MenuHandle file = NewMenu(129, (ConstStr255Param) "\004File");
  for (int i = 1; i <= 25; i++) AppendMenu(file, (ConstStr255Param) "\001-");
  InsertMenu(file, 0);
  recentFilesMenu = nullptr;
  snprintf(recentFiles[0].path, sizeof recentFiles[0].path, "/data/one.pdb");
  RebuildRecentFilesMenu();
  Str255 text;
  GetMenuItemText(file, 21, text);
  EXPECT_EQ(std::string((char *)text + 1, text[0]), "/data/one.pdb");
  DeleteMenu(129);
  recentFilesMenu = nullptr;
  DisposeMenu(file);
}

TEST_F(FileMenu, DiscardSurfaceAndMaps) {
  LoadNamed({"a"});
  controlLayer = 0;
  Layer &L = layerTable[0];
  L.surfaceVertices = static_cast<SurfaceVertex *>(calloc(4, sizeof(SurfaceVertex)));
  L.vertexCount = 4;
  PickMenuItem(150, 1);
  EXPECT_EQ(L.surfaceVertices, nullptr);
  EXPECT_EQ(L.vertexCount, 0u);
  EXPECT_EQ(redrawFlags & 0x1u, 0x1u);
  for (short item : {2, 3}) {
    mapSlots[0].values = static_cast<float *>(calloc(8, sizeof(float)));
    mapSlotCount = 1;
    currentMapSlot = 0;
    snprintf(messageLine, sizeof messageLine, "map");
    PickMenuItem(150, item);
    EXPECT_EQ(mapSlotCount, 0) << item;
    EXPECT_EQ(mapSlots[0].values, nullptr);
    EXPECT_EQ(messageLine[0], 0);
  }
}

TEST_F(FileMenu, OpenDensityMaps) {
  EXPECT_EQ(mapReaderEntries[0].read, ReadDN6Map);
  mapReaderEntries[0].read = FakeDN6;
  mapReaderEntries[1].read = FakeCCP4;
  mapReaderEntries[2].read = FakeXplor;
  LoadNamed({"a"});
  std::string map = FixturePath("maps/ubq.ccp4");
  std::string xplor = FixturePath("maps/ubq.xplor");
  std::string dn6 = Scratch("ubq.dn6");
  WriteWholeFile(dn6, ReadWholeFile(map));
  // A reader that fails: no slot is taken.
  HeadlessAnswerFile(map.c_str());
  redrawFlags = 0;
  PickMenuItem(11, 2);
  EXPECT_EQ(mapReadCalls, std::vector<std::string>{"CCP4 " + map});
  EXPECT_EQ(mapSlotCount, 0);
  EXPECT_EQ(currentMapSlot, 0);
  EXPECT_EQ(redrawFlags, 0x40u);
  // Readers that succeed: the next slot each, the file a recent one.
  mapReadResult = 0;
  struct Case {
    short item;
    std::string file, call;
    char kind;
  } cases[] = {{2, map, "CCP4 " + map, '4'}, {3, xplor, "XPLOR " + xplor, 'M'}, {1, dn6, "DN6 " + dn6, 'd'}};
  for (const Case &c : cases) {
    mapReadCalls.clear();
    redrawFlags = 0;
    uint16_t before = mapSlotCount;
    HeadlessAnswerFile(c.file.c_str());
    PickMenuItem(11, c.item);
    EXPECT_EQ(mapReadCalls, std::vector<std::string>{c.call});
    EXPECT_EQ(currentMapSlot, before);
    EXPECT_EQ(mapSlotCount, before + 1);
    EXPECT_EQ(redrawFlags, 0x41u);
    EXPECT_STREQ(recentFiles[0].path, c.file.c_str());
    EXPECT_EQ(recentFiles[0].kind, c.kind);
  }
  // Cancelled: nothing read.
  mapReadCalls.clear();
  HeadlessAnswerFile(nullptr);
  PickMenuItem(11, 2);
  EXPECT_TRUE(mapReadCalls.empty());
  // Every slot in use: refused before a reader could write past the table.
  mapSlotCount = kMapSlotCount;
  HeadlessAnswerFile(map.c_str());
  PickMenuItem(11, 2);
  EXPECT_TRUE(mapReadCalls.empty());
  EXPECT_EQ(shownMessages.back(), "You can't open more EDM. Close one first");
  mapSlotCount = 0;
}

}  // namespace
