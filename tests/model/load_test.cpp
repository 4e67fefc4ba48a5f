// The load front end and the layer life cycle: gzip, the load log, slots
// given back, frames kept around a load, windows reopened, layer removal.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>
#include <atomic>
#include <thread>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include "model/frames.h"
#include "model/transform.h"
#include "model/layers.h"
#include "model/load.h"
#include "model/mapslots.h"
#include "model/records.h"
#include "model/session.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "support/fixtures.h"
#include "HeadlessTest.h"
#include "support/dialogs.h"
#include "support/fullwrites.h"
#include "support/layer_state.h"
#include "support/pdb_text.h"
#include "windows/messages.h"
#include "support/windowcalls.h"
#include "windows/alignwindow.h"
#include "windows/layersinfos.h"
#include "windows/windowslots.h"

namespace {

void GzipCopy(const std::string &from, const std::string &to, size_t keep = std::string::npos) {
  std::string data = ReadWholeFile(from);
  gzFile out = gzopen(to.c_str(), "wb");
  gzwrite(out, data.data(), unsigned(data.size()));
  gzclose(out);
  if (keep != std::string::npos) WriteWholeFile(to, ReadWholeFile(to).substr(0, keep));
}

class LoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = ResetLayerState("load");
    ResetWindowCalls();
  }
  std::string Scratch(const std::string &name) const { return folder + "/" + name; }
  std::string folder;
};

TEST_F(LoadTest, GzipFilesLoadLikeTheirContent) {
  ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
  std::string plain = DumpLayerText(0);
  for (const char *name : {"1ubq.pdb.gz", "1ubq.pdb.GZ"}) {
    CloseAllLayers();
    std::string packed = Scratch(name);
    GzipCopy(FixturePath("1ubq.pdb"), packed);
    ASSERT_EQ(LoadForTest(packed), 1) << name;
    EXPECT_EQ(DumpLayerText(0), plain);
    EXPECT_STREQ(layerTable[0].name, "1ubq");
    EXPECT_STREQ(layerTable[0].path, packed.c_str());
    EXPECT_STREQ(pathBuffer, packed.c_str());  // the loaded file, not the unpacked copy
  }
}

TEST_F(LoadTest, ADamagedGzipFileIsRefused) {
  // An unpacked file of an earlier load must not be read in its place.
  GzipCopy(FixturePath("1tii.pdb"), Scratch("old.pdb.gz"));
  ASSERT_EQ(LoadForTest(Scratch("old.pdb.gz")), 1);
  CloseAllLayers();
  std::string cut = Scratch("cut.pdb.gz");
  GzipCopy(FixturePath("1ubq.pdb"), cut, 4000);
  ResetHeadlessDialogs();
  EXPECT_EQ(LoadForTest(cut), 0);
  EXPECT_EQ(lastLayerIndex, -1);
  ASSERT_EQ(shownMessages.size(), 1u);
  EXPECT_EQ(shownMessages[0], "Cannot unpack the compressed file: " + cut);
  EXPECT_EQ(drawingBusy, 0);
  EXPECT_FALSE(FileExists(MakeDataPath("usrstuff", "", "tmpunzip.pdb")));
}

// The unpacked copy is for reading only: no load leaves it in the user folder.
TEST_F(LoadTest, TheUnpackedCopyIsRemovedAfterTheLoad) {
  std::string packed = Scratch("1d3z.pdb.gz");
  GzipCopy(FixturePath("1d3z.pdb"), packed);
  ScriptModelCount(true, 2);
  ASSERT_EQ(LoadForTest(packed), 2);
  EXPECT_FALSE(FileExists(MakeDataPath("usrstuff", "", "tmpunzip.pdb")));
  ScriptModelCount(true, 2);
  snprintf(pathBuffer, sizeof pathBuffer, "%s", packed.c_str());
  LoadStructureFiles(kLoadStructure, false, false);
  drawingBusy = 0;
  EXPECT_EQ(lastLayerIndex, 2);
  EXPECT_FALSE(FileExists(MakeDataPath("usrstuff", "", "tmpunzip.pdb")));
  std::string empty = Scratch("empty.pdb.gz");
  WriteWholeFile(Scratch("empty.pdb"), "REMARK nothing here\n");
  GzipCopy(Scratch("empty.pdb"), empty);
  EXPECT_EQ(LoadForTest(empty), 0);
  EXPECT_FALSE(FileExists(MakeDataPath("usrstuff", "", "tmpunzip.pdb")));
}

// A small gzip file that unpacks beyond the limit stops there with a message;
// a cancel while unpacking stops quietly.  Neither leaves a file or a layer.
TEST_F(LoadTest, UnpackingStopsAtTheLimitOrOnCancel) {
  std::string zeros = Scratch("zeros.pdb");
  WriteWholeFile(zeros, std::string(3 << 20, ' '));
  std::string bomb = Scratch("zeros.pdb.gz");
  GzipCopy(zeros, bomb);
  ASSERT_LT(ReadWholeFile(bomb).size(), 100000u);
  unpackLimitMB = 2;
  ResetHeadlessDialogs();
  EXPECT_EQ(LoadForTest(bomb), 0);
  ASSERT_EQ(shownMessages.size(), 1u);
  EXPECT_EQ(shownMessages[0], "The compressed file unpacks to more than 2 MB, more than the user folder may take: " + bomb);
  EXPECT_FALSE(FileExists(MakeDataPath("usrstuff", "", "tmpunzip.pdb")));
  EXPECT_EQ(drawingBusy, 0);

  unpackLimitMB = 2048;
  std::string packed = Scratch("1ubq.pdb.gz");
  GzipCopy(FixturePath("1ubq.pdb"), packed);
  ResetHeadlessDialogs();
  HoldButtonToCancelProgress();
  EXPECT_EQ(LoadForTest(packed), 0);
  HeadlessMouseUp(Point{0, 0});
  EXPECT_EQ(lastLayerIndex, -1);
  EXPECT_TRUE(shownMessages.empty());
  EXPECT_FALSE(FileExists(MakeDataPath("usrstuff", "", "tmpunzip.pdb")));
  EXPECT_EQ(drawingBusy, 0);
}

// A FIFO, a device or a folder is refused with a message instead of blocking
// the load (or reading nothing).  A writer that never comes would keep an
// opened FIFO waiting: one comes here whenever the load opens it, for a while.
TEST_F(LoadTest, OnlyRegularFilesAreRead) {
  std::string fifo = Scratch("pipe.pdb");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::atomic<bool> done{false};
  std::thread writer([&] {
    for (int i = 0; i < 1000 && !done; i++) {
      int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) close(fd);
      usleep(10000);
    }
  });
  for (const std::string &path : {fifo, std::string("/dev/null"), folder}) {
    ResetHeadlessDialogs();
    EXPECT_EQ(LoadForTest(path), 0) << path;
    ASSERT_EQ(shownMessages.size(), 1u) << path;
    EXPECT_EQ(shownMessages[0], "Cannot open file: " + path + " (it is not a regular file)");
    EXPECT_EQ(drawingBusy, 0);
  }
  done = true;
  writer.join();
}

TEST_F(LoadTest, NumberedLoadLog) {
  ScriptModelCount(true, 2);
  std::string path = FixturePath("1d3z.pdb");
  ASSERT_EQ(LoadForTest(path), 2);
  EXPECT_STREQ(layerTable[0].name, "1d3z");
  EXPECT_STREQ(layerTable[1].name, "1d3z");
  std::string log = ReadWholeFile(folder + "/inputlog1.txt");
  std::string expected =
      "By default this log will appear each time a molecule\n"
      "is loaded. This option can be disabled in\nthe General Preferences dialog.\n \n"
      "/LOAD PDB log file for " + path + "\n"
      "/=====================================================\n"
      "/loading layer 0\n/done loading layer 0:1d3z\n"
      "/-------------------------------------------------------\n"
      "/loading layer 1\n/done loading layer 1:1d3z\n"
      "/-------------------------------------------------------\n";
  EXPECT_EQ(log, expected);
  ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
  EXPECT_TRUE(FileExists((folder + "/inputlog2.txt").c_str()));
  EXPECT_EQ(loadLogCounter, 2u);
}

// A header longer than a layer keeps (4 MB) loses its last lines: the load
// log says how many, and a header that fits says nothing.
TEST_F(LoadTest, TheLoadLogSaysHowManyHeaderLinesWereLeftOut) {
  const size_t kLimit = 4u << 20;
  for (int past : {0, 1, 2468}) {
    SCOPED_TRACE(past);
    // Lines of 80 characters and their line ends up to the limit (with the
    // NUL after the text), then past more.
    std::string text = "HEADER    TEST\n";
    size_t used = 1 + 15, lines = 1;
    while (used + 81 <= kLimit) {
      char line[96];
      snprintf(line, sizeof line, "REMARK 999 %-69zu\n", lines++);
      text += line;
      used += 81;
    }
    for (int i = 0; i < past; i++) text += "REMARK 999 " + std::string(69, 'x') + "\n";
    for (const std::string &line : TextLines(ReadWholeFile(FixturePath("1ubq.pdb"))))
      if (line.compare(0, 4, "ATOM") == 0) text += line + "\n";
    const std::string path = Scratch("long-header.pdb");
    WriteWholeFile(path, text + "END\n");
    const unsigned log = loadLogCounter + 1;
    ASSERT_EQ(LoadForTest(path), 1);
    const std::string said = ReadWholeFile(folder + "/inputlog" + std::to_string(log) + ".txt");
    const std::string note = " left out (a layer keeps the first 4 MB of its file's header)\n";
    if (past) {
      const std::string lines = past == 1 ? "1 header line" : std::to_string(past) + " header lines";
      EXPECT_NE(said.find("\n/" + lines + note), std::string::npos) << said;
    } else {
      EXPECT_EQ(said.find(note), std::string::npos) << said;
    }
    CloseAllLayers();
  }
}

// With the log shown after each load, a log the user folder could not take
// (a full disk; a folder replaced by a file, as a read-only one fails for
// any user) is said to be missing, once the load is over, and no window
// shows an empty log or an older one of that name.  The loads of one
// command say it once, naming the first and the last log.
TEST_F(LoadTest, ALoadLogTheFolderCannotTakeIsSaidMissing) {
  for (FolderRefusal how : {FolderRefusal::kFullDisk, FolderRefusal::kNoFolder}) {
    for (int loads : {1, 3}) {
      SCOPED_TRACE(std::to_string(int(how)) + " " + std::to_string(loads));
      const std::string log = folder + "/inputlog" + std::to_string(loadLogCounter + 1) + ".txt";
      const std::string report = SaveIntoRefusingFolder(folder, how, [loads] {
        loadLogFlags |= 1;
        for (int i = 0; i < loads; i++)
          if (LoadForTest(FixturePath("1ubq.pdb")) != 1) return short(-1);
        ShowWaitingMessages();
        return short(TextWindowTitles().size());
      });
      const std::string named =
          loads == 1 ? log : log + " to inputlog" + std::to_string(loadLogCounter + unsigned(loads)) + ".txt";
      EXPECT_EQ(report, "0\nThe loading details could not be written to your 'usrstuff' directory: " + named + "\n");
    }
  }
}

TEST_F(LoadTest, AFailedLoadGivesItsSlotBack) {
  ASSERT_EQ(LoadForTest(FixturePath("1tii.pdb")), 1);
  ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
  ASSERT_EQ(layerTable[1].alignRow, 1);
  std::string empty = Scratch("empty.pdb");
  WriteWholeFile(empty, "REMARK nothing here\n");
  ResetHeadlessDialogs();
  redrawFlags = 0x5;
  EXPECT_EQ(LoadForTest(empty), 0);
  EXPECT_EQ(lastLayerIndex, 1);
  EXPECT_EQ(layerTable[2].groups, nullptr);
  EXPECT_EQ(layerTable[2].groupCount, 0);
  EXPECT_EQ(layerTable[1].alignRow, 1);  // the other layers keep their rows
  EXPECT_EQ(redrawFlags, 0u);
  EXPECT_EQ(drawingBusy, 0);
  EXPECT_EQ(shownMessages.size(), 1u);
  EXPECT_STREQ(pathBuffer, empty.c_str());
  EXPECT_NE(ReadWholeFile(folder + "/inputlog3.txt").find("/loading layer 2\n"), std::string::npos);
}

TEST_F(LoadTest, AnIncompleteLoadReadsOneModelAndAddsNoRecentFile) {
  ScriptModelCount(true, 2);
  snprintf(pathBuffer, sizeof pathBuffer, "%s", FixturePath("1d3z.pdb").c_str());
  LoadStructureFiles(kLoadStructure, false, false);
  EXPECT_EQ(lastLayerIndex, 0);
  EXPECT_EQ(recentFiles[0].path[0], 0);
  EXPECT_EQ(drawingBusy, 0);  // left as it was found
  EXPECT_TRUE(windowCalls.empty() || windowCalls == std::vector<std::string>{"ChooseFileToOpen"});
}

// The disulfides a load finds are those the entry's SSBOND records list.
TEST_F(LoadTest, ALoadFindsTheDisulfidesOfTheEntry) {
  std::string path = FixturePath("1tii.pdb");
  std::set<std::string> listed, found;
  std::istringstream in(ReadWholeFile(path));
  std::string line;
  auto residue = [](char chain, std::string number) {
    number.erase(0, number.find_first_not_of(' '));
    return std::string(1, chain) + number;
  };
  while (std::getline(in, line)) {
    if (line.compare(0, 6, "SSBOND") != 0) continue;
    std::string a = residue(line[15], line.substr(17, 4)), b = residue(line[29], line.substr(31, 4));
    listed.insert(std::min(a, b) + "-" + std::max(a, b));
  }
  ASSERT_EQ(listed.size(), 6u);
  ASSERT_EQ(LoadForTest(path), 1);
  const Layer &L = layerTable[0];
  for (int g = 0; g < L.groupCount; g++) {
    const Group *G = L.groups[g];
    if (!(G->flags & kGroupDisulfide)) continue;
    ASSERT_GE(G->disulfidePartner, 0);
    ASSERT_LT(G->disulfidePartner, L.groupCount);
    const Group *P = L.groups[G->disulfidePartner];
    EXPECT_EQ(P->disulfidePartner, g);
    std::string a = residue(G->chain, G->number), b = residue(P->chain, P->number);
    found.insert(std::min(a, b) + "-" + std::max(a, b));
  }
  EXPECT_EQ(found, listed);
}

TEST_F(LoadTest, AFullLoadAddsARecentFileAndKeepsThePath) {
  std::string path = FixturePath("1ubq.pdb");
  ASSERT_EQ(LoadForTest(path), 1);
  EXPECT_STREQ(recentFiles[0].path, path.c_str());
  EXPECT_EQ(recentFiles[0].kind, 'P');
  EXPECT_STREQ(pathBuffer, path.c_str());
  EXPECT_EQ(drawingBusy, 0);
  EXPECT_EQ(redrawFlags & 0x85u, 0x85u);
}

// The tool window, drawn before a load (at the start, before the files of
// the command line are read), is drawn again after it: the first layer
// turns the rotation tool on, shown lit, and a second one allows the
// superposition by atom pairs, whose button was drawn disabled.
TEST_F(LoadTest, ALoadRedrawsTheToolWindow) {
  toolMode = 0;
  for (int layers = 1; layers <= 2; layers++) {
    SCOPED_TRACE(layers);
    redrawFlags = 0;
    ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
    EXPECT_EQ(toolMode, 3);
    EXPECT_NE(redrawFlags & 0x400u, 0u) << "the tool window was left as drawn before the load";
  }
}

// Secondary structure is found on load only when the loading preference asks.
TEST_F(LoadTest, SecondaryStructureFollowsTheLoadingPreference) {
  auto helixGroups = [] {
    int n = 0;
    for (int g = 0; g < layerTable[0].groupCount; g++) n += (layerTable[0].groups[g]->flags & kGroupHelix) != 0;
    return n;
  };
  loadDetectSS = 0;
  ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
  EXPECT_EQ(helixGroups(), 0);
  CloseAllLayers();
  loadDetectSS = 1;
  ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
  EXPECT_GT(helixGroups(), 8);  // ubiquitin's alpha helix, residues 23-34
}

TEST_F(LoadTest, ChooserCancelChangesNothing) {
  HeadlessAnswerFile(nullptr);
  LoadStructureFiles(kLoadStructure, true, true);
  EXPECT_EQ(lastLayerIndex, -1);
  EXPECT_EQ(drawingBusy, 0);
  ResetWindowCalls();
  HeadlessAnswerFile(FixturePath("1ubq.pdb").c_str());
  LoadStructureFiles(kLoadStructure, true, true);
  EXPECT_EQ(lastLayerIndex, 0);
}

// A layer loaded while the reference layer is turned lands where it would
// have landed beside the unturned reference: turning both back puts each in
// its file coordinates.
TEST_F(LoadTest, LoadingBesideATurnedReference) {
  ASSERT_EQ(LoadForTest(FixturePath("1tii.pdb")), 1);
  std::string alone = DumpLayerText(0);
  CloseAllLayers();
  ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
  std::string reference = DumpLayerText(0);
  TransformLayersEuler(1u, {1, 2, 3}, {30, -20, 10}, 0.4, -1.2, 2.2, false);
  ASSERT_EQ(LoadForTest(FixturePath("1tii.pdb")), 1);
  EXPECT_NE(DumpLayerText(1), alone);  // it follows the turned reference
  ResetOrientation(0, true);
  EXPECT_EQ(DumpLayerText(0), reference);
  EXPECT_EQ(DumpLayerText(1), alone);
}

TEST_F(LoadTest, ClosingAllAndLoadingAgainReopensTheWindows) {
  ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
  static int marker;
  alignWindowSlot.window = reinterpret_cast<WindowPtr>(&marker);
  layersInfoSlot.window = nullptr;
  CloseAllLayers();
  EXPECT_EQ(alignWindowWasOpen, 1);
  EXPECT_EQ(layersInfoWasOpen, 0);
  EXPECT_EQ(alignWindowSlot.window, nullptr);
  EXPECT_EQ(lastLayerIndex, -1);
  ResetWindowCalls();
  ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
  bool align = false, infos = false;
  for (const std::string &c : windowCalls) {
    align |= c == "OpenAlignWindow";
    infos |= c == "OpenLayersInfos";
  }
  EXPECT_TRUE(align);
  EXPECT_FALSE(infos);
}

TEST_F(LoadTest, AFullTableStopsAtTheLastSlot) {
  for (int i = 0; i < kLayerSlots - 1; i++) ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
  ResetHeadlessDialogs();
  ScriptModelCount(true, 3);
  LoadForTest(FixturePath("1d3z.pdb"));
  EXPECT_EQ(lastLayerIndex, kLayerSlots - 1);
  EXPECT_FALSE(shownMessages.empty());
}

TEST_F(LoadTest, LongLinesAndAnUnterminatedLastLine) {
  std::string text = "REMARK " + std::string(2000, 'x') + "\n" + ReadWholeFile(FixturePath("1ubq.pdb"));
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  std::string path = Scratch("long.pdb");
  WriteWholeFile(path, text);
  ASSERT_EQ(LoadForTest(path), 1);
  std::string cut = DumpLayerText(0);
  CloseAllLayers();
  ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
  EXPECT_EQ(DumpLayerText(0), cut);
}

TEST_F(LoadTest, RemovingTheMiddleOfThreeLayers) {
  const char *files[] = {"1ubq.pdb", "1tii.pdb", "3al1.pdb"};
  for (const char *f : files) ASSERT_EQ(LoadForTest(FixturePath(f)), 1);
  std::string last = DumpLayerText(2);
  controlLayer = 1;
  referenceLayer = 2;
  centreLayer = 2;
  mutationLayer = 2;
  mutationActive = 1;
  torsionLayer = 2;
  loopLayer = 1;
  rmsLayerA = 1;
  rmsLayerB = 2;
  movableLayerMask = 0x7;
  undoKind = 3;
  redoKind = 2;
  pickStage = 1;
  mapSlots[0].values = static_cast<float *>(calloc(8, sizeof(float)));
  mapSlots[0].ownerLayer = 2;
  mapSlots[1].values = static_cast<float *>(calloc(8, sizeof(float)));
  mapSlots[1].ownerLayer = 1;
  mapSlotCount = 2;
  RemoveLayer(1);
  EXPECT_EQ(lastLayerIndex, 1);
  EXPECT_STREQ(layerTable[0].name, "1ubq");
  EXPECT_STREQ(layerTable[1].name, "3al1");
  EXPECT_EQ(DumpLayerText(1), last);
  EXPECT_EQ(layerTable[2].groups, nullptr);
  EXPECT_EQ(layerTable[2].groupCount, 0);
  EXPECT_EQ(controlLayer, -1);
  EXPECT_EQ(referenceLayer, 1);
  EXPECT_EQ(centreLayer, 1);
  EXPECT_EQ(mutationLayer, 1);
  EXPECT_EQ(mutationActive, 1);
  EXPECT_EQ(torsionLayer, 1);
  EXPECT_EQ(loopLayer, -1);
  EXPECT_EQ(rmsLayerA, 0);
  EXPECT_EQ(rmsLayerB, 1);
  EXPECT_EQ(movableLayerMask, 0x3u);
  EXPECT_EQ(undoKind, 0);
  EXPECT_EQ(redoKind, 0);
  EXPECT_EQ(pickStage, kNoPick);
  // The map of the removed layer went with it; the other follows its layer.
  EXPECT_EQ(mapSlotCount, 1);
  EXPECT_EQ(mapSlots[0].ownerLayer, 1);
  EXPECT_NE(mapSlots[0].values, nullptr);
  // The last layer left closes everything.
  RemoveLayer(0);
  RemoveLayer(0);
  EXPECT_EQ(lastLayerIndex, -1);
  EXPECT_EQ(mapSlotCount, 0);
}

TEST_F(LoadTest, ANewLayerKeepsNothingOfTheSlotsFormerLayer) {
  ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
  ASSERT_NE(layerTable[0].cryst1[0], 0);
  CloseAllLayers();
  std::string bare = Scratch("bare.pdb");
  std::string text = ReadWholeFile(FixturePath("1ubq.pdb"));
  size_t cryst = text.find("CRYST1");
  text.erase(cryst, text.find('\n', cryst) + 1 - cryst);
  WriteWholeFile(bare, text);
  ASSERT_EQ(LoadForTest(bare), 1);
  EXPECT_EQ(layerTable[0].cryst1[0], 0);
}

TEST_F(LoadTest, SmallLifeCycleRoutines) {
  EXPECT_EQ(RedrawIfLoaded(), 1);  // nothing loaded
  ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
  Layer &L = layerTable[0];
  for (int i = 0; i < L.groupCount; i++) L.groups[i]->flags &= ~uint32_t(kGroupRibbon);
  UpdateLayerRibbonFlag(0);
  EXPECT_FALSE(L.flags & kLayerHasRibbon);
  L.groups[10]->flags |= kGroupRibbon;
  UpdateLayerRibbonFlag(0);
  EXPECT_TRUE(L.flags & kLayerHasRibbon);
  EXPECT_EQ(RedrawIfLoaded(), 1);  // the 3D window is not open on this host
  EXPECT_EQ(GunzipToFolder(Scratch("absent.gz").c_str(), "out.pdb", true), 1);
  EXPECT_FALSE(FileExists((folder + "/out.pdb").c_str()));
  GzipCopy(FixturePath("1ubq.pdb"), Scratch("fine.gz"));
  EXPECT_EQ(GunzipToFolder(Scratch("fine.gz").c_str(), "out.pdb", true), 0);
  EXPECT_STREQ(pathBuffer, (folder + "/out.pdb").c_str());
  EXPECT_EQ(ReadWholeFile(pathBuffer), ReadWholeFile(FixturePath("1ubq.pdb")));
}

}  // namespace
