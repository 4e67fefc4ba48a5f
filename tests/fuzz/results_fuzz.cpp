// Result files and the lines a user clicks in them: a text window opened on
// the input (its kind from its first line: "#LOOP", "#Loop", "#FRAGMENTS",
// "#SYMOP" or plain text) over the five-residue peptide, then its first lines
// clicked one by one; and the loop phi/psi tables, whose search writes such a
// result file; and the fragment scan a peptide fit writes and sorts into
// such a file, its length from its own head line.
#include <cstdio>
#include <cstring>
#include <string>

#include "HeadlessTest.h"
#include "building/loopsearch.h"
#include "building/peptidefit.h"
#include "fuzz/harness.h"
#include "fuzz/peptide.h"
#include "model/layers.h"
#include "model/session.h"
#include "model/textutil.h"
#include "shell/commands/textclicks.h"
#include "support/loading.h"
#include "windows/textwindows.h"
#include "windows/windowslots.h"

namespace {

// Clicks on this many lines at most: every symmetry click loads a copy and
// every loop click builds and rates a loop, and the same click code reads
// each line (all of them were read when the window opened).
constexpr int32_t kClickedLines = 6;

// Opens path in a text window and clicks its lines (and, for loop lists, the
// sort keys above them).
void ClickThrough(const char *path) {
  if (OpenTextWindow(path) != 0) return;
  const short slot = TextWindowSlot(FrontWindow());
  if (slot < 0) return;
  TextFile &t = textFiles[slot];
  if (t.kind == kTextPhiPsiLoops || t.kind == kTextDatabaseLoops)
    for (short y : {5, 15, 25, 33}) TextWindowClick(slot, 10, y);
  for (int32_t i = 0; i < t.count && i < kClickedLines; i++) {
    if (!textWindows[slot].window) break;
    textFiles[slot].selected = i;
    TextWindowClick(slot, -1, 0);
  }
}

// The scan finds the same loops in the peptide for every input, and the
// lists take nothing from it but the loop it names: it runs for the first
// input, and each later one starts from the search it left.
struct LoopSearch {
  bool done = false;
  int16_t layer = -1;
  uint16_t first = 0, span = 0;
  uint32_t found = 0;
};
LoopSearch peptideSearch;

void SearchPeptideLoops() {
  if (!peptideSearch.done) {
    ScanLoopDatabase(0, 1, 2);
    peptideSearch = {true, loopLayer, loopFirstGroup, loopGroupSpan, loopsFoundCount};
    return;
  }
  loopLayer = peptideSearch.layer;
  loopFirstGroup = peptideSearch.first;
  loopGroupSpan = peptideSearch.span;
  loopsFoundCount = peptideSearch.found;
}

void CloseTextWindows() {
  for (short slot = 0; slot < kTextWindowCount; slot++) CloseTextWindow(slot);
  textWindowCount = 0;
}

}  // namespace

bool FuzzLoadPeptide() {
  std::string path =
      FuzzWriteInput("peptide.pdb", reinterpret_cast<const uint8_t *>(kFuzzPeptide), sizeof kFuzzPeptide - 1);
  if (LoadAllModels(path.c_str()) < 1 || layerTable[0].groupCount < 4) return false;
  controlLayer = referenceLayer = 0;
  return true;
}

int FuzzTextWindow(const uint8_t *data, size_t size) {
  FuzzBegin();
  // A loop clicked is rated by its energy.
  FuzzUseKeptNonBondedTables();
  if (FuzzLoadPeptide()) {
    // The loop lists are checked against a search of the peptide.
    SearchPeptideLoops();
    CloseTextWindows();
    std::string path = FuzzWriteInput("result.txt", data, size);
    ClickThrough(path.c_str());
  }
  CloseTextWindows();
  FuzzEnd();
  return 0;
}

int FuzzLoopTable(const uint8_t *data, size_t size) {
  FuzzBegin();
  FuzzUseKeptNonBondedTables();
  // Spans below 6 take "tinyloop.txt", 6 to 8 "smalloop.txt".
  FuzzReplaceDataFile("tinyloop.txt", data, size);
  if (FuzzLoadPeptide() && BuildLoopByPhiPsi(0, 1, 2) == 0 && loopsFoundCount > 0) {
    char result[kPathSize];
    snprintf(result, sizeof result, "%s", pathBuffer);
    CloseTextWindows();
    ClickThrough(result);
  }
  CloseTextWindows();
  FuzzRestoreDataFile("tinyloop.txt");
  FuzzEnd();
  return 0;
}

int FuzzFitScan(const uint8_t *data, size_t size) {
  FuzzBegin();
  FuzzUseKeptNonBondedTables();
  if (FuzzLoadPeptide()) {
    CloseTextWindows();
    // The scan is a private file of the process, as the fit makes it.
    if (FILE *scan = tmpfile()) {
      if (size) fwrite(data, 1, size, scan);
      char head[64] = "";
      rewind(scan);
      const uint16_t length = fgets(head, sizeof head, scan) && ReadFragmentHeader(head) == 0 ? fragmentLength : 1;
      int lines = 0;
      for (size_t i = 0; i < size; i++) lines += data[i] == '\n';
      const std::string sorted = MakeDataPath("usrstuff", nullptr, "bestfit.txt");
      if (SortFitResults(scan, lines, length) == 0) ClickThrough(sorted.c_str());
      fclose(scan);
    }
  }
  CloseTextWindows();
  FuzzEnd();
  return 0;
}
