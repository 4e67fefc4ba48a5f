// Symmetry operators: parsing, the cell check, applying an operator with the
// whole-cell walk, cell translations and fractional coordinates.
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>
#include "model/distance.h"
#include "model/layers.h"
#include "model/records.h"
#include "surfaces/symmetry.h"
#include "support/loading.h"
#include "support/peptides.h"
#include "surfaces/gridsteps.h"
#include "windows/messages.h"

namespace {

// Tests symmetry operators from their text to the moved atoms. Parse checks single components such
// as -x+1/2. The Symmetry fixture builds two identical peptide layers and a right-angled cell, and
// its tests move one layer while the other stays as the reference. The cell lives in the current
// map slot, so SetCell must run before the call under test. Results are compared atom by atom with
// positions copied beforehand, and bad cells or operators must give a message and leave the atoms
// alone.
struct ParseCase {
  const char *text;
  // 0 for a text that is accepted, 1 for one that is refused.
  short result;
  // Coefficient and axis in reading order. The axis keeps its letter case, and a blank axis marks
  // a constant: x-12/8 gives 1 with 'x' and -1.5 with ' '.
  std::vector<std::pair<double, char>> terms;
};

class Parse : public testing::TestWithParam<ParseCase> {};

TEST_P(Parse, Terms) {
  const ParseCase &c = GetParam();
  // The extra entry leaves room for the zero axis that ends a full list.
  SymOpTerm terms[kSymOpTerms + 1];
  EXPECT_EQ(c.result, ParseSymOpTerm(c.text, terms, 1.0)) << c.text;
  std::vector<std::pair<double, char>> got;
  // A refused text expects an empty list, so the parser must leave a zero axis in the first entry
  // in that case too.
  for (int i = 0; i <= kSymOpTerms && terms[i].axis; i++) got.push_back({terms[i].coefficient, terms[i].axis});
  EXPECT_EQ(c.terms, got) << c.text;
}

// x+y-z+1 is accepted with four terms, while x+y-z+x+1 has five and is refused. The other refusals
// are an empty text, an unknown letter, a division by zero and a sign or slash with nothing after
// it.
INSTANTIATE_TEST_SUITE_P(
    Components, Parse,
    testing::Values(ParseCase{"-x+1/2", 0, {{-1, 'x'}, {0.5, ' '}}}, ParseCase{"y-x", 0, {{1, 'y'}, {-1, 'x'}}},
                    ParseCase{" -Z ", 0, {{-1, 'Z'}}}, ParseCase{"x+1", 0, {{1, 'x'}, {1, ' '}}},
                    ParseCase{"1/2+z", 0, {{0.5, ' '}, {1, 'z'}}}, ParseCase{"x-12/8", 0, {{1, 'x'}, {-1.5, ' '}}},
                    ParseCase{"2x", 0, {{2, 'x'}}}, ParseCase{"x+y-z+1", 0, {{1, 'x'}, {1, 'y'}, {-1, 'z'}, {1, ' '}}},
                    ParseCase{"x+y-z+x+1", 1, {}}, ParseCase{"", 1, {}}, ParseCase{"q", 1, {}},
                    ParseCase{"x+1/0", 1, {}}, ParseCase{"x+", 1, {}}, ParseCase{"x/", 1, {}}));

class Symmetry : public testing::Test {
 protected:
  // Both layers get the same groups and the same shift, so the reference marks where the moved
  // layer began. The boxes are updated after the shift; otherwise they would describe the old
  // positions.
  void SetUp() override {
    ResetForLoading();
    layer = NewTestLayer();
    AddUniformPeptide(layer, "AAAAAA", {-120, 130, 180});
    for (int g = 0; g < 6; g++) ShiftGroup(layer, g, {5, 7, 9});
    UpdateTestBox(layer);
    reference = NewTestLayer();
    AddUniformPeptide(reference, "AAAAAA", {-120, 130, 180});
    for (int g = 0; g < 6; g++) ShiftGroup(reference, g, {5, 7, 9});
    UpdateTestBox(reference);
    SetCell(40, 50, 60, 90, 90, 90);
  }
  void TearDown() override { CloseLoadedLayers(); }
  // Edges come first, then the angles in degrees. The memcpy relies on the cell of a MapSlot being
  // six doubles in a row.
  void SetCell(double a, double b, double c, double al, double be, double ga) {
    MapSlot &m = mapSlots[currentMapSlot];
    double cell[6] = {a, b, c, al, be, ga};
    std::memcpy(m.cell, cell, sizeof cell);
  }
  // Copies positions by group and then by atom, so index i names the same atom before and after a
  // move.
  std::vector<Point3D> Atoms(short which) {
    std::vector<Point3D> v;
    const Layer &l = layerTable[which];
    for (int g = 0; g < l.groupCount; g++)
      for (int a = 0; a < l.groups[g]->atomCount; a++) v.push_back(GroupAtoms(l.groups[g])[a]);
    return v;
  }
  short layer, reference;
};

TEST_F(Symmetry, IdentityKeepsEveryAtomInPlace) {
  std::vector<Point3D> before = Atoms(layer);
  ASSERT_EQ(0, ApplySymOpToLayer(reference, layer, "x,y,z"));
  std::vector<Point3D> after = Atoms(layer);
  // The limit is on a squared distance: 1e-20 allows a movement of 1e-10, which is room for
  // rounding alone.
  for (size_t i = 0; i < before.size(); i++) EXPECT_LT(SquaredDistance(before[i], after[i]), 1e-20);
}

// The expected place is a plain function pointer; the lambdas below convert to it because they
// capture nothing.
struct WalkCase {
  const char *op;
  Point3D (*expected)(Point3D);  // where an atom near the reference ends
};

class Walk : public Symmetry, public testing::WithParamInterface<WalkCase> {};

// The copy ends at the cell position nearest the reference.
TEST_P(Walk, EndsNextToTheReference) {
  std::vector<Point3D> before = Atoms(layer);
  ASSERT_EQ(0, ApplySymOpToLayer(reference, layer, GetParam().op));
  std::vector<Point3D> after = Atoms(layer);
  for (size_t i = 0; i < before.size(); i++) {
    // For x+3/4 the operator adds 0.75 * 40 = 30 along a. One cell back makes that 30 - 40 = -10,
    // which is nearer.
    Point3D want = GetParam().expected(before[i]);
    EXPECT_LT(SquaredDistance(want, after[i]), 1e-18) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Operators, Walk,
    testing::Values(
        // Three quarters along a are nearer as one quarter back.
        WalkCase{"x+3/4,y,z", [](Point3D p) { return Point3D{p.x - 10, p.y, p.z}; }},
        // A whole cell along b comes back: the walk also moves along b.
        WalkCase{"x,y+1,z", [](Point3D p) { return p; }},
        WalkCase{"x-1,y-1,z+1", [](Point3D p) { return p; }}));

// Turned 180 degrees about c through the cell origin, then moved by the whole
// cells that bring its centre nearest the reference's.
TEST_F(Symmetry, TwofoldAboutCEndsAtTheNearestCopy) {
  std::vector<Point3D> before = Atoms(layer);
  const Layer &r = layerTable[reference];
  Point3D centre = {(r.boxCorners[0].x + r.boxCorners[1].x) / 2, (r.boxCorners[0].y + r.boxCorners[1].y) / 2,
                    (r.boxCorners[0].z + r.boxCorners[1].z) / 2};
  double best = 1e30;
  int bi = 0, bj = 0;
  for (int i = -1; i <= 1; i++)
    for (int j = -1; j <= 1; j++) {
      // The turn takes the centre to its negative, and whole cells are added to that. With
      // centre.x at 12, for example, i = 0 leaves a distance of 24 and i = 1 leaves -24 + 40 = 16,
      // so i = 1 wins. The operator keeps z, so z plays no part.
      double dx = -centre.x + 40 * i - centre.x, dy = -centre.y + 50 * j - centre.y;
      // The small margin keeps rounding from replacing the first of two equal distances.
      if (dx * dx + dy * dy < best - 1e-9) {
        best = dx * dx + dy * dy;
        bi = i;
        bj = j;
      }
    }
  ASSERT_EQ(0, ApplySymOpToLayer(reference, layer, "-x,-y,z"));
  std::vector<Point3D> after = Atoms(layer);
  for (size_t i = 0; i < before.size(); i++) {
    Point3D want = {40 * bi - before[i].x, 50 * bj - before[i].y, before[i].z};
    EXPECT_LT(SquaredDistance(want, after[i]), 1e-18) << i;
  }
}

TEST_F(Symmetry, TranslatingThereAndBackRestores) {
  std::vector<Point3D> before = Atoms(layer);
  // One cell forward along a and one back along c, which is +40 in x and -60 in z for this
  // right-angled cell.
  TranslateLayerByCell(layer, '+', '0', '-', false);
  std::vector<Point3D> moved = Atoms(layer);
  EXPECT_NEAR(40, moved[0].x - before[0].x, 1e-9);
  EXPECT_NEAR(-60, moved[0].z - before[0].z, 1e-9);
  TranslateLayerByCell(layer, '-', '0', '+', false);
  std::vector<Point3D> after = Atoms(layer);
  for (size_t i = 0; i < before.size(); i++) EXPECT_LT(SquaredDistance(before[i], after[i]), 1e-20);
}

TEST_F(Symmetry, SkewedCellTranslatesByWholeEdgesWhateverTheIntervals) {
  SetCell(30, 40, 50, 80, 100, 115);
  MapSlot &m = mapSlots[currentMapSlot];
  // The shift must come from the cell edges, so these grid intervals must have no effect on it.
  m.intervals[0] = 10;
  m.intervals[1] = 16;
  m.intervals[2] = 24;
  m.coarseX = 1;  // coarse contouring must not double the cell
  Point3D p0 = Atoms(layer)[0];
  TranslateLayerByCell(layer, '+', '0', '+', false);
  Point3D p1 = Atoms(layer)[0];
  double shift2 = SquaredDistance(p0, p1);
  // The squared length of a + c with 100 degrees between them: 900 + 2500 + 3000 * cos(100) is
  // about 2879, a shift of about 53.7.
  double want2 = 30 * 30 + 50 * 50 + 2 * 30 * 50 * std::cos(100 * M_PI / 180);
  EXPECT_NEAR(want2, shift2, 1e-9);
}

struct CellCase {
  double cell[6];
};

class BadCells : public Symmetry, public testing::WithParamInterface<CellCase> {};

TEST_P(BadCells, AreRefusedWithAMessageAndTouchNothing) {
  const double *c = GetParam().cell;
  SetCell(c[0], c[1], c[2], c[3], c[4], c[5]);
  EXPECT_FALSE(UnitCellIsValid(c));
  std::vector<Point3D> before = Atoms(layer);
  // Clears earlier messages, so that the single message counted below belongs to this call.
  ResetHeadlessDialogs();
  EXPECT_EQ(1, ApplySymOpToLayer(reference, layer, "-x,-y,z"));
  ASSERT_EQ(1u, shownMessages.size());
  EXPECT_NE(std::string::npos, shownMessages[0].find("Bad Unit Cell parameters"));
  std::vector<Point3D> after = Atoms(layer);
  // Exact equality, as a refusal must come before atoms are written; even a move there and back
  // could leave rounding.
  for (size_t i = 0; i < before.size(); i++) EXPECT_EQ(before[i].x, after[i].x);
}

INSTANTIATE_TEST_SUITE_P(Cells, BadCells,
                         testing::Values(CellCase{{0, 50, 60, 90, 90, 90}}, CellCase{{40, -1, 60, 90, 90, 90}},
                                         CellCase{{40, 50, 60, 0, 90, 90}}, CellCase{{40, 50, 60, 90, 180, 90}},
                                         CellCase{{40, 50, 60, 30, 30, 90}},  // no c axis meets both angles
                                         CellCase{{40, 50, NAN, 90, 90, 90}}));

TEST_F(Symmetry, BadOperatorsAreRefusedWithAMessage) {
  // Too few components, an unknown letter, five terms in one component (z and four halves) and a
  // long run of letters.
  for (const char *op : {"x,y", "x,y,q", "x,y,z+1/2+1/2+1/2+1/2", "x,y,zzzzzzzzzzzzzzzz"}) {
    std::vector<Point3D> before = Atoms(layer);
    ResetHeadlessDialogs();
    EXPECT_EQ(1, ApplySymOpToLayer(reference, layer, op)) << op;
    EXPECT_EQ(1u, shownMessages.size()) << op;
    std::vector<Point3D> after = Atoms(layer);
    for (size_t i = 0; i < before.size(); i++) EXPECT_EQ(before[i].x, after[i].x) << op;
  }
}

TEST_F(Symmetry, FractionalCoordinatesBecomeAngstroms) {
  SetCell(40, 50, 60, 90, 90, 120);
  short f = NewTestLayer();
  int g = AddTestGroup(f, "HOH", 127, 1, 0);
  SetTestAtom(f, g, 0, {0.5, 0.5, 0.25}, " O", "O", "O ");
  ConvertLayerFromFractional(f);
  // The expected place is x = 20 - 12.5 = 7.5, y about 25 * 0.866 = 21.65 and z = 0.25 * 60 = 15.
  Point3D p = GroupAtoms(layerTable[f].groups[g])[0];
  // a along x; b at 120 degrees from a in the xy plane.
  EXPECT_NEAR(0.5 * 40 - 0.5 * 50 * 0.5, p.x, 1e-9);
  EXPECT_NEAR(0.5 * 50 * std::sqrt(3) / 2, p.y, 1e-9);
  EXPECT_NEAR(15, p.z, 1e-9);
}

}  // namespace
