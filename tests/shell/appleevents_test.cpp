// The required Apple events as the event loop hands them over: documents
// opened as layers or read as preferences, the layer table filling up, quit.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "AppleEvents.h"
#include "Files.h"
#include "HeadlessTest.h"
#include "Windows.h"
#include "model/layers.h"
#include "model/load.h"
#include "model/settings.h"
#include "prefs/preffile.h"
#include "shell/appleevents.h"
#include "shell/startup.h"
#include "support/dialogs.h"
#include "support/fixtures.h"
#include "support/layer_state.h"
#include "support/pdb_text.h"
#include "windows/messages.h"
#include "windows/textwindows.h"
#include "windows/windowslots.h"

namespace {

constexpr char kNoTextWindowLeft[] = "Sorry can't open antother text window. Close some text windows first.";

// As the event loop does: the high-level event to AEProcessAppleEvent.
OSErr ProcessNextEvent() {
  EventRecord e;
  for (int i = 0; i < 5; i++)
    if (WaitNextEvent(everyEvent, &e, 0, nullptr) && e.what == kHighLevelEvent) return AEProcessAppleEvent(&e);
  return -1;
}

OSErr Post(AEEventID id, const std::vector<std::string> &files) {
  std::vector<const char *> paths;
  for (const std::string &f : files) paths.push_back(f.c_str());
  OSErr err = PostCoreAppleEvent(id, paths.data(), short(paths.size()));
  return err != noErr ? err : ProcessNextEvent();
}

std::vector<std::string> LayerNames() {
  std::vector<std::string> names;
  for (short l = 0; l <= lastLayerIndex; l++) names.push_back(layerTable[l].name);
  return names;
}

int HelixGroups(short layer) {
  int n = 0;
  for (int g = 0; g < layerTable[layer].groupCount; g++) n += (layerTable[layer].groups[g]->flags & kGroupHelix) != 0;
  return n;
}

class AppleEventHandlers : public testing::Test {
 protected:
  void SetUp() override {
    UseProgramDialogs();
    folder = ResetLayerState("aevt");
    quitRequested = 0;
    // Start-up installs them so.
    AEInstallEventHandler(kCoreEventClass, kAEOpenApplication, HandleOpenApplication, 0, false);
    AEInstallEventHandler(kCoreEventClass, kAEOpenDocuments, HandleOpenDocuments, 0, false);
    AEInstallEventHandler(kCoreEventClass, kAEPrintDocuments, HandlePrintDocuments, 0, false);
    AEInstallEventHandler(kCoreEventClass, kAEQuitApplication, HandleQuitApplication, 0, false);
    std::string text = ReadWholeFile(FixturePath("1ubq.pdb"));
    for (const char *n : {"a", "b", "c"}) WriteWholeFile(Structure(n), text);
  }
  void TearDown() override {
    CloseAllLayers();
    DisposeWindowRef(&toolbarSlot);
    DisposeWindowRef(&controlPanelSlot);
    quitRequested = 0;
  }
  std::string Structure(const char *name) const { return folder + "/" + name + ".pdb"; }
  // A structure of one residue, quick to load many times over.
  std::string OneGlycine() const {
    const std::string one = folder + "/one.pdb";
    WriteWholeFile(one, PdbAtom(false, 1, " N  ", "GLY", 'A', 1, 0, 0, 0) +
                            PdbAtom(false, 2, " CA ", "GLY", 'A', 1, 1.45, 0, 0) +
                            PdbAtom(false, 3, " C  ", "GLY", 'A', 1, 2, 1.4, 0) +
                            PdbAtom(false, 4, " O  ", "GLY", 'A', 1, 1.3, 2.4, 0));
    return one;
  }
  std::string folder;
};

TEST_F(AppleEventHandlers, StructureFilesLoadInListOrder) {
  ASSERT_EQ(Post(kAEOpenDocuments, {Structure("a"), Structure("b"), Structure("c")}), noErr);
  EXPECT_EQ(LayerNames(), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_TRUE(MessagesBesidesLoadLogs().empty());
}

TEST_F(AppleEventHandlers, APreferenceDocumentIsReadWhereItStandsInTheList) {
  std::string prefs = folder + "/Detect.prf";
  loadDetectSS = 1;
  ASSERT_EQ(WritePreferences(prefs.c_str()), 0);
  loadDetectSS = 0;
  // Last in the list: the structure was loaded with the old settings.
  ASSERT_EQ(Post(kAEOpenDocuments, {Structure("a"), prefs}), noErr);
  EXPECT_EQ(LayerNames(), (std::vector<std::string>{"a"}));
  EXPECT_EQ(HelixGroups(0), 0);
  EXPECT_EQ(loadDetectSS, 1);
  // First in the list: the structure is loaded with the settings it holds.
  CloseAllLayers();
  loadDetectSS = 0;
  ASSERT_EQ(Post(kAEOpenDocuments, {prefs, Structure("b")}), noErr);
  EXPECT_EQ(LayerNames(), (std::vector<std::string>{"b"}));
  EXPECT_GT(HelixGroups(0), 8);
}

TEST_F(AppleEventHandlers, AFullLayerTableStopsTheList) {
  const std::string one = OneGlycine();
  loadLogFlags &= ~1u;  // 31 load logs would not find text windows enough
  for (int i = 0; i < 31; i++) ASSERT_EQ(LoadForTest(one), 1) << i;
  ASSERT_EQ(lastLayerIndex, 30);
  ASSERT_EQ(Post(kAEOpenDocuments, {Structure("a"), Structure("b")}), noErr);
  EXPECT_EQ(lastLayerIndex, 31);
  EXPECT_STREQ(layerTable[31].name, "a");
  ASSERT_EQ(MessagesBesidesLoadLogs().size(), 1u);
  EXPECT_NE(MessagesBesidesLoadLogs()[0].find("maximum number of layers"), std::string::npos);
  // One document that fits leaves nothing to report.
  RemoveLayer(31);
  ResetHeadlessDialogs();
  ASSERT_EQ(Post(kAEOpenDocuments, {Structure("c")}), noErr);
  EXPECT_STREQ(layerTable[31].name, "c");
  EXPECT_TRUE(MessagesBesidesLoadLogs().empty());
}

// Documents enough to fill every text window with load logs: the further
// loads are refused a window, and the user hears so once for the whole
// command, once it is over (as the event loop shows waiting notes), and
// once again for the next command.
TEST_F(AppleEventHandlers, RunningOutOfTextWindowsIsSaidOncePerCommand) {
  auto refusals = [&] {
    int n = 0;
    for (const std::string &m : shownMessages) n += m == kNoTextWindowLeft;
    return n;
  };
  const std::string one = OneGlycine();
  loadLogFlags |= 1u;
  textWindowCount = 0;
  ASSERT_EQ(Post(kAEOpenDocuments, std::vector<std::string>(kTextWindowCount + 12, one)), noErr);
  EXPECT_EQ(lastLayerIndex, kTextWindowCount + 11);
  EXPECT_EQ(TextWindowTitles().size(), size_t(kTextWindowCount));
  ShowWaitingMessages();  // as the event loop does after the event
  EXPECT_EQ(refusals(), 1);
  ASSERT_EQ(Post(kAEOpenDocuments, {Structure("a"), Structure("b")}), noErr);
  ShowWaitingMessages();
  EXPECT_EQ(refusals(), 2);
  for (short slot = 0; slot < kTextWindowCount; slot++) CloseTextWindow(slot);
}

// The logs of those further loads are pointed to in one note for the
// command, naming the first and the last log that found no window; the next
// command has a note of its own, in the usual words for one log.
TEST_F(AppleEventHandlers, TheLogsOfALoadOfManyFilesWithoutWindowsAreNamedInOneNote) {
  const std::string lead = "Loading details can be found in your 'usrstuff' directory in the ";
  const std::string one = OneGlycine();
  loadLogFlags |= 1u;
  textWindowCount = 0;
  const unsigned before = loadLogCounter;
  auto log = [&](int n) { return "inputlog" + std::to_string(before + unsigned(n)) + ".txt"; };
  const int files = kTextWindowCount + 12;
  ASSERT_EQ(Post(kAEOpenDocuments, std::vector<std::string>(size_t(files), one)), noErr);
  ASSERT_EQ(lastLayerIndex, files - 1);
  ShowWaitingMessages();  // as the event loop does after the event
  EXPECT_EQ(shownMessages, (std::vector<std::string>{
                               kNoTextWindowLeft, lead + "files: " + log(kTextWindowCount + 1) + " to " + log(files)}));
  ResetHeadlessDialogs();
  ASSERT_EQ(Post(kAEOpenDocuments, {one, one}), noErr);
  ShowWaitingMessages();
  EXPECT_EQ(shownMessages,
            (std::vector<std::string>{kNoTextWindowLeft, lead + "files: " + log(files + 1) + " to " + log(files + 2)}));
  ResetHeadlessDialogs();
  ASSERT_EQ(Post(kAEOpenDocuments, {one}), noErr);
  ShowWaitingMessages();
  EXPECT_EQ(shownMessages, (std::vector<std::string>{kNoTextWindowLeft, lead + "file: " + log(files + 3)}));
  for (short slot = 0; slot < kTextWindowCount; slot++) CloseTextWindow(slot);
}

TEST_F(AppleEventHandlers, PrintIsIgnoredAndQuitClosesEverything) {
  ASSERT_EQ(Post(kAEOpenDocuments, {Structure("a")}), noErr);
  ASSERT_EQ(Post(kAEPrintDocuments, {Structure("b")}), noErr);
  EXPECT_EQ(LayerNames(), (std::vector<std::string>{"a"}));
  EXPECT_EQ(quitRequested, 0);
  Rect r = {60, 40, 160, 240};
  toolbarSlot.window = NewCWindow(nullptr, &r, (ConstStr255Param) "\005tools", true, 4, (WindowPtr)-1, true, 0);
  controlPanelSlot.window = NewCWindow(nullptr, &r, (ConstStr255Param) "\005panel", true, 4, (WindowPtr)-1, true, 0);
  controlPanelWasOpen = 0;
  ASSERT_EQ(Post(kAEQuitApplication, {}), noErr);
  EXPECT_EQ(quitRequested, 1);
  EXPECT_EQ(lastLayerIndex, -1);
  EXPECT_EQ(toolbarSlot.window, nullptr);
  EXPECT_EQ(controlPanelWasOpen, 1);
  EXPECT_EQ(alignWindowWasOpen, 0);
}

// List items that are no FSSpec are passed over; the rest open.
TEST_F(AppleEventHandlers, AnUnreadableDocumentIsSkipped) {
  FSSpec spec;
  short vol;
  long dir;
  ASSERT_EQ(UnixFolderToIDs(folder.c_str(), &vol, &dir), noErr);
  ASSERT_EQ(FSMakeFSSpec(vol, dir, (ConstStr255Param) "\005b.pdb", &spec), noErr);
  AEDescList list;
  ASSERT_EQ(AECreateList(nullptr, 0, false, &list), noErr);
  AEPutPtr(&list, 0, typeChar, "junk", 4);
  AEPutPtr(&list, 0, typeFSS, "shrt", 4);
  AEPutPtr(&list, 0, typeFSS, &spec, sizeof spec);
  AppleEvent event, reply = {};
  ASSERT_EQ(AECreateAppleEvent(kCoreEventClass, kAEOpenDocuments, nullptr, 0, 0, &event), noErr);
  ASSERT_EQ(AEPutParamDesc(&event, keyDirectObject, &list), noErr);
  EXPECT_EQ(HandleOpenDocuments(&event, &reply, 0), noErr);
  EXPECT_EQ(LayerNames(), (std::vector<std::string>{"b"}));
  EXPECT_TRUE(MessagesBesidesLoadLogs().empty());
  AEDisposeDesc(&list);
  AEDisposeDesc(&event);
}

TEST_F(AppleEventHandlers, AnOpenWithoutDocumentsDoesNothing) {
  AppleEvent event;
  ASSERT_EQ(AECreateAppleEvent(kCoreEventClass, kAEOpenDocuments, nullptr, 0, 0, &event), noErr);
  AppleEvent reply = {};
  EXPECT_EQ(HandleOpenDocuments(&event, &reply, 0), noErr);
  EXPECT_EQ(lastLayerIndex, -1);
  AEDisposeDesc(&event);
  showSplash = 0;
  EXPECT_EQ(HandleOpenApplication(&event, &reply, 0), noErr);
}

}  // namespace
