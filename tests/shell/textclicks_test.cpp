// Clicks on text-window lines: the residue named in a line, the operator of a
// symmetry line, cell moves, the CRYST1 cell, and the refusals that leave the
// layers alone.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "HeadlessTest.h"
#include "model/layers.h"
#include "model/records.h"
#include "model/session.h"
#include "model/settings.h"
#include "model/textutil.h"
#include "shell/commands/textclicks.h"
#include "shell/menus.h"
#include "support/dialogs.h"
#include "support/fixtures.h"
#include "support/layer_state.h"
#include "support/peptides.h"
#include "windows/messages.h"
#include "windows/textwindows.h"
#include "windows/windowslots.h"

namespace {

class TextClicks : public testing::Test {
 protected:
  void SetUp() override { folder = ResetLayerState("textclicks"); }
  void TearDown() override {
    for (short slot = 0; slot < kTextWindowCount; slot++) CloseTextWindow(slot);
    textWindowCount = 0;
    for (MapSlot &m : mapSlots) memset(m.cell, 0, sizeof m.cell);
  }
  // 1ubq loaded, its log window closed and the cell its CRYST1 line gave
  // forgotten.
  void LoadUbiquitin() {
    ASSERT_EQ(LoadForTest(FixturePath("1ubq.pdb")), 1);
    for (short slot = 0; slot < kTextWindowCount; slot++) CloseTextWindow(slot);
    memset(mapSlots[currentMapSlot].cell, 0, sizeof mapSlots[currentMapSlot].cell);
  }
  // Opens text in a new text window; its slot.
  short OpenText(const std::string &name, const std::string &text) {
    std::string path = folder + "/" + name;
    FILE *f = fopen(path.c_str(), "wb");
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
    EXPECT_EQ(OpenTextWindow(path.c_str()), 0);
    return TextWindowSlot(FrontWindow());
  }
  // A click on line i of the window, in its middle.
  void ClickLine(short slot, int32_t i) {
    TextWindowClick(slot, 20, short((i - textFiles[slot].firstVisible) * kTextLineHeight + 5));
  }
  std::string folder;
};

TEST_F(TextClicks, TheFirstAminoAcidFollowedByANumberNamesTheGroup) {
  short l = NewTestLayer();
  AddUniformPeptide(l, "AGKE", {-60, -45, 180});
  const char *numbers[] = {"-12", "3", "12", "40"};
  for (int g = 0; g < 4; g++) snprintf(layerTable[l].groups[g]->number, 8, "%s", numbers[g]);
  struct {
    const char *line;
    int32_t group;
  } cases[] = {
      {"GLU-12 is negative", 0}, {"the LYS 3 side chain", 1}, {"GLU12", 2},      {"LYS 3 then ALA 40", 3},
      {"ALA alone", -1},         {"LYS 77", -1},              {"HOH 12", -1},    {"", -1},
  };
  // Names are tried in the order of the residue table, not of the line.
  for (const auto &c : cases) EXPECT_EQ(FindResidueToken(c.line, l), c.group) << c.line;
}

TEST_F(TextClicks, TheOperatorOfALineIsFoundBetweenItsCommas) {
  struct {
    const char *line;
    const char *op;  // null: no operator
  } cases[] = {
      {"-X,Y+1/2,-Z", "-X,Y+1/2,-Z"},
      {"op 2:  -x+1/2, y ,z  (screw axis)", "-x+1/2, y ,z"},
      {"   X+1/2,Y+1/2,Z", "X+1/2,Y+1/2,Z"},
      {"Y-X,-X,Z+2/3", "Y-X,-X,Z+2/3"},
      {"1,2,3", nullptr},
      {"a, b", nullptr},
      {"/19 P212121   P 21 21 21   orthorhombic", nullptr},
      {"HELIX, a, b", nullptr},
  };
  for (const auto &c : cases) {
    char op[64];
    const short found = ExtractSymmetryOperator(c.line, op, sizeof op);
    EXPECT_EQ(found, c.op ? 0 : 1) << c.line;
    if (c.op) EXPECT_STREQ(op, c.op) << c.line;
  }
  EXPECT_TRUE(IsIdentityOperator("X,Y,Z"));
  EXPECT_TRUE(IsIdentityOperator(" x, y, z"));
  EXPECT_FALSE(IsIdentityOperator("-X,Y,Z"));
  EXPECT_TRUE(IsCellMoveLine("+0-   +a -c"));
  EXPECT_TRUE(IsCellMoveLine("000"));
  EXPECT_FALSE(IsCellMoveLine("0a+"));
  EXPECT_FALSE(IsCellMoveLine("+0"));
}

TEST_F(TextClicks, ACryst1LineLoadsTheCell) {
  LoadUbiquitin();
  const short slot = OpenText("cell.txt", "HEADER x\nCRYST1   50.840   42.770   28.950  90.00  90.00  90.00 P 21 21 21\n");
  ResetHeadlessDialogs();
  ClickLine(slot, 1);
  EXPECT_EQ(shownMessages, std::vector<std::string>{"Cell infos loaded. You can now build symmetric units"});
  const double want[6] = {50.84, 42.77, 28.95, 90, 90, 90};
  for (int i = 0; i < 6; i++) EXPECT_DOUBLE_EQ(mapSlots[currentMapSlot].cell[i], want[i]) << i;
}

TEST_F(TextClicks, ClicksAboveTheFirstLineOrBelowTheLastDoNothing) {
  LoadUbiquitin();
  const short slot = OpenText("two.txt", "CRYST1   50.840   42.770   28.950  90.00  90.00  90.00\nsecond\n");
  ResetHeadlessDialogs();
  TextWindowClick(slot, 20, -25);
  TextWindowClick(slot, 20, 200);
  EXPECT_TRUE(shownMessages.empty());
  EXPECT_EQ(mapSlots[currentMapSlot].cell[0], 0);
  // A line that names nothing says what can be clicked.
  ClickLine(slot, 1);
  ASSERT_EQ(shownMessages.size(), 1u);
  EXPECT_EQ(shownMessages[0].rfind("You can click only on a line containing an amino acid", 0), 0u);
}

TEST_F(TextClicks, ASymmetryCopyNeedsTheCellAndRefusesTheIdentity) {
  LoadUbiquitin();
  const short slot = OpenText("ops.txt", "#SYMOP\nX,Y,Z\n-X+1/2,-Y,Z+1/2\n");
  ResetHeadlessDialogs();
  ClickLine(slot, 2);
  EXPECT_EQ(shownMessages, std::vector<std::string>{
                               "No cell size infos were available. Click on a CRYST1 line of the PDB file to load them."});
  mapSlots[currentMapSlot].cell[0] = 50.84;
  mapSlots[currentMapSlot].cell[1] = 42.77;
  mapSlots[currentMapSlot].cell[2] = 28.95;
  mapSlots[currentMapSlot].cell[3] = mapSlots[currentMapSlot].cell[4] = mapSlots[currentMapSlot].cell[5] = 90;
  ResetHeadlessDialogs();
  ClickLine(slot, 1);
  EXPECT_EQ(shownMessages, std::vector<std::string>{"This is the identity transformation. Nothing will be done."});
  EXPECT_EQ(lastLayerIndex, 0);
}

// The copy is loaded again from the recent-files list: a layer whose file is
// not there is never renamed, moved or transformed instead.
TEST_F(TextClicks, ASymmetryCopyOfAFileNotAmongTheRecentFilesStopsAndChangesNoLayer) {
  LoadUbiquitin();
  for (RecentFile &r : recentFiles) r = RecentFile{};
  const double cell[6] = {50.84, 42.77, 28.95, 90, 90, 90};
  memcpy(mapSlots[currentMapSlot].cell, cell, sizeof cell);
  const std::string name = layerTable[0].name;
  const Point3D first = GroupAtoms(layerTable[0].groups[0])[0];
  const short slot = OpenText("ops.txt", "#SYMOP\n-X+1/2,-Y,Z+1/2\n");
  ResetHeadlessDialogs();
  ClickLine(slot, 1);
  ASSERT_EQ(shownMessages.size(), 1u);
  EXPECT_NE(shownMessages[0].find("not among the recent files"), std::string::npos) << shownMessages[0];
  EXPECT_EQ(lastLayerIndex, 0);
  EXPECT_EQ(name, layerTable[0].name);
  const Point3D now = GroupAtoms(layerTable[0].groups[0])[0];
  EXPECT_NEAR(now.x, first.x, 1e-9);
  EXPECT_NEAR(now.y, first.y, 1e-9);
  EXPECT_NEAR(now.z, first.z, 1e-9);
}

// An ATOM line: its atom of the current layer is the new centre, and the
// groups farther than the inspect radius are hidden.
TEST_F(TextClicks, AnAtomLineKeepsOnlyTheSurroundingsOfItsAtomShown) {
  LoadUbiquitin();
  const short slot = OpenText(
      "atoms.txt", "HEADER\nATOM     45  CA  LYS A   6      27.691  37.315  14.143  1.00  6.12           C\n");
  ClickLine(slot, 1);
  EXPECT_EQ(textFiles[slot].selected, 1);
  const Layer &l = layerTable[0];
  int k = -1;
  for (int g = 0; g < l.groupCount && k < 0; g++)
    if (std::string(l.groups[g]->number) == "6") k = g;
  ASSERT_GE(k, 0);
  const Point3D ca = GroupAtoms(l.groups[k])[1];
  int shown = 0;
  for (int g = 0; g < l.groupCount; g++) {
    bool near = false;
    for (int a = 0; a < l.groups[g]->atomCount; a++) {
      const Point3D p = GroupAtoms(l.groups[g])[a];
      const double dx = p.x - ca.x, dy = p.y - ca.y, dz = p.z - ca.z;
      near |= !IsMissing(p) && dx * dx + dy * dy + dz * dz <= autoCentreRadius * autoCentreRadius;
    }
    EXPECT_EQ((l.groups[g]->flags & kGroupShown) != 0, near) << g;
    shown += near;
  }
  EXPECT_GT(shown, 3);
  EXPECT_LT(shown, l.groupCount / 2);
}

// A click on any of three MTRIX lines loads all three rows.
TEST_F(TextClicks, MatrixLinesLoadTheTransformationMatrix) {
  LoadUbiquitin();
  const short slot = OpenText("mtrix.txt",
                              "MTRIX1   1  1.000000  0.000000  0.000000        1.00000    1\n"
                              "MTRIX2   1  0.000000  0.000000 -1.000000        2.00000    1\n"
                              "MTRIX3   1  0.000000  1.000000  0.000000        3.00000    1\n");
  ClickLine(slot, 1);
  const double want[12] = {1, 0, 0, 0, 0, -1, 0, 1, 0, 1, 2, 3};
  for (int i = 0; i < 12; i++) EXPECT_DOUBLE_EQ(transformMatrix[i], want[i]) << i;
}

// Tools > Build Crystallographic Symmetry and Translate Layer Along Unit
// Cell need a cell, then open their tables.
TEST_F(TextClicks, TheSymmetryToolsNeedACellAndOpenTheirTables) {
  LoadUbiquitin();
  ResetHeadlessDialogs();
  HandleToolsMenu(20);
  EXPECT_EQ(shownMessages, std::vector<std::string>{
                               "No cell size infos were available. Click on a CRYST1 line of the PDB file to load them."});
  EXPECT_TRUE(TextWindowTitles().empty());
  mapSlots[currentMapSlot].cell[0] = 50.84;
  ResetHeadlessDialogs();
  HandleToolsMenu(20);
  HandleToolsMenu(19);
  EXPECT_TRUE(shownMessages.empty());
  EXPECT_EQ(TextWindowTitles(), (std::vector<std::string>{std::string(CELVANE_SOURCE_DIR) + "/_stuff_/crystmov.txt",
                                                           std::string(CELVANE_SOURCE_DIR) + "/_stuff_/crystsym.txt"}));
}

}  // namespace

namespace {

// A line of a best-fitting-peptides window gives the fragment its residue
// types; a line whose rotamer is not in the library changes nothing.
TEST_F(TextClicks, AFragmentLineClickedGivesTheFragmentItsResidues) {
  LoadUbiquitin();
  ASSERT_EQ('I', layerTable[0].groups[22]->code);
  // One residue from group 22: its letter first, its rotamer in column 47.
  const std::string good = "G" + std::string(46, ' ') + "0\n";
  const std::string bad = "G" + std::string(46, ' ') + "7\n";
  const short slot = OpenText("frag.txt", "#FRAGMENTS 22 1\n" + good + bad);
  ASSERT_GE(slot, 0);
  shownMessages.clear();
  ClickLine(slot, 2);
  EXPECT_EQ(std::vector<std::string>{"This line is not a fragment of this result file."}, shownMessages);
  EXPECT_EQ('I', layerTable[0].groups[22]->code);
  ClickLine(slot, 1);
  EXPECT_EQ('G', layerTable[0].groups[22]->code);
  EXPECT_EQ('E', layerTable[0].groups[23]->code) << "only the fragment changes";
}

}  // namespace
