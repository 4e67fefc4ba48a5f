// Tools > Compute Energy and Energy Minimisation in the real program on the
// X display, as a new user meets them: side-chain reconstruction unticked in
// Prefs > General, a structure whose side chains lack atoms opened, its
// energy computed and shown in the Align window's plot, then minimised.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "model/settings.h"
#include "prefs/preffile.h"
#include "shell/menubar.h"
#include "support/celvanerun.h"
#include "support/energyreport.h"
#include "support/fixtures.h"
#include "support/layer_state.h"

namespace {

constexpr short kGeneralItem = 6, kComputeEnergyItem = 6, kMinimisationItem = 7, kSelectAllItem = 2;
// The General Preferences check box "Reconstruct sidechains with missing
// atoms" (item 12: 208-224 down, from 6 across).
constexpr int kReconstructH = 14, kReconstructV = 216;
// The Align window: the plot's disclosure triangle, the curve's area right
// of the name column (axis at y 75) and the "E =" line.
constexpr int kTriangleH = 16, kTriangleV = 5;
constexpr int kCurveLeft = 91, kCurveTop = 6, kCurveBottom = 144, kAxisV = 75;
constexpr int kTotalLeft = 2, kTotalRight = 88, kTotalTop = 12, kTotalBottom = 23;

// The plot draws white on black.
bool Lit(const unsigned char *p) { return p[0] + p[1] + p[2] > 450; }

// Lit pixels of the curve's area, the axis left out.
int CurvePixels(const WindowImage &image) {
  int n = 0;
  for (int y = kCurveTop; y <= kCurveBottom && y < image.height; y++)
    for (int x = kCurveLeft; x < image.width; x++)
      if (y != kAxisV && Lit(image.At(x, y))) n++;
  return n;
}

// The "E =" line's pixels, to see whether the total drawn there changed.
std::string TotalPixels(const WindowImage &image) {
  std::string s;
  for (int y = kTotalTop; y <= kTotalBottom && y < image.height; y++)
    for (int x = kTotalLeft; x <= kTotalRight && x < image.width; x++) s += Lit(image.At(x, y)) ? '#' : '.';
  return s;
}

// The Align window's image once waitFor holds (or the last one after 60 s).
template <typename Test>
WindowImage AlignImageWhen(Test waitFor) {
  WindowImage image;
  for (int i = 0; i < 120; i++) {
    const std::string align = FindWindowNamed("Align");
    if (!align.empty()) image = CaptureWindow(align);
    if (!image.rgb.empty() && waitFor(image)) break;
    usleep(500000);
  }
  return image;
}

TEST(EnergyOnX, MissingSideChainAtomsGiveAFiniteEnergyInThePlotAndMinimisationLowersIt) {
  const std::string folder = ScratchFolder("energy_gui"), user = ScratchFolder("energy_gui_user");
  {
    std::ifstream in(FixturePath("1a0q.pdb"));
    std::ofstream(folder + "/1a0q.pdb") << in.rdbuf();
  }
  // No load log in front, and the Align window open at start-up.
  InitDefaults();
  loadLogFlags &= ~1u;
  alignWindowWasOpen = 1;
  ASSERT_EQ(rebuildSideChains, 1) << "reconstruction is on by default";
  ASSERT_EQ(WritePreferences((user + "/Default.prf").c_str()), 0);

  // Prefs > General...: "Reconstruct sidechains with missing atoms" unticked,
  // OK.  A complete structure is open meanwhile, so the Align window is open
  // at the quit and opens again with the next structure.
  {
    std::ifstream in(FixturePath("1ubq.pdb"));
    std::ofstream(folder + "/1ubq.pdb") << in.rdbuf();
  }
  {
    ProgramRun run = StartCelvane(user, {folder + "/1ubq.pdb"}, folder);
    ASSERT_NE(FindWindowNamed("Celvane"), "") << "no tool window";
    WaitForProgramIdle();
    DismissSplash();
    ChooseMenuItem(kPrefsMenu, kGeneralItem);
    const std::string general = FindWindowNamed("General Preferences");
    ASSERT_NE(general, "") << "Prefs > General... showed no dialog";
    ClickIn(general, kReconstructH, kReconstructV);
    KeysIn(general, kReconstructH, kReconstructV, "key Return");
    WaitUntil([] { return !WindowShown("General Preferences"); }, 120);
    EXPECT_EQ(QuitFromFileMenu(run), 0);
  }
  InitDefaults();
  ASSERT_EQ(ReadPreferences((user + "/Default.prf").c_str()), 0);
  ASSERT_EQ(rebuildSideChains, 0) << "the check box did not reach Default.prf";
  ASSERT_EQ(alignWindowWasOpen, 1);

  ProgramRun run = StartCelvane(user, {folder + "/1a0q.pdb"}, folder);
  ASSERT_NE(FindWindowNamed("Celvane"), "") << "no tool window";
  WaitForProgramIdle();  // the command-line file loads before the event loop takes the mouse
  DismissSplash();
  std::string align = FindWindowNamed("Align");
  ASSERT_NE(align, "") << "the Align window did not open after the load";
  // The plot opened with its triangle: the threading energy, as it starts.
  ClickIn(align, kTriangleH, kTriangleV);
  WindowImage image = AlignImageWhen([](const WindowImage &i) { return i.height > 150; });
  ASSERT_GT(image.height, 150) << "the energy plot did not open";
  const std::string threading = TotalPixels(image);

  // Tools > Compute Energy (Force Field), the terms dialog accepted.
  ChooseMenuItem(kToolsMenu, kComputeEnergyItem);
  const std::string terms = FindWindowNamed("Force Field Settings");
  ASSERT_NE(terms, "") << "no Force Field Settings dialog";
  ClickIn(terms, 150, 20);
  KeysIn(terms, 150, 20, "key Return");
  const std::string first = WaitForTotalsLine(user + "/1a0q.E1", 120);
  ASSERT_NE(first, "") << "no report";
  const double before = TotalOf(first);
  EXPECT_TRUE(std::isfinite(before)) << first;
  EXPECT_EQ(first.find("99999904"), std::string::npos) << first;
  EXPECT_NE(ReadWholeFile(user + "/1a0q.E1").find("atoms without coordinates were left out of every term"),
            std::string::npos);
  // The plot now shows the force-field total and its curve of finite
  // values (values that are no number draw nothing there).
  ASSERT_TRUE(CloseReportWindow(user + "/1a0q.E1")) << "the report's window did not open or close";
  image = AlignImageWhen([&](const WindowImage &i) { return TotalPixels(i) != threading && CurvePixels(i) > 200; });
  EXPECT_NE(TotalPixels(image), threading) << "the plot's total did not change";
  EXPECT_GT(CurvePixels(image), 200) << "no energy curve in the Align window";
  const std::string shown = TotalPixels(image);

  // Select > All, Tools > Energy Minimisation: a lower total, and the plot
  // shows it without any other redraw.
  ChooseMenuItem(kSelectMenu, kSelectAllItem);
  ChooseMenuItem(kToolsMenu, kMinimisationItem);
  const std::string second = WaitForTotalsLine(user + "/1a0q.E2", 600);
  ASSERT_NE(second, "") << "no report after the minimisation";
  const double after = TotalOf(second);
  EXPECT_TRUE(std::isfinite(after)) << second;
  EXPECT_LT(after, before - 100) << first << "\n" << second;
  ASSERT_TRUE(CloseReportWindow(user + "/1a0q.E2")) << "the report's window did not open or close";
  image = AlignImageWhen([&](const WindowImage &i) { return TotalPixels(i) != shown; });
  EXPECT_NE(TotalPixels(image), shown) << "the plot still shows the total from before the minimisation";

  EXPECT_EQ(QuitFromFileMenu(run), 0);
}

}  // namespace
