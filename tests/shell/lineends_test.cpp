// The readers of files a user brings, or that the program wrote and reads
// back, that cut lines on their own: each reads the same file with LF,
// CR LF and CR (old Mac) line ends to the same result.  (The comparison a
// save over a layer's own file makes has its table with the save tests.)
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>
#include "HeadlessTest.h"
#include "building/loopdatabase.h"
#include "building/loopsearch.h"
#include "building/termini.h"
#include "model/layers.h"
#include "model/load.h"
#include "model/textutil.h"
#include "shell/commands/textclicks.h"
#include "support/dialogs.h"
#include "support/fixtures.h"
#include "support/layer_state.h"
#include "support/loopresults.h"
#include "support/menucommands.h"
#include "support/pdb_text.h"
#include "surfaces/surfaceimport.h"
#include "windows/messages.h"
#include "windows/textwindows.h"
#include "windows/windowslots.h"

namespace lineends {

// A fresh session with ubiquitin as layer 0, its chain ends completed
// when asked as the loop tools complete them.
void LoadUbiquitin(bool completeEnds) {
  StartMenuSession("lineends-session");
  ASSERT_GT(LoadForTest(FixturePath("1ubq.pdb")), 0);
  controlLayer = 0;
  if (!completeEnds) return;
  AddCTerminalOxygens(0);
  AddNTerminalHydrogens(0);
}

// A data folder holding only _stuff_, made the base folder; its _stuff_.
std::string DataFolder() {
  const std::string base = ScratchFolder("lineends-data");
  mkdir((base + "/_stuff_").c_str(), 0755);
  snprintf(baseFolder, sizeof baseFolder, "%s", base.c_str());
  return base + "/_stuff_";
}

std::string Messages() {
  std::string said;
  for (const std::string &m : MessagesBesidesLoadLogs()) said += "said: " + m + "\n";
  return said;
}

// The CR and LF characters of a text, in order.
std::string LineEndsOf(const std::string &text) {
  std::string ends;
  for (char c : text)
    if (c == '\r' || c == '\n') ends += c;
  return ends;
}

// An MSMS pair of a tetrahedron read onto a small layer: the surface read.
std::string ReadMsms(const char *end) {
  StartMenuSession("lineends-session");
  const std::string folder = ScratchFolder("lineends-msms");
  WriteWholeFile(folder + "/m.pdb", PdbAtom(true, 1, " C1 ", "LIG", 'A', 1, 0, 0, 0) + "END\n");
  EXPECT_EQ(LoadForTest(folder + "/m.pdb"), 1);
  WriteWholeFile(folder + "/t.vert", WithLineEnds("# MSMS solvent excluded surface vertices for m\n"
                                                  "#vertex #sphere density probe_r\n"
                                                  "      4       1   1.00   1.50\n"
                                                  "    1.000     0.000     0.000     1.000 0.000 0.000  0 1 2\n"
                                                  "    0.000     1.000     0.000     0.000 1.000 0.000  0 1 2\n"
                                                  "    0.000     0.000     1.000     0.000 0.000 1.000  0 1 2\n"
                                                  "   -1.000    -1.000    -1.000    -0.577 -0.577 -0.577  0 1 2\n",
                                                  end));
  WriteWholeFile(folder + "/t.face", WithLineEnds("# MSMS solvent excluded surface faces for m\n"
                                                  "#faces  #sphere density probe_r\n"
                                                  "      4       1   1.00   1.50\n"
                                                  "     1      2      3  1      1\n"
                                                  "     1      4      2  1      1\n"
                                                  "     2      4      3  1      1\n"
                                                  "     3      4      1  1      1\n",
                                                  end));
  std::string read = "result " + std::to_string(ReadMsmsSurface(0, (folder + "/t.face").c_str())) + "\n";
  const Layer &L = layerTable[0];
  char line[160];
  for (uint32_t v = 0; v < L.vertexCount; v++) {
    const float *p = L.surfaceVertices[v].position, *n = L.surfaceVertices[v].normal;
    snprintf(line, sizeof line, "vertex %.3f %.3f %.3f normal %.3f %.3f %.3f\n", p[0], p[1], p[2], n[0], n[1], n[2]);
    read += line;
  }
  for (uint32_t t = 0; t < L.triangleCount; t++) {
    const int32_t *v = L.surfaceTriangles[t].vertex;
    snprintf(line, sizeof line, "triangle %d %d %d\n", v[0], v[1], v[2]);
    read += line;
  }
  return read + Messages();
}

// The loop table of short loops (tinyloop.txt, the shipped one) as the loop
// builder reads it: every letter's entries.
std::string ReadLoopTable(const char *end) {
  StartMenuSession("lineends-session");
  const std::string table = ReadWholeFile(std::string(baseFolder) + "/_stuff_/tinyloop.txt");
  WriteWholeFile(DataFolder() + "/tinyloop.txt", WithLineEnds(table, end));
  std::string read = "result " + std::to_string(LoadLoopPhiPsiTable(4)) + "\n";
  char entry[32];
  for (int r = 0; r < kLoopLetters; r++) {
    read += std::string(1, char('A' + r)) + " " + std::to_string(loopTableCounts[r]);
    for (int e = 0; e < loopTableCounts[r]; e++) {
      snprintf(entry, sizeof entry, " %.1f,%.1f", loopPhiPsiTable[r][e][0], loopPhiPsiTable[r][e][1]);
      read += entry;
    }
    read += "\n";
  }
  return read + Messages();
}

// A "#LOOP" list of a search on ubiquitin (Thr 9 to Thr 14 rebuilt)
// opened in a text window, which builds its first line, and its second
// line clicked: the lines listed, the rated line and the layer built.  The
// ratings are written into the line in place: the file keeps its line ends.
std::string ReadLoopList(const char *end) {
  static std::string list;
  if (list.empty()) {
    LoadUbiquitin(true);
    EXPECT_EQ(BuildLoopByPhiPsi(0, AminoAcidNumbered(8), 6), 0);
    EXPECT_GT(loopsFoundCount, 2u);
    list = ReadWholeFile(pathBuffer);
  }
  LoadUbiquitin(true);
  const std::string path = ScratchFolder("lineends-loops") + "/loops.txt", text = WithLineEnds(list, end);
  WriteWholeFile(path, text);
  short slot = -1;
  bool before[kTextWindowCount];
  for (short i = 0; i < kTextWindowCount; i++) before[i] = textWindows[i].window != nullptr;
  std::string read = "opened " + std::to_string(OpenTextWindow(path.c_str())) + "\n";
  for (short i = 0; i < kTextWindowCount; i++)
    if (!before[i] && textWindows[i].window && slot < 0) slot = i;
  if (slot < 0) return read + Messages();
  const TextFile &t = textFiles[slot];
  read += "lines " + std::to_string(t.count) + "\n";
  TextWindowClick(slot, 20, short(kLoopHeaderHeight + kTextLineHeight + 5));
  char line[kLineSize];
  if (ReadTextWindowLine(&t, 1, line) == 0) read += std::string("line 1: ") + line + "\n";
  read += "selected " + std::to_string(t.selected) + "\nlayer " +
          std::to_string(std::hash<std::string>()(LayerAsWritten(0))) + "\n";
  CloseTextWindow(slot);
  const std::string after = ReadWholeFile(path);
  const bool endsKept = after.size() == text.size() && LineEndsOf(after) == LineEndsOf(text);
  return read + (endsKept ? "line ends kept\n" : "line ends changed\n") + Messages();
}

// The text loop database ("#loop_DB", as Append to Loop DB writes it) of
// ubiquitin's chain converted to the binary database, its resolution
// answered: the database written.
std::string ReadTextLoopDatabase(const char *end) {
  static std::string database;
  if (database.empty()) {
    LoadUbiquitin(false);
    const std::string stuff = DataFolder();
    EXPECT_EQ(AppendToLoopDatabase(0), 0) << Messages();
    database = ReadWholeFile(stuff + "/_loopDB_");
  }
  StartMenuSession("lineends-session");
  const std::string stuff = DataFolder();
  WriteWholeFile(stuff + "/_loopDB_", WithLineEnds(database, end));
  HeadlessAnswerDialogText(4, "1.8");
  HeadlessAnswerDialog(1);
  std::string read = "result " + std::to_string(ConvertLoopDatabaseText()) + "\n";
  const std::string written = ReadWholeFile(stuff + "/_loopDB_.bin");
  return read + "database of " + std::to_string(written.size()) + " bytes, " +
         std::to_string(std::hash<std::string>()(written)) + "\n" + Messages();
}

// The readers' rows leave layers, a data folder of their own and text
// windows behind them: what follows starts from the program's own.
class LineEnds : public testing::Test {
 protected:
  void TearDown() override {
    for (short slot = 0; slot < kTextWindowCount; slot++) CloseTextWindow(slot);
    CloseAllLayers();
    snprintf(baseFolder, sizeof baseFolder, "%s", CELVANE_SOURCE_DIR);
  }
};

TEST_F(LineEnds, EveryReaderReadsLFCRLFAndCRAlike) {
  const struct {
    const char *what;
    std::function<std::string(const char *end)> read;
    const char *shows;  // in what the LF file reads to
  } readers[] = {
      {"an MSMS surface", ReadMsms, "triangle 2 3 0"},
      {"a loop table", ReadLoopTable, "A 7 -120.0,120.0 60.0,30.0"},
      {"a loop list", ReadLoopList, "selected 1\nlayer"},
      {"a text loop database", ReadTextLoopDatabase, "result 0"},
  };
  for (const auto &r : readers) {
    SCOPED_TRACE(r.what);
    const std::string lf = r.read("\n");
    EXPECT_NE(lf.find(r.shows), std::string::npos) << lf;
    EXPECT_EQ(lf.find("said:"), std::string::npos) << lf;
    EXPECT_EQ(lf.find("changed"), std::string::npos) << lf;
    for (const char *end : {"\r\n", "\r"}) {
      SCOPED_TRACE(end[1] ? "CR LF" : "CR");
      EXPECT_EQ(r.read(end), lf);
    }
  }
}

}  // namespace lineends
