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

namespace {

constexpr short kOpenMapItem = 9, kCcp4Item = 2;       // File > Open Electron Density Map > CCP4
constexpr short kLoadRawSequenceItem = 1;               // Dravek
constexpr short kFindBestFittingPeptidesItem = 3;       // Build
constexpr int kFirstRowH = 60, kFirstRowV = 61;         // the chooser's first file
// The Align window: names take 90 pixels, a column 10; row 0 lies between
// 22 and 32 pixels down.  il2 starts at Ser 4, so Leu 19 is column 15.
constexpr int kRowV = 28, kLeu19H = 90 + 10 * 15 + 5, kMet23H = 90 + 10 * 19 + 5;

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

TEST(PeptideFitOnX, TheScanFromTheMenuSeesTheDensityAndRanksTheTrueSequenceFirst) {
  const std::string user = ScratchFolder("peptidefit_gui_user"), work = ScratchFolder("peptidefit_gui_files"),
                    models = ScratchFolder("peptidefit_gui_model");
  WriteWholeFile(models + "/il2.pdb", ReadWholeFile(FixturePath("il2.pdb")));
  std::string out;
  ASSERT_EQ(0, RunCommand("/usr/bin/python3 " + std::string(CELVANE_SOURCE_DIR) + "/tests/building/density_map.py '" +
                              models + "/il2.pdb' '" + work + "/il2.ccp4'",
                          &out))
      << out;
  // No load logs in the way; the Align window opens with the layer.
  InitDefaults();
  loadLogFlags &= ~1u;
  alignWindowWasOpen = 1;
  ASSERT_EQ(WritePreferences((user + "/Default.prf").c_str()), 0);
  ProgramRun run = StartCelvane(user, {models + "/il2.pdb"}, work);
  ASSERT_NE(FindWindowNamed("Celvane"), "") << "the tool window did not appear";
  WaitForProgramIdle();  // the command-line file loads before the event loop takes the mouse
  DismissSplash();
  ASSERT_NE(GraphicWindow(), "") << "the 3D view did not appear";
  const std::string align = FindWindowNamed("Align");
  ASSERT_NE(align, "") << "the Align window did not open with the layer";

  // The map, the only file of the folder, accepted as it opens.
  ChooseSubMenuItem(kFileMenu, kOpenMapItem, kOpenEdmMenu, kCcp4Item);
  std::string chooser = FindWindowNamed("Open");
  ASSERT_NE(chooser, "") << "no chooser";
  ClickIn(chooser, kFirstRowH, kFirstRowV, 2);
  ASSERT_NE(FindWindowNamed("Electron Density Map Parameters"), "") << "no map parameters dialog";
  KeysIn(FindWindowNamed("Electron Density Map Parameters"), 20, 20, "key Return");
  ASSERT_TRUE(WaitUntil([] { return !WindowShown("Electron Density Map Parameters"); }, 120))
      << "the map parameters dialog stayed";

  // L19 pressed, dragged to M23, released.
  DragIn(align, {{kLeu19H, kRowV}, {(kLeu19H + kMet23H) / 2, kRowV}, {kMet23H, kRowV}});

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
  QuietWatch scan;
  WaitUntil([&] { return resultWritten() || scan.Quiet(10) || !scan.Found(); }, 540);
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

}  // namespace
