// The Ramachandran plot window on the headless host: the point table, the
// drawing, the residue under the pointer, the live phi/psi drag (read back
// through the Ramachandran values file) and the TGA picture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "Events.h"
#include "HeadlessTest.h"
#include "Windows.h"
#include "building/backbone.h"
#include "model/layers.h"
#include "model/rama.h"
#include "model/selection.h"
#include "model/session.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "model/torsions.h"
#include "shell/commands/ramaclick.h"
#include "shell/drag.h"
#include "shell/menus.h"
#include "shell/undo.h"
#include "support/fixtures.h"
#include "support/layer_state.h"
#include "windows/ramawindow.h"
#include "windows/textwindows.h"
#include "windows/windowslots.h"

namespace {

class RamaWindow : public testing::Test {
 protected:
  void SetUp() override {
    folder = ResetLayerState("ramawindow");
    ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
    for (short slot = 0; slot < kTextWindowCount; slot++) CloseTextWindow(slot);  // the load's log
    for (int g = 0; g < layerTable[0].groupCount; g++) layerTable[0].groups[g]->flags |= kGroupSelected;
    controlLayer = 0;
    ramaIgnoreGly = ramaIgnorePro = 0;
    ramaBlackBackground = 0;
    ramaWindowSlot.rect = {0, 0, 440, 440};  // a plot area of 360 x 360: one pixel per degree
    ramaWindowSlot.savedTop = 60;
    ramaWindowSlot.savedLeft = 40;
    ASSERT_EQ(OpenRamaWindow(0), 0);
  }
  void TearDown() override {
    DisposeWindowRef(&ramaWindowSlot);
    FreeRamaPlotPoints();
  }
  // The press as the event loop takes it before the plot tracks it.  (Every
  // poll of the pointer advances the test clock by a tick: the drag's moves
  // are scheduled after the hit test's look at every point.)
  void Press(Point where) {
    HeadlessMoveMouse(where);
    HeadlessMouseDown(where);
    EventRecord e;
    GetNextEvent(mDownMask, &e);
  }
  Point Global(short x, short y) {
    HeadlessWindowState s;
    HeadlessGetWindow(ramaWindowSlot.window, &s);
    return Point{short(s.content.top + y), short(s.content.left + x)};
  }
  UInt32 Pixel(short x, short y) {
    WindowPtr w = ramaWindowSlot.window;
    return w->pixels[size_t(y - w->pixBounds.top) * size_t(w->rowPixels) + size_t(x - w->pixBounds.left)] & 0xFFFFFF;
  }
  // The first selected amino acid inside the chain with both angles.
  uint16_t SomeResidue(uint16_t from) {
    for (uint16_t g = from; g < layerTable[0].groupCount; g++) {
      double phi, psi;
      GetPhiPsi(0, g, &phi, &psi);
      if (phi < 999 && psi < 999 && layerTable[0].groups[g]->code != 'G') return g;
    }
    return 0;
  }
  // phi and psi of the residue numbered number, read from the values file.
  bool ReadBack(const std::string &number, double *phi, double *psi) {
    std::string path = folder + "/values.txt";
    for (int g = 0; g < layerTable[0].groupCount; g++)
      if (std::string(layerTable[0].groups[g]->number) != number) layerTable[0].groups[g]->flags &= ~kGroupSelected;
    if (WritePhiPsiTable(0, path.c_str()) != 0) return false;
    std::ifstream in(path);
    std::string line;
    if (!std::getline(in, line)) return false;
    std::istringstream fields(line);
    std::string name, residue, ss, omega, a, b;
    std::getline(fields, name, '\t');
    std::getline(fields, residue, '\t');
    std::getline(fields, ss, '\t');
    std::getline(fields, omega, '\t');
    std::getline(fields, a, '\t');
    std::getline(fields, b, '\t');
    *phi = atof(a.c_str());
    *psi = atof(b.c_str());
    return true;
  }
  std::string folder;
};

TEST_F(RamaWindow, PlotPointsFollowTheAnglesOverTheFrame) {
  struct {
    double phi, psi;
    int w, h;
    int16_t x, y;
  } cases[] = {{-180, 180, 360, 360, 40, 40},   {0, 0, 360, 360, 220, 220},   {180, -180, 360, 360, 400, 400},
               {-60, -45, 220, 220, 113, 177},  {999.999, 10, 360, 360, -1, 210}, {10, 999.999, 360, 360, 230, -1}};
  for (const auto &c : cases) {
    int16_t x, y;
    RamaPlotPoint(c.phi, c.psi, c.w, c.h, &x, &y);
    EXPECT_EQ(x, c.x) << c.phi << " " << c.psi;
    EXPECT_EQ(y, c.y) << c.phi << " " << c.psi;
  }
  // Every group of the layer has its entry, from its own angles.
  ASSERT_EQ(ramaPlotPointCount, layerTable[0].groupCount);
  for (uint16_t g = 0; g < ramaPlotPointCount; g++) {
    double phi, psi;
    GetPhiPsi(0, g, &phi, &psi);
    int16_t x, y;
    RamaPlotPoint(phi, psi, 360, 360, &x, &y);
    EXPECT_EQ(ramaPlotPoints[2 * g], x) << g;
    EXPECT_EQ(ramaPlotPoints[2 * g + 1], y) << g;
  }
  EXPECT_EQ(ramaPlotPoints[0], -1) << "the first residue has no phi";
}

TEST_F(RamaWindow, TheSelectedResiduesAreDrawnAndTheOthersLeftOut) {
  const uint16_t g = SomeResidue(10), other = SomeResidue(g + 1);
  const short x = ramaPlotPoints[2 * g], y = ramaPlotPoints[2 * g + 1];
  const short ox = ramaPlotPoints[2 * other], oy = ramaPlotPoints[2 * other + 1];
  layerTable[0].groups[other]->flags &= ~kGroupSelected;
  // Away from the frame, the axes and the zones, and from the other point.
  DrawRamaPlot(0, ramaPlotPoints, true);
  EXPECT_NE(Pixel(x, y), 0xFFFFFFu) << "the centre of its plus sign";
  if (std::abs(ox - x) > 3 || std::abs(oy - y) > 3) EXPECT_EQ(Pixel(ox, oy), 0xFFFFFFu) << "not selected";
  // The title names the window.
  HeadlessWindowState s;
  HeadlessGetWindow(ramaWindowSlot.window, &s);
  EXPECT_STREQ(s.title, "Ramachandran Plot");
}

TEST_F(RamaWindow, ThePointerOverAPointFindsItsResidue) {
  const uint16_t g = SomeResidue(20);
  const short x = ramaPlotPoints[2 * g], y = ramaPlotPoints[2 * g + 1];
  HeadlessMoveMouse(Global(short(x + 1), short(y - 1)));
  EXPECT_EQ(FindRamaPoint(0, ramaPlotPoints), short(g));
  HeadlessMoveMouse(Global(5, 430));
  EXPECT_EQ(FindRamaPoint(0, ramaPlotPoints), -1);
}

TEST_F(RamaWindow, ADragSetsPhiAndPsiOfTheResidueAndKeepsTheUndoState) {
  const uint16_t g = SomeResidue(30);
  const std::string number = layerTable[0].groups[g]->number;
  double phi0, psi0;
  GetPhiPsi(0, g, &phi0, &psi0);
  const short x = ramaPlotPoints[2 * g], y = ramaPlotPoints[2 * g + 1];
  undoKind = 0;
  redoKind = 3;
  // phi -120, psi 130: x = 60 + 40, y = 50 + 40 on a 360-pixel plot.
  Press(Global(x, y));
  UInt32 t = TickCount();
  HeadlessSchedule(t + 1000, HeadlessInput{HeadlessInput::kMove, Global(80, 70), 0, 0, 0});
  HeadlessSchedule(t + 1100, HeadlessInput{HeadlessInput::kMove, Global(100, 90), 0, 0, 0});
  HeadlessSchedule(t + 1200, HeadlessInput{HeadlessInput::kMouseUp, Global(100, 90), 0, 0, 0});
  TrackRamaClick(0, ramaPlotPoints, false);
  double phi, psi;
  ASSERT_TRUE(ReadBack(number, &phi, &psi));
  EXPECT_NEAR(phi, -120, 0.01);
  EXPECT_NEAR(psi, 130, 0.01);
  EXPECT_EQ(ramaPlotPoints[2 * g], 100);
  EXPECT_EQ(ramaPlotPoints[2 * g + 1], 90);
  EXPECT_EQ(undoKind, 5);
  EXPECT_EQ(redoKind, 0);
  EXPECT_EQ(torsionUndoState.layer, 0);
  EXPECT_EQ(torsionUndoState.group, g);
  EXPECT_EQ(torsionUndoState.omega, 999.99);
  EXPECT_NEAR(torsionUndoState.phi, phi0, 1e-9);
  EXPECT_NEAR(torsionUndoState.psi, psi0, 1e-9);
}

TEST_F(RamaWindow, WithTheZeroKeyHeldOnlyPsiFollows) {
  const uint16_t g = SomeResidue(40);
  double phi0, psi0;
  GetPhiPsi(0, g, &phi0, &psi0);
  const short x = ramaPlotPoints[2 * g], y = ramaPlotPoints[2 * g + 1];
  HeadlessKeyDown('0', kKeyCodePsi);
  Press(Global(x, y));
  UInt32 t = TickCount();
  HeadlessSchedule(t + 1000, HeadlessInput{HeadlessInput::kMove, Global(300, 100), 0, 0, 0});
  HeadlessSchedule(t + 1100, HeadlessInput{HeadlessInput::kMouseUp, Global(300, 100), 0, 0, 0});
  TrackRamaClick(0, ramaPlotPoints, false);
  HeadlessKeyUp('0', kKeyCodePsi);
  double phi, psi;
  GetPhiPsi(0, g, &phi, &psi);
  EXPECT_NEAR(phi, phi0, 1e-6);
  EXPECT_NEAR(psi, 120, 1e-6);
  EXPECT_EQ(ramaPlotPoints[2 * g], x) << "the point moves only vertically";
}

TEST_F(RamaWindow, APressBesideEveryPointBeepsAndChangesNothing) {
  undoKind = 0;
  int beeps = HeadlessBeepCount();
  Press(Global(5, 430));
  HeadlessSchedule(TickCount() + 1000, HeadlessInput{HeadlessInput::kMouseUp, Global(5, 430), 0, 0, 0});
  TrackRamaClick(0, ramaPlotPoints, false);
  EXPECT_EQ(HeadlessBeepCount(), beeps + 1);
  EXPECT_EQ(undoKind, 0);
}

// Another current layer is plotted from its own table, never from the
// table of the layer plotted before.
TEST_F(RamaWindow, ThePlotFollowsTheCurrentLayer) {
  ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
  for (short slot = 0; slot < kTextWindowCount; slot++) CloseTextWindow(slot);
  const uint16_t g = SomeResidue(20);
  HeadlessMoveMouse(Global(ramaPlotPoints[2 * g], ramaPlotPoints[2 * g + 1]));
  controlLayer = 1;
  EXPECT_EQ(FindRamaPoint(1, ramaPlotPoints), -1) << "layer 0's table";
  RedrawRamaWindow();
  EXPECT_EQ(ramaPlotLayer, 1);
  EXPECT_EQ(ramaPlotPointCount, layerTable[1].groupCount);
  controlLayer = 0;
}

// The open plot shows the angles the layer has after each command that turns
// them: Set Omega/Phi/Psi, the Undo of a drag, and Wind > Ramachandran Plot
// after angles set by a command that does not tell the plot (the routine
// Set Omega/Phi/Psi and the Undo share).  Each case turns residues 71-75.
TEST_F(RamaWindow, ThePointsShowTheAnglesOfTheLayerAfterEachCommand) {
  const uint16_t first = AminoAcidNumbered(71), last = AminoAcidNumbered(75);
  auto selectTheFive = [&] {
    SelectNone(0, 0);
    SelectGroupIndexRange(0, first, last);
  };
  struct Case {
    const char *name;
    std::function<void()> run;
  };
  const Case cases[] = {
      {"Set Omega/Phi/Psi > Helix",
       [&] {
         selectTheFive();
         HandleSetPhiPsiMenu(1);
       }},
      {"Set Omega/Phi/Psi > Strand",
       [&] {
         selectTheFive();
         HandleSetPhiPsiMenu(2);
       }},
      {"Undo of a drag",
       [&] {
         const short x = ramaPlotPoints[2 * first + 2], y = ramaPlotPoints[2 * first + 3];
         Press(Global(x, y));
         const UInt32 t = TickCount();
         HeadlessSchedule(t + 1000, HeadlessInput{HeadlessInput::kMove, Global(300, 300), 0, 0, 0});
         HeadlessSchedule(t + 1100, HeadlessInput{HeadlessInput::kMouseUp, Global(300, 300), 0, 0, 0});
         TrackRamaClick(0, ramaPlotPoints, false);
         ASSERT_EQ(undoKind, 5);
         UndoLastAction();
       }},
      {"Wind > Ramachandran Plot",
       [&] {
         selectTheFive();
         SetPhiPsiOmega(0, -80, 150, 180);
         HandleWindowMenu(6);
       }},
  };
  int w, h;
  RamaPlotArea(&w, &h);
  for (const Case &c : cases) {
    double before[2];
    GetPhiPsi(0, uint16_t(first + 1), &before[0], &before[1]);
    c.run();
    if (HasFatalFailure()) return;
    double phi, psi;
    GetPhiPsi(0, uint16_t(first + 1), &phi, &psi);
    ASSERT_TRUE(phi != before[0] || psi != before[1]) << c.name << ": no angle turned";
    ASSERT_TRUE(ramaWindowSlot.window) << c.name;
    ASSERT_EQ(ramaPlotPointCount, layerTable[0].groupCount) << c.name;
    for (uint16_t g = 0; g < ramaPlotPointCount; g++) {
      GetPhiPsi(0, g, &phi, &psi);
      int16_t x, y;
      RamaPlotPoint(phi, psi, w, h, &x, &y);
      EXPECT_EQ(ramaPlotPoints[2 * g], x) << c.name << ", residue " << layerTable[0].groups[g]->number;
      EXPECT_EQ(ramaPlotPoints[2 * g + 1], y) << c.name << ", residue " << layerTable[0].groups[g]->number;
    }
  }
}

TEST_F(RamaWindow, ThePictureIsATgaFileOfThePlot) {
  std::string path = folder + "/plot.tga";
  ASSERT_EQ(SaveRachaPict(path.c_str()), 0);
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.size(), size_t(18 + 440 * 440 * 3));
  EXPECT_EQ(bytes[2], 2);
  EXPECT_EQ(bytes[12] | (bytes[13] << 8), 440);
  EXPECT_EQ(bytes[14] | (bytes[15] << 8), 440);
  EXPECT_EQ(bytes[16], 24);
  // The frame's top edge at phi 110 is black, the margin above it white.
  const size_t corner = 18 + (size_t(40) * 440 + 330) * 3, margin = 18 + (size_t(30) * 440 + 200) * 3;
  EXPECT_EQ(bytes[corner] + bytes[corner + 1] + bytes[corner + 2], 0);
  EXPECT_EQ(bytes[margin] + bytes[margin + 1] + bytes[margin + 2], 3 * 255);
}

}  // namespace
