// The measuring and label tools, the user-label table and the prompt band.
#include <gtest/gtest.h>
#include <malloc.h>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>
#include "HeadlessTest.h"
#include "Events.h"
#include "Windows.h"
#include "building/groupedit.h"
#include "building/torsiontool.h"
#include "model/distance.h"
#include "model/geometry.h"
#include "model/load.h"
#include "model/textutil.h"
#include "display/colours.h"
#include "model/layers.h"
#include "model/session.h"
#include "model/settings.h"
#include "shell/measure.h"
#include "shell/picking.h"
#include "shell/pickstate.h"
#include "support/loading.h"
#include "support/peptides.h"
#include "windows/messages.h"
#include "windows/toolwindow.h"
#include "windows/windowslots.h"

namespace {

class Measure : public testing::Test {
 protected:
  void SetUp() override {
    HeadlessReset();
    ResetForLoading();
    ResetHeadlessDialogs();
    layer = NewTestLayer();
    strcpy(layerTable[layer].name, "1ubq");
    int g = AddTestGroup(layer, "LYS", 'K', 5, kGroupShown);
    const char *names[] = {" N", " CA", " C", " O", " CB"};
    for (int a = 0; a < 5; a++) SetTestAtom(layer, g, a, {a * 1.5, a * 0.25, 0}, names[a], "C", "C");
    strcpy(layerTable[layer].groups[g]->number, "48");
    labelDecimals = 2;
  }
  void TearDown() override { CloseLoadedLayers(); }
  // The tool's step with slot pickStage holding p (atom a of group 0, -1 a table hydrogen).
  void Pick(void (*tool)(), Point3D p, int a = 0, short inLayer = 0) {
    pickSlots[pickStage] = PickSlot{inLayer, p, 0, int16_t(a)};
    tool();
  }
  std::string Label(int i) { return layerTable[layer].labels[i].text; }
  short layer;
};

TEST_F(Measure, DistanceLabelsTheTwoAtomsAndStartsOver) {
  MeasureDistanceTool();
  EXPECT_EQ(kPickDistance, pickMode);
  EXPECT_STREQ("Pick one atom (or hit 'esc')", promptText);
  Pick(MeasureDistanceTool, {0, 0, 0});
  EXPECT_STREQ("Pick 2nd atom", promptText);
  redrawFlags = 0;
  Pick(MeasureDistanceTool, {3, 4, 0});
  EXPECT_EQ(" 5.00 \x81", Label(0));
  EXPECT_EQ(0, pickStage);
  EXPECT_EQ(kPickDistance, pickMode);
  EXPECT_STREQ("Pick 1st atom (or hit 'esc')", promptText);
  EXPECT_EQ(0x801u, redrawFlags);
  // The same atom twice is a distance of 0.
  Pick(MeasureDistanceTool, {1, 1, 1});
  Pick(MeasureDistanceTool, {1, 1, 1});
  EXPECT_EQ(" 0.00 \x81", Label(1));
}

TEST_F(Measure, AngleAtTheCentreAtomRefusesArmsWithoutLength) {
  MeasureAngleTool();
  EXPECT_STREQ("Pick center atom (or hit 'esc')", promptText);
  Pick(MeasureAngleTool, {1, 1, 0});
  int beeps = HeadlessBeepCount();
  Pick(MeasureAngleTool, {1, 1, 0});  // on the centre: refused
  EXPECT_EQ(beeps + 1, HeadlessBeepCount());
  EXPECT_EQ(1, pickStage);
  Pick(MeasureAngleTool, {3, 1, 0});
  EXPECT_STREQ("Pick 3rd atom", promptText);
  Pick(MeasureAngleTool, {1, 1, 0});  // the third on the centre too
  EXPECT_EQ(2, pickStage);
  EXPECT_EQ(0, layerTable[layer].labelCount);
  Pick(MeasureAngleTool, {1, 4, 0});
  ASSERT_EQ(1, layerTable[layer].labelCount);
  EXPECT_EQ(" 90.00 \xA1", Label(0));
  const MeasureLabel &m = layerTable[layer].labels[0];
  EXPECT_NEAR(1 + 0.35 * 2, m.first.x, 1e-12);   // 35% along each arm
  EXPECT_NEAR(1 + 0.35 * 3, m.second.y, 1e-12);
  EXPECT_STREQ("Pick center atom (or hit 'esc')", promptText);
  EXPECT_EQ(0, pickStage);
}

// A fixed geometry whose answers are known without the program: the angle
// at the origin between an arm of 2 A along x and one of 3 A at theta from it
// in the xy plane is theta; the torsion of (1, 0, 0), the origin, (0, 0, 1.5)
// and a fourth atom turned by theta about z from the first (1.2 A off the
// axis, at z 1.5) is theta, by the sign gemmi and the IUPAC rule give.
TEST_F(Measure, AngleAndTorsionOfAFixedGeometryAreTheOnesWorkedOutByHand) {
  for (double theta : {30.0, 120.0, 175.0}) {
    pickStage = kNoPick;
    MeasureAngleTool();
    const double r = DegToRad(theta);
    Pick(MeasureAngleTool, {0, 0, 0});
    Pick(MeasureAngleTool, {2, 0, 0});
    Pick(MeasureAngleTool, {3 * std::cos(r), 3 * std::sin(r), 0});
    char text[32];
    RealToText(theta, text, 2);
    ASSERT_GT(layerTable[layer].labelCount, 0);
    EXPECT_EQ(" " + std::string(text) + " \xA1", Label(layerTable[layer].labelCount - 1)) << theta;
  }
  Point3D *p = GroupAtoms(layerTable[layer].groups[0]);
  for (double theta : {-60.0, 150.0, 95.0}) {
    const double r = DegToRad(theta);
    p[0] = {1, 0, 0};
    p[1] = {0, 0, 0};
    p[2] = {0, 0, 1.5};
    p[3] = {1.2 * std::cos(r), 1.2 * std::sin(r), 1.5};
    pickStage = kNoPick;
    MeasureTorsionTool();
    for (int a = 0; a < 4; a++) Pick(MeasureTorsionTool, p[a], a);
    char text[32];
    RealToText(theta, text, 2);
    EXPECT_EQ(std::string(text) + " \xA1", messageLine) << theta;
  }
}

TEST_F(Measure, TorsionAtomsMustShareTheLayerAndStandAPartFromTheFirst) {
  short other = NewTestLayer();
  MeasureTorsionTool();
  EXPECT_EQ(kPickTorsion, pickMode);
  EXPECT_EQ(1, pickOption);
  Pick(MeasureTorsionTool, {0, 0, 0});
  Pick(MeasureTorsionTool, {1.5, 0, 0}, 1);
  EXPECT_STREQ("Pick 3rd atom", promptText);
  Pick(MeasureTorsionTool, {5, 5, 5}, 2, other);  // another layer
  EXPECT_EQ(2, pickStage);
  Pick(MeasureTorsionTool, {0.05, 0.05, 0}, 2);   // within 0.1 A of the first
  EXPECT_EQ(2, pickStage);
  Pick(MeasureTorsionTool, {0.1, 0, 0}, 2);       // exactly 0.1 A: taken
  EXPECT_EQ(3, pickStage);
  EXPECT_STREQ("Pick 4rd atom", promptText);
}

TEST_F(Measure, TorsionIsReadFromTheAtomsAsTheyAreNowWithLabelDecimals) {
  Point3D *p = GroupAtoms(layerTable[layer].groups[0]);
  p[0] = {1, 0, 0};
  p[1] = {0, 0, 0};
  p[2] = {0, 1, 0};
  const Point3D picked = {9, 9, 9}, now = {0, 1, 1};
  const double want = DihedralAngle(p[0], p[1], p[2], now);
  ASSERT_NEAR(90, std::fabs(want), 1e-9);
  for (uint16_t decimals : {1, 2, 3}) {
    labelDecimals = decimals;
    pickStage = kNoPick;
    MeasureTorsionTool();
    for (int a = 0; a < 3; a++) Pick(MeasureTorsionTool, p[a], a);
    EXPECT_EQ(3, pickStage);
    // The fourth atom has moved since it was picked: its place now counts.
    p[3] = now;
    Pick(MeasureTorsionTool, picked, 3);
    char text[32];
    RealToText(want, text, short(decimals));
    EXPECT_EQ(std::string(text) + " \xA1", messageLine);
    EXPECT_EQ(0, pickStage);
    EXPECT_STREQ("Pick 1st atom (or hit 'esc')", promptText);
    EXPECT_EQ(0, layerTable[layer].labelCount);
  }
}

TEST_F(Measure, LabelNamesTheAtomAfterTheFirstColon) {
  LabelAtomTool();
  EXPECT_EQ(kPickLabel, pickMode);
  Pick(LabelAtomTool, {1, 2, 3}, 1);
  EXPECT_STREQ("1ubq(A): LYS48  CA ", messageLine);
  EXPECT_EQ(" LYS48  CA ", Label(0));
  EXPECT_EQ(0, pickStage);
  Pick(LabelAtomTool, {1, 2, 3}, -1);  // a hydrogen of the table
  EXPECT_EQ(" LYS48 H", Label(1));
  // A colon in the layer name moves the cut; the label keeps 15 characters.
  strcpy(layerTable[layer].name, "a:very long layer name");
  Pick(LabelAtomTool, {1, 2, 3}, 1);
  EXPECT_EQ("very long layer", Label(2));
}

TEST_F(Measure, TheLabelTableGrowsByThirtyTwoWhenTheCountReaches31) {
  Point3D p = {0, 0, 0};
  auto capacity = [&] { return malloc_usable_size(layerTable[layer].labels) / sizeof(MeasureLabel); };
  for (int i = 0; i < 100; i++) {
    if (i == 31) EXPECT_LT(capacity(), 63u);  // room for 32 until the 32nd label
    if (i == 32) EXPECT_GE(capacity(), 63u);  // which enlarged it to 63
    char text[32];
    snprintf(text, sizeof text, "n: %d", i);
    ASSERT_EQ(0, AddMeasureLabel(layer, text, p, p));
  }
  ASSERT_EQ(100, layerTable[layer].labelCount);
  for (int i = 0; i < 100; i++) EXPECT_EQ(" " + std::to_string(i), Label(i));
}

TEST_F(Measure, TextWithoutAColonIsKeptWhole) {
  AddMeasureLabel(layer, "plain", {0, 0, 0}, {0, 0, 0});
  EXPECT_EQ("plain", Label(0));
}

// A measure goes with the atoms it measured: turning the whole layer keeps
// every label and the torsion line; an atom that moved by itself (a rotamer,
// a torsion turn) takes its measures with it, and a residue retyped by a
// mutation the label naming its atom.
TEST_F(Measure, MeasuresGoWithTheAtomsTheyMeasured) {
  Point3D *p = GroupAtoms(layerTable[layer].groups[0]);
  const Point3D places[5] = {{1, 0, 0}, {0, 0, 0}, {0, 1, 0}, {1, 1, 1}, {0, 1.5, 1.5}};
  for (int a = 0; a < 5; a++) p[a] = places[a];
  auto measure = [&](void (*tool)(), std::initializer_list<int> atoms) {
    pickStage = kNoPick;
    tool();
    for (int a : atoms) Pick(tool, p[a], a);
  };
  measure(MeasureDistanceTool, {1, 2});  // CA-C: the backbone
  measure(MeasureDistanceTool, {1, 4});  // CA-CB
  measure(MeasureAngleTool, {1, 0, 2});
  measure(MeasureAngleTool, {1, 0, 4});
  measure(LabelAtomTool, {1});
  measure(MeasureTorsionTool, {0, 1, 2, 4});
  ASSERT_EQ(5, layerTable[layer].labelCount);
  const std::string torsion = messageLine;
  ASSERT_FALSE(torsion.empty());
  auto labels = [&] {
    std::string all;
    for (int i = 0; i < layerTable[layer].labelCount; i++) all += Label(i) + "|";
    return all;
  };
  const std::string before = labels();

  TurnEveryLayer(20, 30, 10);
  ASSERT_GT(SquaredDistance(p[1], places[1]) + SquaredDistance(p[2], places[2]), 0.01) << "nothing turned";
  redrawFlags = 0;
  DropStaleMeasures();
  EXPECT_EQ(before, labels()) << "turning the layer dropped a measure";
  EXPECT_EQ(torsion, messageLine);
  EXPECT_EQ(0u, redrawFlags);

  p[4].x += 1;  // CB placed elsewhere
  DropStaleMeasures();
  ASSERT_EQ(3, layerTable[layer].labelCount) << labels();
  EXPECT_EQ(Label(0), before.substr(0, before.find('|')));
  EXPECT_EQ(" LYS48  CA ", Label(2));
  EXPECT_STREQ("", messageLine) << "the torsion through CB stayed";
  EXPECT_EQ(0x801u, redrawFlags);

  strcpy(layerTable[layer].groups[0]->name, "ALA");
  DropStaleMeasures();
  EXPECT_EQ(2, layerTable[layer].labelCount) << "the label naming LYS48 stayed on an alanine";
}

// Labels name their atoms by layer and group, also in other layers than
// their own: a group removed before a measured one moves the label's atom
// down with it; closing an earlier layer moves them down with their layer,
// and a distance to an atom of the closed layer goes.
TEST_F(Measure, LabelsFollowTheirLayersAndGroups) {
  const short b = NewTestLayer(), c = NewTestLayer();
  for (short l : {b, c})
    for (int g = 0; g < 2; g++) {
      AddTestGroup(l, "GLY", 'G', 4, kGroupShown);
      for (int a = 0; a < 4; a++) SetTestAtom(l, g, a, {double(a), double(g), double(5 * l)}, " CA ", "C", "C");
    }
  auto atom = [](short l, uint16_t g, int16_t a) {
    return PickSlot{l, GroupAtoms(layerTable[l].groups[g])[a], g, a};
  };
  const std::pair<PickSlot, PickSlot> distances[] = {
      {atom(c, 0, 0), atom(b, 1, 2)}, {atom(c, 0, 0), atom(layer, 0, 1)}, {atom(c, 1, 0), atom(c, 1, 3)}};
  for (const auto &d : distances) {
    pickSlots[0] = d.first;
    pickSlots[1] = d.second;
    ASSERT_EQ(0, AddMeasureLabel(c, "d: x", d.first.position, d.second.position, pickSlots, 2));
  }
  RemoveGroups(b, 0, 1);
  DropStaleLabels();
  ASSERT_EQ(3, layerTable[c].labelCount) << "a label did not follow its group";
  EXPECT_EQ(0, layerTable[c].labels[0].atoms[1].group);

  ASSERT_EQ(0, layer);
  RemoveLayer(layer);
  DropStaleLabels();
  const Layer &moved = layerTable[c - 1];
  ASSERT_EQ(2, moved.labelCount) << "the distance to the closed layer stayed, or another went";
  EXPECT_EQ(c - 1, moved.labels[0].atoms[0].layer);
  EXPECT_EQ(b - 1, moved.labels[0].atoms[1].layer);
  EXPECT_EQ(c - 1, moved.labels[1].atoms[1].layer);
}

TEST_F(Measure, SigmaMessageHasTwoDecimals) {
  redrawFlags = 0;
  ShowSigmaMessage(1.456);
  EXPECT_STREQ("sigma: 1.46", messageLine);
  EXPECT_EQ(0x800u, redrawFlags);
}

class PromptBand : public Measure {
 protected:
  void SetUp() override {
    Measure::SetUp();
    UpdateColorIndices();
    Rect r = {100, 100, 160, 820};
    toolbarSlot.window = NewCWindow(nullptr, &r, (ConstStr255Param) "\4Tool", true, noGrowDocProc, WindowPtr(-1), false, 0);
    Present();
  }
  // What is drawn reaches the host when events are polled.
  void Present() {
    EventRecord e;
    GetNextEvent(everyEvent, &e);
  }
  void TearDown() override {
    DisposeWindow(toolbarSlot.window);
    toolbarSlot.window = nullptr;
    Measure::TearDown();
  }
};

// The rotamer and torsion lines (0x100, 0x200) stay asked for: their
// servers come after the band's drawing by the tool window.
TEST_F(PromptBand, DrawsBothLinesOnGreyAndClearsOnlyItsOwnRedrawBit) {
  strcpy(promptText, "Pick 2nd atom");
  strcpy(messageLine, "1.50 \xA1");
  redrawFlags = 0x1 | 0x100 | 0x200 | 0x800;
  DrawPromptArea();
  Present();
  EXPECT_EQ(0x1u | 0x100u | 0x200u, redrawFlags);
  WindowPtr w = toolbarSlot.window;
  EXPECT_EQ(0xC0C0C0u, HeadlessPixel(w, 194, 40));  // prompt rectangle, right of the text
  EXPECT_EQ(0xC0C0C0u, HeadlessPixel(w, 714, 40));  // message rectangle
  auto inked = [&](short left, short right) {
    int n = 0;
    for (short h = left; h < right; h++)
      for (short v = 39; v < 51; v++) n += HeadlessPixel(w, h, v) != 0xC0C0C0u;
    return n;
  };
  EXPECT_GT(inked(43, 120), 0);   // the prompt text
  EXPECT_GT(inked(223, 280), 0);  // the message text
  EXPECT_EQ(0, inked(300, 700));
}

TEST_F(PromptBand, DrawsTheMutationArrowsWhileAMutationIsOpen) {
  messageLine[0] = 0;
  mutationActive = 1;
  DrawPromptArea();
  Present();
  mutationActive = 0;
  WindowPtr w = toolbarSlot.window;
  EXPECT_NE(0xC0C0C0u, HeadlessPixel(w, 373, 42));  // the left arrow's tip
  EXPECT_NE(0xC0C0C0u, HeadlessPixel(w, 376, 46));  // its longest stroke
  EXPECT_NE(0xC0C0C0u, HeadlessPixel(w, 392, 43));  // the right arrow's tip
  EXPECT_EQ(0xC0C0C0u, HeadlessPixel(w, 373, 46));
}

// The mutation and torsion tools draw their arrows in the message band: the
// line's text steps over them whole and leaves their columns to them.
TEST_F(PromptBand, TheMessageTextStepsOverTheToolArrows) {
  struct Case {
    const char *tool;
    uint8_t *open;
    short left, right;  // the arrows' columns
  } cases[] = {{"mutation", &mutationActive, 369, 397}, {"torsion", &torsionToolActive, 401, 429}};
  WindowPtr w = toolbarSlot.window;
  auto band = [&](short left, short right) {
    std::vector<UInt32> pixels;
    for (short h = left; h < right; h++)
      for (short v = 39; v < 51; v++) pixels.push_back(HeadlessPixel(w, h, v));
    return pixels;
  };
  auto inked = [&](short left, short right) {
    int n = 0;
    for (UInt32 p : band(left, right)) n += p != 0xC0C0C0u;
    return n;
  };
  torsionChiCount = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.tool);
    *c.open = 1;
    messageLine[0] = 0;
    DrawPromptArea();
    Present();
    const std::vector<UInt32> arrowsAlone = band(c.left, c.right);
    strcpy(messageLine, "rotamer 12/16  score: -2  prob: 0.12 for c/h");
    DrawPromptArea();
    Present();
    *c.open = 0;
    EXPECT_EQ(band(c.left, c.right), arrowsAlone) << "the text runs into the arrows";
    EXPECT_GT(inked(c.right, 700), 0) << "the text goes on after the arrows";
    EXPECT_GT(inked(223, c.left), 0);
  }
}

TEST_F(PromptBand, TheAngstromAndDegreeSignsAreDrawn) {
  WindowPtr w = toolbarSlot.window;
  auto inked = [&](const char *text) {
    messageLine[0] = 0;
    strcpy(messageLine, text);
    DrawPromptArea();
    Present();
    int n = 0;
    for (short h = 223; h < 240; h++)
      for (short v = 39; v < 51; v++) n += HeadlessPixel(w, h, v) != 0xC0C0C0u;
    return n;
  };
  EXPECT_GT(inked("\x81"), 0);
  EXPECT_GT(inked("\xA1"), 0);
  EXPECT_NE(inked("\x81"), inked("\xA1"));
}

TEST_F(Measure, ATorsionAtomThatWentMissingGivesNoTorsion) {
  Point3D *p = GroupAtoms(layerTable[layer].groups[0]);
  MeasureTorsionTool();
  for (int a = 0; a < 3; a++) Pick(MeasureTorsionTool, p[a], a);
  Point3D picked = p[4];
  p[4] = MissingPoint();
  Pick(MeasureTorsionTool, picked, 4);
  EXPECT_STREQ("999.999 \xA1", messageLine);
}

TEST(PromptBandClosed, DrawsNothingWithoutTheToolWindow) {
  toolbarSlot.window = nullptr;
  redrawFlags = 0x800;
  DrawPromptArea();
  EXPECT_EQ(0x800u, redrawFlags);
}

}  // namespace
