// Build > Find Best Fitting Peptides… in the real program on the X display,
// as a user does it: il2 loaded from the command line, the density gemmi
// computes from it opened from the File menu, L19-M23 dragged over in the
// Align window, il2's sequence loaded with Dravek > Load Raw Sequence to
// Model…, then the scan.  Its progress window lets the 3D view redraw in
// the middle of the scan; the scan must still see the density at every
// position and rank the true sequence first.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/settings.h"
#include "prefs/preffile.h"
#include "shell/menubar.h"
#include "support/activity.h"
#include "support/celvanerun.h"
#include "support/fixtures.h"
#include "support/layer_state.h"
#include "support/run_command.h"
#include "support/windowwatch.h"

namespace {

constexpr short kOpenMapItem = 9, kCcp4Item = 2;       // File > Open Electron Density Map > CCP4
constexpr short kLoadRawSequenceItem = 1;               // Dravek
constexpr short kFindBestFittingPeptidesItem = 3;       // Build
constexpr int kFirstRowH = 60, kFirstRowV = 61;         // the chooser's first file
// The Align window: names take 90 pixels, a column 10; row 0 lies between
// 22 and 32 pixels down.  il2 starts at Ser 4, so Leu 19 is column 15.
constexpr int kNameWidth = 90, kColumnWidth = 10, kRowV = 28, kLeu19Column = 15, kMet23Column = 19;

int ColumnMiddle(int column) { return kNameWidth + kColumnWidth * column + 5; }

// The columns of row 0 the Align window shows selected: a selected residue
// stands on a box of the selection colour, reaching two pixels left of its
// column.  The test's own settings are those it wrote for the program.
std::vector<int> SelectedColumns(const WindowImage &align) {
  std::vector<int> selected;
  if (align.height <= kRowV) return selected;
  // The colours of the preferences the test wrote.
  const RGBColor &c = alignBlackBackground ? alignSelectionColourBlack : alignSelectionColourWhite;
  for (int column = 0; kNameWidth + kColumnWidth * column < align.width; column++) {
    const unsigned char *p = align.At(kNameWidth + kColumnWidth * column - 1, kRowV);
    if (p[0] == c.red >> 8 && p[1] == c.green >> 8 && p[2] == c.blue >> 8) selected.push_back(column);
  }
  return selected;
}

std::vector<int> ColumnsFrom(int first, int last) {
  std::vector<int> columns;
  for (int c = first; c <= last; c++) columns.push_back(c);
  return columns;
}

const char kIl2[] =
    "SSSTKKTQLQLEHLLLDLQMILNGINNYKNPKLTRMLTFKFYMPKKATELKHLQCLEEELKPLEEVLNLAQSKNFRDLISNINVIVLELKGSETTFMCEYADETATIVEF"
    "LNRWITFCQSIISTLT";

std::string Trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

// Waits up to seconds for the test to hold.
template <typename Test>
bool WaitFor(int seconds, Test test) {
  for (int i = 0; i < seconds * 5; i++) {
    if (test()) return true;
    usleep(200000);
  }
  return test();
}

// The program on il2 with the density gemmi computes from it shown (opened
// from the File menu, accepted as it opens), the Align window open with
// the layer, no load log in the way.
struct Il2WithItsMap {
  std::string user, work;
  ProgramRun run;
  std::string view, align;
};

void StartIl2WithItsMap(const std::string &tag, Il2WithItsMap *s) {
  s->user = ScratchFolder(tag + "_user");
  s->work = ScratchFolder(tag + "_files");
  const std::string models = ScratchFolder(tag + "_model");
  WriteWholeFile(models + "/il2.pdb", ReadWholeFile(FixturePath("il2.pdb")));
  std::string out;
  ASSERT_EQ(0, RunCommand("/usr/bin/python3 " + std::string(CELVANE_SOURCE_DIR) + "/tests/building/density_map.py '" +
                              models + "/il2.pdb' '" + s->work + "/il2.ccp4'",
                          &out))
      << out;
  InitDefaults();
  loadLogFlags &= ~1u;
  alignWindowWasOpen = 1;
  ASSERT_EQ(WritePreferences((s->user + "/Default.prf").c_str()), 0);
  s->run = StartCelvane(s->user, {models + "/il2.pdb"}, s->work);
  ASSERT_NE(FindWindowNamed("Celvane"), "") << "the tool window did not appear";
  WaitForProgramIdle();  // the command-line file loads before the event loop takes the mouse
  DismissSplash();
  s->view = GraphicWindow();
  ASSERT_NE(s->view, "") << "the 3D view did not appear";
  s->align = FindWindowNamed("Align");
  ASSERT_NE(s->align, "") << "the Align window did not open with the layer";

  // The map, the only file of the folder.
  ChooseSubMenuItem(kFileMenu, kOpenMapItem, kOpenEdmMenu, kCcp4Item);
  const std::string chooser = FindWindowNamed("Open");
  ASSERT_NE(chooser, "") << "no chooser";
  ClickIn(chooser, kFirstRowH, kFirstRowV, 2);
  ASSERT_NE(FindWindowNamed("Electron Density Map Parameters"), "") << "no map parameters dialog";
  KeysIn(FindWindowNamed("Electron Density Map Parameters"), 20, 20, "key Return");
  ASSERT_TRUE(WaitUntil([] { return !WindowShown("Electron Density Map Parameters"); }, 120))
      << "the map parameters dialog stayed";
}

TEST(PeptideFitOnX, TheScanFromTheMenuSeesTheDensityAndRanksTheTrueSequenceFirst) {
  Il2WithItsMap s;
  ASSERT_NO_FATAL_FAILURE(StartIl2WithItsMap("peptidefit_gui", &s));
  const std::string &user = s.user, &work = s.work, &align = s.align;
  ProgramRun &run = s.run;
  std::string chooser;

  // L19 pressed, dragged to M23, released: each step seen as the selection
  // reaching the pointer's column before the next.
  const int reached[] = {kLeu19Column, (kLeu19Column + kMet23Column) / 2, kMet23Column};
  DragIn(align, {{ColumnMiddle(reached[0]), kRowV}, {ColumnMiddle(reached[1]), kRowV}, {ColumnMiddle(reached[2]), kRowV}},
         [&](size_t i) { return SelectedColumns(CaptureWindow(align)) == ColumnsFrom(kLeu19Column, reached[i]); });
  ASSERT_EQ(SelectedColumns(CaptureWindow(align)), ColumnsFrom(kLeu19Column, kMet23Column))
      << "the drag did not select the five residues from Leu 19";

  // The sequence, named to come first in the chooser.
  WriteWholeFile(work + "/a_il2.fasta", std::string(">il2\n") + kIl2 + "\n");
  const WindowImage beforeSequence = CaptureWindow(align);
  ChooseMenuItem(kModellingMenu, kLoadRawSequenceItem);
  chooser = FindWindowNamed("Open");
  ASSERT_NE(chooser, "") << "no chooser";
  ClickIn(chooser, kFirstRowH, kFirstRowV, 2);
  ASSERT_TRUE(WaitFor(30, [&] { return CaptureWindow(align).rgb != beforeSequence.rgb; }))
      << "the raw sequence did not show in the Align window";

  ChooseMenuItem(kBuildMenu, kFindBestFittingPeptidesItem);
  const std::string result = user + "/bestfit.txt";
  // The scan takes minutes of processor time: on a busy machine the wait is
  // for as long as the program works, and ends once it rests without a result.
  auto resultWritten = [&] { return ReadWholeFile(result).find("mismatch") != std::string::npos; };
  // An alert says the scan did not start, or found nothing.
  QuietWatch scan;
  std::string alert;
  WaitUntil([&] { return resultWritten() || !(alert = MessageAlertWindow()).empty() || scan.Quiet(10) || !scan.Found(); },
            540);
  ASSERT_TRUE(alert.empty()) << "a message alert (X window " << alert << ") came instead of the result";
  ASSERT_TRUE(resultWritten()) << "no result file";
  // The scan's own file is private to it: nothing of it is in the user folder.
  EXPECT_NE(access((user + "/bestfit.tmp").c_str(), F_OK), 0);

  // The header, then the best line: the true sequence without a mismatch,
  // which only every position of the fragment meeting the density gives (a
  // type fits a position where the density holds more of its atoms than it
  // leaves out, or scores them above nothing).
  std::istringstream lines(ReadWholeFile(result));
  std::string header, best;
  std::getline(lines, header);
  std::getline(lines, best);
  EXPECT_EQ(header.rfind("#FRAGMENTS 15 5", 0), 0u) << header;
  EXPECT_EQ(best.rfind("LDLQM mismatch: 0", 0), 0u) << ReadWholeFile(result);

  // The text window, titled with the file's path, shows it.
  EXPECT_NE(Trimmed(Shell("timeout 20 xdotool search --sync --onlyvisible --name 'bestfit[.]txt$' | head -1")), "")
      << "the result was not shown";
  EXPECT_EQ(QuitFromFileMenu(run), 0);
}

// The pointer resting on Leu 19 in the Align window: the residue blinks in
// the 3D view, the density shown around it, twice a second for as long as
// the pointer rests there.  A blink changes only the residue's colour: over
// 20 blinks the program takes next to no processor time, the little an idle
// program takes included (contouring the map afresh and drawing the whole
// view took four to six clock ticks a blink).
TEST(PeptideFitOnX, TheHoveredResidueBlinksInTheViewAtNextToNoCost) {
  Il2WithItsMap s;
  ASSERT_NO_FATAL_FAILURE(StartIl2WithItsMap("alignblink_gui", &s));
  WaitForProgramIdle();
  const std::string move =
      "xdotool mousemove --window " + s.align + " " + std::to_string(ColumnMiddle(kLeu19Column)) + " " + std::to_string(kRowV);
  Shell(move);
  ASSERT_TRUE(WaitUntil([&] { return PointerOn(s.align) || (Shell(move), false); }, 120))
      << "the pointer did not come to the Align window";
  // A blink is a change of the view's picture.
  WindowImage last = CaptureWindowInPlace(s.view);
  auto blinked = [&] {
    WindowImage now = CaptureWindowInPlace(s.view);
    if (now.rgb.empty() || now.rgb == last.rgb) return false;
    last = std::move(now);
    return true;
  };
  // Counted from a blink on.
  ASSERT_TRUE(WaitUntil(blinked, 120)) << "the hovered residue did not blink in the view";
  constexpr int kBlinks = 20;
  const long long before = ProgramsActivity().ticks;
  for (int i = 0; i < kBlinks; i++) ASSERT_TRUE(WaitUntil(blinked, 120)) << "the blinking stopped after " << i;
  EXPECT_LT(ProgramsActivity().ticks - before, 2 * kBlinks) << "clock ticks of processor time over " << kBlinks
                                                            << " blinks";
  EXPECT_EQ(QuitFromFileMenu(s.run), 0);
}

}  // namespace
